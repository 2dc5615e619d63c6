// The energy balance E - E0 + Em + Eq + Ej + Es in the time history, the readout and the record
// alike, in experiments where each of its terms is far from zero: a term left out of any of them
// shows at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/presets.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

// The columns of the history by the names its header gives them, units left off.
std::map<std::string, std::size_t> ColumnsByName() {
  std::map<std::string, std::size_t> columns;
  std::string header = HistoryHeader();
  header.pop_back();  // LF
  std::size_t k = 0;
  for (std::size_t from = 0; from <= header.size(); ++k) {
    const std::size_t comma = std::min(header.find(',', from), header.size());
    const std::string column = header.substr(from, comma - from);
    columns[column.substr(0, column.find(" ["))] = k;
    from = comma + 1;
  }
  return columns;
}

// The balance's column: the one whose name is E, E0, Em, Eq, Ej and Es joined by signs, in
// whatever order.
std::size_t BalanceColumn(const std::map<std::string, std::size_t>& columns) {
  const std::multiset<std::string> terms{"E", "E0", "Em", "Eq", "Ej", "Es"};
  for (const auto& [name, k] : columns) {
    std::multiset<std::string> found;
    std::string term;
    for (const char c : name + "+") {
      if (c == '+' || c == '-') {
        found.insert(term);
        term.clear();
      } else if (c != ' ') {
        term += c;
      }
    }
    if (found == terms) {
      return k;
    }
  }
  ADD_FAILURE() << "the history has no column of the balance";
  return 0;
}

// An experiment and the term of the balance that it makes large.
struct Case {
  const char* id;
  const char* term;  // Eq, Em, Ej or Es
  Real Experiment::*value;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.id;
}

const Case kCases[] = {
    {"protons-head-on", "Eq", &Experiment::Eq},  // all the energy goes into Eq and back
    {"planets-flyby", "Em", &Experiment::Em},
    {"soft-viscous", "Ej", &Experiment::Ej},
    {"oblique-friction", "Es", &Experiment::Es},
};

class Balance : public ::testing::TestWithParam<Case> {};

// At every graph step the history's balance is the readout's, bit for bit, and the sum of the
// record's terms to their rounding; the history's terms are the record's.
TEST_P(Balance, TheHistoryKeepsEveryTermOfTheBalance) {
  const Case& c = GetParam();
  const Preset* preset = PresetWithId(c.id);
  ASSERT_NE(preset, nullptr);
  const std::map<std::string, std::size_t> columns = ColumnsByName();
  const std::size_t balance = BalanceColumn(columns);
  const struct {
    const char* name;
    Real Experiment::*value;
  } terms[] = {{"E", &Experiment::E},   {"E0", &Experiment::E0}, {"Em", &Experiment::Em},
               {"Eq", &Experiment::Eq}, {"Ej", &Experiment::Ej}, {"Es", &Experiment::Es}};

  const fs::path record =
      fs::temp_directory_path() / ("zunk_balance_" + std::to_string(getpid()) + ".dat");
  Experiment e;
  HeadlessWindow w;
  History history;
  LoadForm(e, w);
  ApplyPreset(*preset, w);
  ASSERT_TRUE(StartExperiment(e, w));
  double peak = 0;  // the largest |term| of the case [J]
  std::size_t rows = 0;
  for (int step = 0; step < preset->steps && w.timerEnabled; ++step) {
    DoStep(e, w, record.string(), &history);
    if (history.Rows() == rows) {
      continue;  // no graph step
    }
    rows = history.Rows();
    const std::span<const double> row = history.Row(rows - 1);
    SCOPED_TRACE(::testing::Message() << "T = " << row[columns.at("T")]);
    EXPECT_EQ(row[balance], ReadReal(w.Text(kShownBalance)));
    // Added in the order of the name; the program's own order may differ by a rounding of each
    // term.
    double sum = 0, scale = 0;
    for (const auto& t : terms) {
      const double x = e.*t.value;
      EXPECT_EQ(row[columns.at(t.name)], x) << t.name;
      sum += std::string_view(t.name) == "E0" ? -x : x;
      scale += std::fabs(x);
    }
    EXPECT_NEAR(row[balance], sum, 4 * std::numeric_limits<double>::epsilon() * scale);
    peak = std::max(peak, std::fabs(double(e.*c.value)));
  }
  fs::remove(record);
  // Far from the rounding: leaving the term out would miss the sum by this much.
  EXPECT_GT(peak, 0.01 * e.E0) << c.term;
}

INSTANTIATE_TEST_SUITE_P(EachTerm, Balance, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.term; });

}  // namespace
}  // namespace zunk
