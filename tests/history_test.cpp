// The time history: its columns, its CSV rows, the rows streamed by zunk2-batch --csv and the
// window's bounded history.
#include "run/history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "tests/text_files.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& line, char at) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, at)) {
    parts.push_back(part);
  }
  if (!line.empty() && line.back() == at) {
    parts.emplace_back();
  }
  return parts;
}

// The lines of a text whose every line ends with LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

// The double a CSV field reads as, by the standard library's own reading; NaN when it reads as
// none or leaves characters over.
double FieldValue(const std::string& field) {
  double x = std::numeric_limits<double>::quiet_NaN();
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), x);
  if (error != std::errc() || end != field.data() + field.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return x;
}

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Every test leaves the decimal separator as the others expect it.
class HistoryTest : public ::testing::Test {
 protected:
  ~HistoryTest() override { SetDecimalSeparator('.'); }
};

// The unit of each quantity, in SI (the angles in degrees, as the readouts show them).
const std::map<std::string, std::string> kUnits = {
    {"T", "s"},
    {"X1", "m"},
    {"Y1", "m"},
    {"X2", "m"},
    {"Y2", "m"},
    {"VX1", "m/s"},
    {"VY1", "m/s"},
    {"VX2", "m/s"},
    {"VY2", "m/s"},
    {"V1", "m/s"},
    {"V2", "m/s"},
    {"w1", "rad/s"},
    {"w2", "rad/s"},
    {"m1", "kg"},
    {"m2", "kg"},
    {"Fx", "N"},
    {"Fy", "N"},
    {"Fq", "N"},
    {"Fcj", "N"},
    {"Fs", "N"},
    {"Fm", "N"},
    {"Ew", "J"},
    {"Ev", "J"},
    {"E", "J"},
    {"E0", "J"},
    {"Es", "J"},
    {"Ej", "J"},
    {"Em", "J"},
    {"Eq", "J"},
    {"KD", "kg*m/s"},
    {"KD0", "kg*m/s"},
    {"Angle1", "deg"},
    {"Angle2", "deg"},
    {"Alfa12", "deg"},
    {"E-E0+Ej+Es+Em+Eq", "J"},
};

TEST_F(HistoryTest, ColumnsAreTheTimeEachCurveAndReadoutOnceInSiUnitsAndTheBalanceLast) {
  const std::span<const HistoryColumn> columns = HistoryColumns();
  ASSERT_EQ(columns.size(), kUnits.size());
  EXPECT_EQ(std::string(columns.front().quantity), "T");
  EXPECT_EQ(columns.front().shown, kShownT);
  EXPECT_EQ(columns.back().value, nullptr);
  EXPECT_EQ(columns.back().shown, kShownBalance);

  std::set<std::string> quantities;
  std::vector<Real Experiment::*> values;  // member pointers have no order, only equality
  for (const HistoryColumn& c : columns) {
    SCOPED_TRACE(c.quantity);
    EXPECT_TRUE(quantities.insert(c.quantity).second) << "twice";
    EXPECT_TRUE(c.value == nullptr ||
                std::find(values.begin(), values.end(), c.value) == values.end())
        << "a value twice";
    values.push_back(c.value);
    ASSERT_EQ(kUnits.count(c.quantity), 1u);
    EXPECT_EQ(c.unit, kUnits.at(c.quantity));
  }
  for (const GraphCurve& curve : GraphCurves()) {
    EXPECT_EQ(std::count_if(columns.begin(), columns.end(),
                            [&curve](const HistoryColumn& c) { return c.value == curve.value; }),
              1)
        << curve.quantity;
  }
  // Every readout of a quantity; MFq is the graph's scale shown back, not a quantity.
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kReadout) != 0 && (f.roles & kScale) == 0) {
      EXPECT_EQ(std::count_if(columns.begin(), columns.end(),
                              [&f](const HistoryColumn& c) { return c.shown == f.number; }),
                1)
          << f.name;
    }
  }

  const std::string header = HistoryHeader();
  ASSERT_TRUE(header.ends_with("\n"));
  EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 1);
  EXPECT_TRUE(header.starts_with("T [s],X1 [m],VX1 [m/s],")) << header;
  EXPECT_TRUE(header.ends_with(",E-E0+Ej+Es+Em+Eq [J]\n")) << header;
  EXPECT_EQ(Split(header.substr(0, header.size() - 1), ',').size(), columns.size());
}

// Told of every graph step, it checks the row against the readouts just written: a quantity
// that a readout shows has, to the bit, the value its text reads as.
class ReadoutCheck final : public GraphStepObserver {
 public:
  explicit ReadoutCheck(const HeadlessWindow& w) : w_(w) {}
  void GraphStep(const Experiment& e) noexcept override {
    std::vector<double> row(HistoryColumns().size());
    TakeHistoryRow(e, row);
    for (std::size_t k = 0; k < row.size(); ++k) {
      const HistoryColumn& c = HistoryColumns()[k];
      if (c.shown != 0) {
        const std::optional<double> shown = ParseReal(w_.Text(c.shown));
        EXPECT_TRUE(shown && Bits(*shown) == Bits(row[k]))
            << c.quantity << " row " << MachineText(row[k]) << " readout " << w_.Text(c.shown);
      } else {
        EXPECT_EQ(Bits(row[k]), Bits(e.*c.value)) << c.quantity;
      }
    }
    rows.push_back(row);
  }
  std::vector<std::vector<double>> rows;

 private:
  const HeadlessWindow& w_;
};

// The default experiment through the impact, a row at every graph step, in both number forms.
TEST_F(HistoryTest, EachRowHoldsWhatTheReadoutsShowInEitherLocale) {
  std::vector<std::vector<double>> rowsOfThePointLocale;
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    SetDecimalSeparator(separator);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    StartExperiment(e, w);
    ReadoutCheck check(w);
    int ticks = 0;
    while (ticks < 900 && w.timerEnabled) {
      DoStep(e, w, "/dev/null", &check);
      ++ticks;
    }
    ASSERT_EQ(ticks, 900) << "the run stopped";
    // NGraph = 1: the first step after Start plots nothing, each later one a point.
    ASSERT_EQ(check.rows.size(), 899u);
    if (separator == '.') {
      rowsOfThePointLocale = check.rows;
    } else {
      EXPECT_EQ(check.rows, rowsOfThePointLocale);
    }
  }
}

// A graph step every NGraph steps, the first after Start at step NGraph + 1; each row's time is
// the time its step reached.
TEST_F(HistoryTest, RowsComeEveryNGraphStepsAtTheTimeEachStepReached) {
  struct Case {
    const char* nGraph;
    int ticks;
    std::vector<int> steps;  // the graph steps
  };
  for (const Case& c : {Case{"1", 5, {2, 3, 4, 5}}, Case{"3", 20, {4, 7, 10, 13, 16, 19}},
                        Case{"7", 7, {}}, Case{"7", 8, {8}}}) {
    SCOPED_TRACE(testing::Message() << "NGraph " << c.nGraph << ", " << c.ticks << " steps");
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    w.SetText(kNGraph, c.nGraph);
    StartExperiment(e, w);
    History history;
    for (int t = 0; t < c.ticks; ++t) {
      DoStep(e, w, "/dev/null", &history);
    }
    ASSERT_EQ(history.Rows(), c.steps.size());
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      EXPECT_NEAR(history.Row(k)[0], c.steps[k] * 0.0005, 1e-15) << k;
    }
  }
}

TEST_F(HistoryTest, CsvRowsReadBackBitForBitWithAPointWhateverTheLocale) {
  const std::vector<double> row = {0.0,
                                   -0.0,
                                   0.0005,
                                   1.0 / 3,
                                   -2.5e-7,
                                   1e-5,
                                   1e-6,
                                   123456789012345.0,
                                   1e15,
                                   6.02214076e23,
                                   -1.602176634e-19,
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   0.1 + 0.2};
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    SetDecimalSeparator(separator);
    CsvRows csv;
    std::string text;
    csv.Append(row, text);
    ASSERT_TRUE(text.ends_with("\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(text.find_first_of(" \"\r;"), std::string::npos) << text;
    const std::vector<std::string> fields = Split(text.substr(0, text.size() - 1), ',');
    ASSERT_EQ(fields.size(), row.size()) << text;
    for (std::size_t k = 0; k < row.size(); ++k) {
      EXPECT_EQ(Bits(FieldValue(fields[k])), Bits(row[k])) << fields[k];
    }
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[1], "-0");
    EXPECT_EQ(fields[2], "5e-04");  // shorter than 0.0005
    EXPECT_EQ(fields[4], "-2.5e-07");
    EXPECT_EQ(fields[5], "1e-05");
    EXPECT_EQ(fields[6], "1e-06");
    EXPECT_EQ(fields[7], "123456789012345");
    EXPECT_EQ(fields[8], "1e+15");
    EXPECT_EQ(fields[12], "5e-324");
    EXPECT_EQ(fields[15], "0.30000000000000004");
  }
}

// A value that stays keeps its text; one that changes, even only from 0 to -0, gets its own.
TEST_F(HistoryTest, CsvRowsFollowEveryChangeFromRowToRow) {
  const std::vector<std::vector<double>> rows = {
      {0.0, 1.5, 2.0}, {-0.0, 1.5, 2.0}, {0.0, 1.5, 3.0}, {0.0, -1.5, 3.0}, {0.0, -1.5, 3.0}};
  CsvRows csv;
  std::string text;
  for (const std::vector<double>& row : rows) {
    csv.Append(row, text);
  }
  EXPECT_EQ(text, "0,1.5,2\n-0,1.5,2\n0,1.5,3\n0,-1.5,3\n0,-1.5,3\n");
}

// A history of room for `rows` rows.
std::size_t RoomFor(std::size_t rows) {
  return rows * HistoryColumns().size() * sizeof(double);
}

// Graph steps 0 … n-1 with the time at step k equal to k.
void Feed(History& history, int from, int to, std::size_t limit) {
  Experiment e;
  for (int k = from; k < to; ++k) {
    e.Tc = k;
    history.GraphStep(e);
    ASSERT_LE(history.Bytes(), limit) << "step " << k;
  }
}

std::vector<double> Times(const History& history) {
  std::vector<double> times;
  for (std::size_t k = 0; k < history.Rows(); ++k) {
    times.push_back(history.Row(k)[0]);
  }
  return times;
}

// Room for 8 rows: steps 0 … 7 fill it; step 8 drops every second row and keeps itself
// (0, 2, 4, 6, 8, stride 2); step 16 halves again (0, 4, 8, 12, 16, stride 4); the last step is
// always a row, kept or not, so the rows span the whole run.
TEST_F(HistoryTest, AFullHistoryDropsEverySecondRowAndKeepsSpanningTheRun) {
  struct Case {
    std::size_t room;
    int steps;
    long long stride;
    std::vector<double> times;
  };
  const Case cases[] = {
      {8, 0, 1, {}},
      {8, 1, 1, {0}},
      {8, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {8, 9, 2, {0, 2, 4, 6, 8}},
      {8, 10, 2, {0, 2, 4, 6, 8, 9}},
      {8, 16, 2, {0, 2, 4, 6, 8, 10, 12, 14, 15}},
      {8, 17, 4, {0, 4, 8, 12, 16}},
      {8, 1000, 128, {0, 128, 256, 384, 512, 640, 768, 896, 999}},
      // An odd room: step 3 halves to 0, 2 and falls between the new rows; step 6 to 0, 4.
      {3, 4, 2, {0, 2, 3}},
      {3, 7, 4, {0, 4, 6}},
      {3, 9, 4, {0, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << ", " << c.steps << " steps");
    History history(RoomFor(c.room));
    Feed(history, 0, c.steps, RoomFor(c.room));
    EXPECT_EQ(history.Stride(), c.stride);
    EXPECT_EQ(Times(history), c.times);
  }
}

TEST_F(HistoryTest, RestartForgetsTheRowsAndTheStride) {
  History history(RoomFor(8));
  Feed(history, 0, 20, RoomFor(8));
  ASSERT_EQ(history.Stride(), 4);
  history.Restart();
  EXPECT_EQ(history.Rows(), 0u);
  EXPECT_EQ(history.Stride(), 1);
  Feed(history, 100, 103, RoomFor(8));
  EXPECT_EQ(Times(history), (std::vector<double>{100, 101, 102}));
  EXPECT_LE(history.Bytes(), RoomFor(8));
}

// 64 MB hold 64e6 / (35 · 8) = 228 571 rows: half a million steps are two halvings.
TEST_F(HistoryTest, TheWindowsHistoryStaysWithin64MegabytesOverALongRun) {
  constexpr std::size_t kLimit = 64'000'000;
  History history;
  Feed(history, 0, 500'000, kLimit);
  EXPECT_EQ(history.Stride(), 4);
  ASSERT_GT(history.Rows(), 100'000u);
  EXPECT_LE(history.Rows(), 228'572u);
  EXPECT_EQ(history.Row(0)[0], 0);
  EXPECT_EQ(history.Row(1)[0], 4);
  EXPECT_EQ(history.Row(history.Rows() - 1)[0], 499'999);
}

TEST_F(HistoryTest, CsvTextIsTheHeaderAndEveryRowKept) {
  History history(RoomFor(8));
  Experiment e;
  for (int k = 0; k < 12; ++k) {
    e.Tc = 0.25 * k;
    e.VX1 = -k;
    e.E = 1e-30 * k;
    history.GraphStep(e);
  }
  SetDecimalSeparator(',');
  const std::vector<std::string> lines = Lines(history.CsvText());
  ASSERT_EQ(lines.size(), history.Rows() + 1);
  EXPECT_EQ(lines[0] + "\n", HistoryHeader());
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> fields = Split(lines[k], ',');
    ASSERT_EQ(fields.size(), HistoryColumns().size()) << lines[k];
    for (std::size_t c = 0; c < fields.size(); ++c) {
      EXPECT_EQ(Bits(FieldValue(fields[c])), Bits(history.Row(k - 1)[c])) << lines[k];
    }
  }
}

class HistoryStreamTest : public HistoryTest {
 protected:
  HistoryStreamTest()
      : folder_(fs::temp_directory_path() / ("zunk_history_" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
  }
  ~HistoryStreamTest() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(HistoryStreamTest, WritesTheHeaderAndEveryRowAndKeepsTheLast) {
  const fs::path path = folder_ / "h.csv";
  StreamFile file(path.string());
  HistoryStream stream(&file);
  History kept;
  Experiment e;
  for (int k = 1; k <= 3000; ++k) {
    e.Tc = 0.001 * k;
    e.X1 = std::sin(k);
    stream.GraphStep(e);
    kept.GraphStep(e);
  }
  stream.Finish();
  file.Close();
  EXPECT_EQ(stream.Failure(), "");
  EXPECT_EQ(stream.Rows(), 3000);
  EXPECT_EQ(Slurp(path), kept.CsvText());
  const std::span<const double> last = stream.LastRow();
  ASSERT_EQ(last.size(), HistoryColumns().size());
  EXPECT_EQ(last[0], 3.0);
  EXPECT_EQ(last[1], std::sin(3000));
}

// A history of over two mebibytes of text goes to its file piece by piece, the same text, and a
// file that cannot be written leaves nothing beside it.
TEST_F(HistoryStreamTest, WriteCsvGivesTheWholeTextOrNothing) {
  History history;
  Experiment e;
  for (int k = 1; k <= 20'000; ++k) {
    e.Tc = 0.001 * k;
    e.X1 = std::sin(k);
    e.VX1 = std::cos(k);
    history.GraphStep(e);
  }
  const std::string text = history.CsvText();
  ASSERT_GT(text.size(), 2u << 20);  // three pieces at least
  const fs::path path = folder_ / "h.csv";
  std::ofstream(path) << "old";
  history.WriteCsv(path.string());
  EXPECT_EQ(Slurp(path), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "a temporary file was left beside it";

  const fs::path missing = folder_ / "missing" / "h.csv";
  try {
    history.WriteCsv(missing.string());
    ADD_FAILURE() << "written";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), missing.string() + ": нет такого файла или папки");
  }
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(HistoryStreamTest, WithoutAFileKeepsTheLastRowOnly) {
  HistoryStream stream(nullptr);
  EXPECT_TRUE(stream.LastRow().empty());
  Experiment e;
  e.Tc = 2;
  stream.GraphStep(e);
  stream.Finish();
  EXPECT_EQ(stream.Rows(), 0);
  ASSERT_FALSE(stream.LastRow().empty());
  EXPECT_EQ(stream.LastRow()[0], 2.0);
}

TEST_F(HistoryStreamTest, AFileThatTakesNothingFailsAtTheHeader) {
  StreamFile full("/dev/full");
  try {
    HistoryStream stream(&full);
    ADD_FAILURE() << "the header went in";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "/dev/full: на диске нет места");
  }
}

// A pipe whose reader goes away after the header: the next write fails, names the pipe and why,
// and the rows after it are not written; the last row is still kept.
TEST_F(HistoryStreamTest, AWriteThatFailsEndsTheStreamWithItsReason) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    StreamFile file(ends[1], "the pipe");
    HistoryStream stream(&file);
    char header[4096];
    ASSERT_GT(read(ends[0], header, sizeof header), 0);
    close(ends[0]);
    Experiment e;
    e.Tc = 1;
    stream.GraphStep(e);
    stream.Finish();
    EXPECT_EQ(stream.Failure(), "the pipe: читавший из канала закрыл его");
    EXPECT_EQ(stream.Rows(), 0);
    e.Tc = 2;
    stream.GraphStep(e);
    stream.Finish();
    EXPECT_EQ(stream.Failure(), "the pipe: читавший из канала закрыл его");
    EXPECT_EQ(stream.LastRow()[0], 2.0);
  }
  close(ends[1]);
}

}  // namespace
}  // namespace zunk
