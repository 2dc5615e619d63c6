// The summary row of a run (zunk2-batch --summary): RFC 4180 fields, the inputs as a parameter
// file names and writes them, the last history row, the steps, the status and the message.
#include "run/summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// One CSV record as RFC 4180 reads it, without its line end; nothing when it is malformed (a
// quote inside an unquoted field, an unclosed or a stray closing quote).
std::optional<std::vector<std::string>> ParseRecord(const std::string& text) {
  std::vector<std::string> fields(1);
  std::size_t p = 0;
  while (p <= text.size()) {
    std::string& field = fields.back();
    if (p < text.size() && text[p] == '"') {
      ++p;
      while (true) {
        if (p >= text.size()) {
          return std::nullopt;
        }
        if (text[p] == '"') {
          if (p + 1 < text.size() && text[p + 1] == '"') {
            field += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field += text[p++];
      }
      if (p < text.size() && text[p] != ',') {
        return std::nullopt;
      }
    } else {
      while (p < text.size() && text[p] != ',') {
        if (text[p] == '"') {
          return std::nullopt;
        }
        field += text[p++];
      }
    }
    if (p == text.size()) {
      break;
    }
    ++p;  // the comma
    fields.emplace_back();
  }
  return fields;
}

// The record of a row that must be one LF-terminated line.
std::vector<std::string> FieldsOfLine(const std::string& row) {
  EXPECT_TRUE(row.ends_with("\n")) << row;
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1) << row;
  EXPECT_EQ(row.find('\r'), std::string::npos) << row;
  const std::optional<std::vector<std::string>> fields =
      ParseRecord(row.substr(0, row.empty() ? 0 : row.size() - 1));
  EXPECT_TRUE(fields.has_value()) << row;
  return fields.value_or(std::vector<std::string>{});
}

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

std::optional<double> FieldValue(const std::string& field) {
  double x = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), x);
  if (error != std::errc() || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return x;
}

class SummaryTest : public ::testing::Test {
 protected:
  ~SummaryTest() override { SetDecimalSeparator('.'); }

  // The default panel as the window loads it.
  static HeadlessWindow DefaultPanel() {
    HeadlessWindow w;
    Experiment e;
    LoadForm(e, w);
    return w;
  }
};

TEST_F(SummaryTest, CsvFieldQuotesOnlyWhatRfc4180Requires) {
  const struct {
    std::string text, field;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {" blanks kept ", " blanks kept "},
      {"Несовместимость параметров", "Несовместимость параметров"},
      {"3,2", "\"3,2\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"return\r", "\"return\r\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(c.text), c.field);
    // Read back, in a record of two fields, it is the text itself.
    const std::optional<std::vector<std::string>> back = ParseRecord(CsvField(c.text) + ",x");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (std::vector<std::string>{c.text, "x"}));
  }
}

// The names and values of a parameter file, in its order: the summary's inputs are the same.
TEST_F(SummaryTest, InputsAreNamedAndWrittenAsInAParameterFileInEitherLocale) {
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    SetDecimalSeparator(separator);
    HeadlessWindow w = DefaultPanel();
    w.SetText(kQ1, separator == ',' ? "3,25" : "3.25");
    w.SetText(kVXExp, "-2");
    w.check1 = true;
    w.option1 = true;
    std::vector<std::string> names, values;
    std::istringstream file(ParameterText(w));
    for (std::string line; std::getline(file, line);) {
      if (!line.starts_with("#")) {
        names.push_back(line.substr(0, line.find('=')));
        values.push_back(line.substr(line.find('=') + 1));
      }
    }
    const std::vector<std::string> inputs = SummaryInputs(w);
    EXPECT_EQ(inputs, values);
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), "3.25"), inputs.end());
    EXPECT_EQ(std::vector<std::string>(inputs.end() - 3, inputs.end()),
              (std::vector<std::string>{"1", "0", "start"}));
    const std::vector<std::string> header = FieldsOfLine(SummaryHeader());
    ASSERT_GE(header.size(), names.size());
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + names.size()), names);
  }
}

TEST_F(SummaryTest, AnInputThatIsNotANumberIsGivenAsTyped) {
  HeadlessWindow w = DefaultPanel();
  w.SetText(kDt, "0,0005");  // the other locale's form
  w.SetText(kM10, "много, \"очень\"");
  const std::vector<std::string> inputs = SummaryInputs(w);
  const std::vector<std::string> header = FieldsOfLine(SummaryHeader());
  const auto at = [&](const char* name) {
    return inputs.at(std::find(header.begin(), header.end(), name) - header.begin());
  };
  EXPECT_EQ(at("dt"), "0,0005");
  EXPECT_EQ(at("m10"), "много, \"очень\"");
  RunEnd end;
  end.status = 1;
  const std::vector<std::string> fields = FieldsOfLine(SummaryRow(inputs, end));
  ASSERT_EQ(fields.size(), header.size());
  EXPECT_EQ(fields[0], "много, \"очень\"");
}

TEST_F(SummaryTest, HeaderIsTheInputsTheHistoryColumnsAndHowTheRunEnded) {
  const std::vector<std::string> header = FieldsOfLine(SummaryHeader());
  const std::size_t inputs = SummaryInputs(DefaultPanel()).size();
  ASSERT_EQ(header.size(), inputs + HistoryColumns().size() + 3);
  EXPECT_EQ(header[0], "m10");
  EXPECT_EQ(header[inputs - 1], "Placement");
  EXPECT_EQ(header[inputs], "T [s]");
  EXPECT_EQ(header[header.size() - 4], "E-E0+Ej+Es+Em+Eq [J]");
  EXPECT_EQ(std::vector<std::string>(header.end() - 3, header.end()),
            (std::vector<std::string>{"steps", "status", "message"}));
}

// A run that ended with a message of several lines, blanks about them, a comma inside.
TEST_F(SummaryTest, RowIsOneLineWithTheLastRowStepsStatusAndTheMessageJoined) {
  SetDecimalSeparator(',');  // the numbers still take a point
  const std::vector<std::string> inputs = SummaryInputs(DefaultPanel());
  std::vector<double> last(HistoryColumns().size(), 0.5);
  last[0] = 0.0125;
  last[1] = -0.0;
  last[2] = -1.25e-7;
  last[3] = 1.0 / 3;
  last.back() = std::numeric_limits<double>::denorm_min();
  const struct {
    std::string message, field;
  } messages[] = {
      {"                Несовместимость параметров\r\nБыстрее всего получились слишком большие "
       "силы \r\nа следоватедьно ускорения, скорости и координаты",
       "Несовместимость параметров Быстрее всего получились слишком большие силы а следоватедьно "
       "ускорения, скорости и координаты"},
      {"Ошибка записи в файл\r\n/tmp/a b/z.dat: нет доступа",
       "Ошибка записи в файл /tmp/a b/z.dat: нет доступа"},
      // A line end of a path's own, and an empty line, still end in one line.
      {"zunk2: /tmp/two\nlines.csv: нет доступа\r\n\r\n", "zunk2: /tmp/two lines.csv: нет доступа"},
      {"", ""},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.message);
    RunEnd end;
    end.lastRow = last;
    end.steps = 123456;
    end.status = 1;
    end.message = m.message;
    const std::string row = SummaryRow(inputs, end);
    const std::vector<std::string> fields = FieldsOfLine(row);
    ASSERT_EQ(fields.size(), inputs.size() + last.size() + 3) << row;
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + inputs.size()), inputs);
    for (std::size_t k = 0; k < last.size(); ++k) {
      const std::optional<double> x = FieldValue(fields[inputs.size() + k]);
      EXPECT_TRUE(x && Bits(*x) == Bits(last[k])) << fields[inputs.size() + k];
    }
    EXPECT_EQ(fields[fields.size() - 3], "123456");
    EXPECT_EQ(fields[fields.size() - 2], "1");
    EXPECT_EQ(fields.back(), m.field);
    if (m.message.empty()) {
      EXPECT_TRUE(row.ends_with(",123456,1,\n")) << row;
    }
  }
}

// Start failed, or the run ended before its first graph step: the history's fields stay empty.
TEST_F(SummaryTest, ARunWithoutAGraphStepLeavesTheHistoryFieldsEmpty) {
  const std::vector<std::string> inputs = SummaryInputs(DefaultPanel());
  RunEnd end;
  end.steps = 1;
  end.status = 0;
  const std::vector<std::string> fields = FieldsOfLine(SummaryRow(inputs, end));
  ASSERT_EQ(fields.size(), inputs.size() + HistoryColumns().size() + 3);
  for (std::size_t k = inputs.size(); k < inputs.size() + HistoryColumns().size(); ++k) {
    EXPECT_EQ(fields[k], "") << k;
  }
  EXPECT_EQ(std::vector<std::string>(fields.end() - 3, fields.end()),
            (std::vector<std::string>{"1", "0", ""}));
}

// A field's text may hold line breaks (zunk2-batch --set takes any text): the row stays one line,
// each break a space, the rest of the text as typed.
TEST_F(SummaryTest, AnInputWithLineBreaksStaysOnOneLine) {
  const struct {
    std::string typed, field;
  } cases[] = {{"1\n2", "1 2"}, {"a\r\nb", "a b"}, {"\r\r", "  "}, {"x,\ny", "x, y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    HeadlessWindow w = DefaultPanel();
    w.SetText(kM10, c.typed);
    const std::vector<std::string> fields = FieldsOfLine(SummaryRow(SummaryInputs(w), RunEnd{}));
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields[0], c.field);
  }
}

}  // namespace
}  // namespace zunk
