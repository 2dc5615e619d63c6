/*
 * Turns each graph step into one row of numbers, a column per quantity, and either streams the
 * rows to a file as the run goes or keeps them in memory under a row limit. Both observers fill
 * their row through the same function and share the header and the row converter, so their CSV has
 * one form. The stream gathers text and writes it out by size or age. The kept history thins
 * itself by doubling its stride, and its exports walk Rows() and Row(), which add the last step's
 * row when it was not kept.
 */
#include "run/history.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <exception>
#include <new>

namespace zunk {

std::span<const HistoryColumn> HistoryColumns() {
  return kHistoryColumns;
}

std::string HistoryHeader() {
  std::string text;
  for (const HistoryColumn& c : HistoryColumns()) {
    if (!text.empty()) {
      text += ',';
    }
    text += std::string(c.quantity) + " [" + c.unit + "]";
  }
  return text + "\n";
}

void TakeHistoryRow(const Experiment& e, std::span<double> row) {
  const std::span<const HistoryColumn> columns = HistoryColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    row[k] = ValueOf(columns[k], e);
  }
}

void CsvRows::Append(std::span<const double> row, std::string& text) {
  // A text for every value, converted straight into its slot: a row of the impact, every value
  // new, costs the conversions and nothing else.
  const bool first = texts_.size() != row.size();
  texts_.resize(row.size());
  for (std::size_t k = 0; k < row.size(); ++k) {
    Text& t = texts_[k];
    const auto bits = std::bit_cast<std::uint64_t>(row[k]);
    // Without `first`, a 0.0 in the first row would match the zeroed bits of a new slot and come
    // out as an empty text.
    if (first || bits != t.bits) {
      t.bits = bits;
      t.size = static_cast<std::uint8_t>(std::to_chars(t.chars, t.chars + kLongest, row[k]).ptr -
                                         t.chars);
    }
    if (k > 0) {
      text += ',';
    }
    text.append(t.chars, t.size);
  }
  text += '\n';
}

namespace {

// What a pipe takes in one piece (PIPE_BUF), and how long a row may wait for the next write.
constexpr std::size_t kLargestWrite = 4096;
constexpr auto kLongestWait = std::chrono::milliseconds(20);

}  // namespace

HistoryStream::HistoryStream(StreamFile* file) : file_(file), row_(HistoryColumns().size()) {
  if (file_ != nullptr) {
    file_->Write(HistoryHeader());
    lastWrite_ = Clock::now();
  }
}

void HistoryStream::GraphStep(const Experiment& e) noexcept {
  TakeHistoryRow(e, row_);
  taken_ = true;
  if (file_ == nullptr || !failure_.empty()) {
    return;
  }
  try {
    rowText_.clear();
    csv_.Append(row_, rowText_);
    if (waiting_.size() + rowText_.size() > kLargestWrite) {
      Flush();
    }
    waiting_ += rowText_;
    ++waitingRows_;
  } catch (const std::exception& error) {
    failure_ = error.what();
    return;
  }
  // The age is tested only when a graph step arrives, so the rows gathered after the last write
  // need Finish().
  if (Clock::now() - lastWrite_ >= kLongestWait) {
    Flush();
  }
}

void HistoryStream::Finish() noexcept {
  Flush();
}

void HistoryStream::Flush() noexcept {
  if (file_ == nullptr || !failure_.empty() || waiting_.empty()) {
    return;
  }
  try {
    file_->Write(waiting_);
    rows_ += waitingRows_;
  } catch (const std::exception& error) {
    failure_ = error.what();
  }
  // Cleared after a failed write too: those rows are not counted in rows_ and are not tried again.
  waiting_.clear();
  waitingRows_ = 0;
  lastWrite_ = Clock::now();
}

std::span<const double> HistoryStream::LastRow() const {
  if (!taken_) {
    return {};
  }
  return row_;
}

// width_ must stay declared before limitRows_ and last_, which are computed from it. With 20
// columns, 64,000,000 bytes give 400,000 rows; the floor of 2 lets halving free a place.
History::History(std::size_t limitBytes)
    : width_(HistoryColumns().size()),
      limitRows_(std::max<std::size_t>(limitBytes / (width_ * sizeof(double)), 2)),
      last_(width_) {}

void History::Restart() {
  kept_.clear();
  steps_ = 0;
  stride_ = 1;
  lastKept_ = false;
}

bool History::Room() noexcept {
  if (kept_.size() + width_ <= kept_.capacity()) {
    return true;
  }
  const std::size_t rows = kept_.size() / width_;
  if (rows >= limitRows_) {
    return false;
  }
  // Doubling, as the vector would, but never past the limit.
  const std::size_t wanted = std::min(std::max<std::size_t>(2 * rows, 64), limitRows_);
  // Reserving here keeps the insert in GraphStep, which is noexcept, from having to allocate. The
  // rows asked for go 64, 128, 256 and so on up to limitRows_.
  try {
    kept_.reserve(wanted * width_);
    return true;
  } catch (const std::bad_alloc&) {
    // No more memory than this: the limit is where the rows stand.
    limitRows_ = std::max<std::size_t>(rows, 2);
    return kept_.size() + width_ <= kept_.capacity();
  }
}

void History::GraphStep(const Experiment& e) noexcept {
  TakeHistoryRow(e, last_);
  lastKept_ = false;
  if (steps_ % stride_ == 0 && !Room()) {
    DropEverySecondRow();
  }
  // Tested again because dropping rows doubles stride_. With room for 3 rows, step 3 finds 0, 1, 2
  // kept; 0 and 2 stay, the stride becomes 2, and step 3 itself is held in last_ only.
  if (steps_ % stride_ == 0 && Room()) {
    kept_.insert(kept_.end(), last_.begin(), last_.end());
    lastKept_ = true;
  }
  ++steps_;
}

void History::Shorten(long long graphSteps, std::span<const double> lastRow) {
  const std::size_t rows = kept_.size() / width_;
  // Rounded up, as step 0 is kept: at stride 2, 5 graph steps keep 0, 2, 4, so 3 rows. After 6
  // steps it is still 3, and step 5 comes from lastRow.
  const auto wanted = static_cast<std::size_t>((graphSteps + stride_ - 1) / stride_);
  kept_.resize(std::min(rows, wanted) * width_);
  lastKept_ = graphSteps > 0 && (graphSteps - 1) % stride_ == 0 && wanted <= rows;
  std::copy(lastRow.begin(), lastRow.end(), last_.begin());
  steps_ = graphSteps;
}

void History::DropEverySecondRow() {
  const std::size_t rows = kept_.size() / width_;
  std::size_t to = 0;
  // Row 2k moves to place k, so no row is overwritten before it is read, and row k again belongs
  // to graph step k times the new stride.
  for (std::size_t from = 0; from < rows; from += 2, ++to) {
    std::copy_n(kept_.begin() + from * width_, width_, kept_.begin() + to * width_);
  }
  kept_.resize(to * width_);
  stride_ *= 2;
}

std::size_t History::Rows() const {
  const std::size_t kept = kept_.size() / width_;
  return steps_ > 0 && !lastKept_ ? kept + 1 : kept;
}

// The span points into kept_ or last_, so it holds only until the history next changes.
std::span<const double> History::Row(std::size_t k) const {
  if (k < kept_.size() / width_) {
    return std::span<const double>(kept_).subspan(k * width_, width_);
  }
  return last_;
}

namespace {

// The header and the rows, given to `take` in pieces of about a mebibyte: the text of a full
// history is larger than its rows, and need not be held at once.
template <typename Take>
void CsvPieces(const History& history, Take take) {
  constexpr std::size_t kPiece = 1 << 20;
  std::string piece = HistoryHeader();
  CsvRows csv;
  for (std::size_t k = 0; k < history.Rows(); ++k) {
    csv.Append(history.Row(k), piece);
    if (piece.size() >= kPiece) {
      take(piece);
      piece.clear();
    }
  }
  // The remainder: just the header when there are no rows, and empty when the last row completed a
  // piece.
  take(piece);
}

}  // namespace

std::string History::CsvText() const {
  std::string text;
  CsvPieces(*this, [&text](const std::string& piece) { text += piece; });
  return text;
}

void History::WriteCsv(const std::string& path) const {
  WholeFile file(path);
  CsvPieces(*this, [&file](const std::string& piece) { file.Write(piece); });
  file.Commit();
}

}  // namespace zunk
