// The time history of an experiment: one row per graph step with the time and every quantity that
// the time graph and the readouts show, in SI units, as CSV (RFC 4180, a decimal point whatever
// the locale, the shortest text that reads back to each value, LF line ends, one header row).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/experiment.h"
#include "files/files.h"
#include "run/dostep.h"
#include "view/quantities.h"

namespace zunk {

// One column of the history: its quantity's row of the table of quantities.
using HistoryColumn = QuantityInfo;

// The time (the readout T), the graph's curves in their order, the other readouts, and last the
// energy balance E - E0 + Ej + Es + Em + Eq; each quantity once (kHistoryColumns).
std::span<const HistoryColumn> HistoryColumns();

// "T [s],X1 [m],…" and LF.
std::string HistoryHeader();

// The values of the columns for the record as a graph step leaves it; `row` holds one per column.
void TakeHistoryRow(const Experiment& e, std::span<double> row);

// Rows as CSV lines: each value as the shortest text that reads back to it (std::to_chars: a
// decimal point, an exponent such as 5e-04 where that is shorter), separated by commas, and LF.
// A value equal to the one above it keeps its text, so that the quantities that stay put (masses,
// E0, the forces while the balls fly apart, …) are converted once.
class CsvRows {
 public:
  // Appends `row`, of HistoryColumns().size() values, to `text`.
  void Append(std::span<const double> row, std::string& text);

 private:
  // The longest such text of a double, -2.2250738585072014e-308, and room to spare.
  static constexpr std::size_t kLongest = 32;
  struct Text {
    std::uint64_t bits;  // the value, bit for bit (0 and -0 read differently)
    std::uint8_t size;
    char chars[kLongest];
  };
  std::vector<Text> texts_;  // those of the row above
};

// The rows written to a file as the run goes (zunk2-batch --csv), and the last row kept. Each write
// holds whole rows, at most 4 KiB (what a pipe takes in one piece); a row waits for the next write
// only while rows come faster than every 20 ms, so a killed run leaves whole rows, the last of them
// at most 20 ms old. The first write that fails ends the stream: Failure() says why, and the run is
// to stop there.
class HistoryStream final : public GraphStepObserver {
 public:
  // Writes the header to `file` (FileError when it cannot); without a file, keeps the last row
  // only.
  explicit HistoryStream(StreamFile* file);

  void GraphStep(const Experiment& e) noexcept override;
  // Writes the rows that wait; at the end of the run.
  void Finish() noexcept;

  // The rows in the file, the header not counted.
  long long Rows() const { return rows_; }
  // The last graph step's row, written or not; empty before the first graph step.
  std::span<const double> LastRow() const;
  // "<path>: <reason>" of the write that failed; empty while all went in.
  const std::string& Failure() const { return failure_; }

 private:
  void Flush() noexcept;

  using Clock = std::chrono::steady_clock;
  StreamFile* file_;
  std::vector<double> row_;
  bool taken_ = false;
  CsvRows csv_;
  std::string rowText_;
  std::string waiting_;  // whole rows not yet written
  long long waitingRows_ = 0;
  Clock::time_point lastWrite_;
  long long rows_ = 0;
  std::string failure_;
};

// The rows since the last Start or Reverse, in bounded memory: when `limitBytes` is reached, every
// second row is dropped and from then on only every second graph step is kept (then every fourth,
// …), so that however long the run, the rows span all of it. The window keeps one.
class History final : public GraphStepObserver {
 public:
  static constexpr std::size_t kDefaultLimit = 64'000'000;  // bytes of rows

  explicit History(std::size_t limitBytes = kDefaultLimit);

  // Forgets every row: at Start, and at Reverse, from which the time counts from 0 again.
  void Restart();
  void GraphStep(const Experiment& e) noexcept override;
  // Back to the rows as they stood after the first `graphSteps` graph steps since Restart, the
  // last of them `lastRow` (a step back); the rows kept since are dropped.
  void Shorten(long long graphSteps, std::span<const double> lastRow);
  long long GraphSteps() const { return steps_; }

  // The rows kept, the last graph step's among them, each HistoryColumns().size() values.
  std::size_t Rows() const;
  std::span<const double> Row(std::size_t k) const;
  // Graph steps per kept row: 1, 2, 4, …
  long long Stride() const { return stride_; }
  // The memory that the rows take [bytes]; never above the limit.
  std::size_t Bytes() const { return kept_.capacity() * sizeof(double); }

  // The header and the rows.
  std::string CsvText() const;
  // CsvText() into the file at `path`, whole or not at all, written as it is made (WholeFile);
  // FileError on failure.
  void WriteCsv(const std::string& path) const;

 private:
  // Whether one more row fits in the memory reserved, reserving more up to the limit.
  bool Room() noexcept;
  void DropEverySecondRow();

  std::size_t width_;
  std::size_t limitRows_;
  std::vector<double> kept_;  // rows at graph steps 0, stride_, 2·stride_, … since Restart
  std::vector<double> last_;  // the last graph step's row, kept or not
  long long steps_ = 0;       // graph steps since Restart
  long long stride_ = 1;
  bool lastKept_ = false;
};

}  // namespace zunk
