// The table of quantities against what it is read for: the energy balance it sums, the balance's
// symbol, and the CSV header that the README documents.
#include "view/quantities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/history.h"

namespace zunk {
namespace {

// Values whose sum depends on its order: the doubles near 10¹⁶ are 2 apart, ties go to the even
// one.
TEST(Quantities, TheBalanceIsSummedFromTheLeftInItsOrder) {
  struct Case {
    double E, E0, Ej, Es, Em, Eq, balance;
  };
  const Case cases[] = {
      {8.5, 6.5, 1, 1e16, -1e16, 1, 5},  // 2 + 1 = 3, + 10¹⁶ = 10¹⁶ + 4, − 10¹⁶ = 4, + 1 = 5
      {8.5, 6.5, 1, 1, 1, 1, 6},         // every term but E0 added
      {0, 1e16, 1, 1, 1e16, 0, 0},  // −10¹⁶ + 1 rounds back to −10¹⁶ (a tie, to even), twice
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    Experiment e;
    e.E = c.E;
    e.E0 = c.E0;
    e.Ej = c.Ej;
    e.Es = c.Es;
    e.Em = c.Em;
    e.Eq = c.Eq;
    EXPECT_EQ(EnergyBalance(e), c.balance);
    // The history's last column is the balance, the same sum.
    std::vector<double> row(HistoryColumns().size());
    TakeHistoryRow(e, row);
    EXPECT_EQ(row.back(), c.balance);
  }
}

// The balance's symbol is its sum written out, so that a new term shows in the CSV header.
TEST(Quantities, TheBalancesSymbolIsItsTermsInTheirOrder) {
  std::string sum;
  for (const QuantityInfo& term : kBalanceTerms) {
    if (!sum.empty() || term.balance.sign < 0) {
      sum += term.balance.sign > 0 ? "+" : "-";
    }
    sum += term.quantity;
  }
  EXPECT_EQ(sum, "E-E0+Ej+Es+Em+Eq");
  EXPECT_EQ(std::string(HistoryColumns().back().quantity), sum);
}

// Every line of the README that shows the CSV header, whole or cut, is the program's header: the
// first in full, the sample rows' cut at their width.
TEST(Quantities, TheReadmeShowsTheHistorysHeader) {
  const std::filesystem::path readme =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::string header = HistoryHeader();
  header.pop_back();  // the LF
  std::vector<std::string> shown;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("    T [s],")) {
      shown.push_back(line.substr(4));
    }
  }
  ASSERT_FALSE(shown.empty()) << "no header in " << readme;
  EXPECT_EQ(shown.front(), header);
  for (const std::string& line : shown) {
    EXPECT_TRUE(header.starts_with(line)) << line;
  }
}

}  // namespace
}  // namespace zunk
