#include "run/accuracy.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <thread>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"
#include "view/readouts.h"

namespace zunk {

namespace {

// The rounding errors of a run of n steps wander about √n roundings of the quantity's scale, and
// reach n/2 where every step rounds the same way (a sum of equal increments: the time, a uniform
// motion). Differences of the twins above the first may show an order; differences within the
// second that show none are rounding.
constexpr double kRoundingsPerStep = 4;

// The bound of an error whose order is not regular: the extrapolation at the lowest regular
// order, from the larger of the two differences (and never below rounding).
double Bound(double difference) {
  return difference / (1 - std::pow(2.0, -kLowestRegularOrder));
}

// A surface that takes every drawing and keeps none: the twins compute what a redraw computes
// (the trail's points, the graph's checks) and paint nothing.
class NoSurface final : public Surface {
 public:
  void Clear() override {}
  void Scale(float, float, float, float) override {}
  void Line(float, float, float, float, Rgb) override {}
  void Circle(float, float, float, Rgb) override {}
  void Point(float, float, Rgb) override {}
};

class TwinWindow final : public HeadlessWindow {
 public:
  Surface& Picture1() override { return none_; }
  Surface& Picture2() override { return none_; }

 private:
  NoSurface none_;
};

// The column of a quantity of the time history.
std::size_t ColumnOf(const QuantityInfo& q) {
  const std::span<const HistoryColumn> columns = HistoryColumns();
  return static_cast<std::size_t>(
      std::find_if(columns.begin(), columns.end(),
                   [&q](const HistoryColumn& c) { return c.value == q.value; }) -
      columns.begin());
}

// The largest magnitude of each column over the graph steps: the scale of its rounding.
class Watch final : public GraphStepObserver {
 public:
  Watch() : row_(HistoryColumns().size()), magnitude_(row_.size(), 0.0) {
    for (const QuantityInfo& term : kBalanceTerms) {
      balanceTerms_.push_back(ColumnOf(term));
    }
  }

  void GraphStep(const Experiment& e) noexcept override {
    TakeHistoryRow(e, row_);
    for (std::size_t k = 0; k < row_.size(); ++k) {
      magnitude_[k] = std::max(magnitude_[k], std::fabs(row_[k]));
    }
    // The balance and the momentum are small sums of large terms: their rounding is the terms'.
    for (const std::size_t k : balanceTerms_) {
      magnitude_[kBalance] = std::max(magnitude_[kBalance], std::fabs(row_[k]));
    }
    magnitude_[kMomentum] = std::max(
        magnitude_[kMomentum], std::fabs(row_[kM1] * row_[kV1]) + std::fabs(row_[kM2] * row_[kV2]));
  }

  const std::vector<double>& Magnitude() const { return magnitude_; }

 private:
  inline static const std::size_t kBalance = ColumnOf(QuantityNamed("E-E0+Ej+Es+Em+Eq"));
  inline static const std::size_t kMomentum = ColumnOf(QuantityNamed("KD"));
  inline static const std::size_t kM1 = ColumnOf(QuantityNamed("m1"));
  inline static const std::size_t kV1 = ColumnOf(QuantityNamed("V1"));
  inline static const std::size_t kM2 = ColumnOf(QuantityNamed("m2"));
  inline static const std::size_t kV2 = ColumnOf(QuantityNamed("V2"));
  std::vector<double> row_;
  std::vector<double> magnitude_;
  std::vector<std::size_t> balanceTerms_;
};

// The interval of a field scaled by `factor`, as Start reads it (below 1 taken as 1); what is
// wrong when the text is no count or the scaled one does not fit the field, else empty.
std::string ScaleInterval(TwinWindow& w, Field field, int factor) {
  constexpr long long kLargest = std::numeric_limits<std::int16_t>::max();
  long long n = 0;
  try {
    n = std::max<long long>(ReadInt16(w.Text(field)), 1) * factor;
  } catch (const Failure& error) {
    return std::string(FieldOf(field).name) + ": " + error.what();
  }
  if (n > kLargest) {
    return std::string(FieldOf(field).name) + " × " + std::to_string(factor) + " = " +
           std::to_string(n) + " is above " + std::to_string(kLargest);
  }
  w.SetText(field, IntText(n));
  return {};
}

// The texts of the file, as std::to_chars writes them (a decimal point whatever the locale): a
// value as the shortest text that reads back to it, as the time history has it; an error to
// three digits; an order to two decimals.
template <typename... Format>
std::string CsvNumber(double x, Format... format) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, x, format...).ptr);
}

}  // namespace

std::vector<double> EndRow(Experiment& e) {
  // The readouts' texts go to a window of their own: the run's stay as its last graph step
  // left them.
  TwinWindow scratch;
  try {
    UpdateReadouts(e, scratch);
  } catch (const Failure&) {
    // A quantity that is no number has no text; its value is in the record all the same.
  }
  std::vector<double> row(HistoryColumns().size());
  TakeHistoryRow(e, row);
  return row;
}

PanelSnapshot TakePanel(const Window& w) {
  PanelSnapshot panel;
  for (int n = 1; n <= Window::kTextCount; ++n) {
    panel.texts[n] = w.Text(n);
  }
  panel.check1 = w.Check1();
  panel.option1 = w.Option1();
  return panel;
}

std::vector<AccuracyRow> EstimateRows(const RunOutcome& run, const RunOutcome& half,
                                      const RunOutcome& quarter) {
  std::vector<AccuracyRow> rows;
  if (run.row.empty()) {
    return rows;
  }
  const bool halfThere = half.reached && !half.row.empty();
  const bool quarterThere = halfThere && quarter.reached && !quarter.row.empty();
  const double steps = static_cast<double>(std::max({run.ticks, half.ticks, quarter.ticks, 1LL}));
  const std::span<const HistoryColumn> columns = HistoryColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    AccuracyRow row;
    row.quantity = std::string(columns[k].quantity) + " [" + columns[k].unit + "]";
    row.value = run.row[k];
    if (!halfThere) {
      row.note = "twin-stopped";
      rows.push_back(row);
      continue;
    }
    double scale = std::fabs(row.value);
    for (const RunOutcome* twin : {&run, &half, &quarter}) {
      if (k < twin->magnitude.size()) {
        scale = std::max(scale, twin->magnitude[k]);
      }
    }
    const double rounding = std::numeric_limits<double>::epsilon() * scale;
    const double wandering = kRoundingsPerStep * std::sqrt(steps) * rounding;
    const double drift = steps / 2 * rounding;
    const double d1 = row.value - half.row[k];
    if (!quarterThere) {
      row.error = Bound(std::max(std::fabs(d1), drift));
      row.note = "twin-stopped";
      rows.push_back(row);
      continue;
    }
    const double d2 = half.row[k] - quarter.row[k];
    if (d1 != 0 && d2 != 0) {
      row.order = std::log2(std::fabs(d1) / std::fabs(d2));
    }
    // Convergence that is regular shrinks the differences by 2^p from twin to twin, on one side.
    if (row.order && *row.order >= kLowestRegularOrder && *row.order <= kHighestRegularOrder &&
        std::fabs(d2) > wandering && (d1 > 0) == (d2 > 0)) {
      row.error = std::fabs(d1) / (1 - std::pow(2.0, -*row.order));
    } else if (std::fabs(d1) <= drift && std::fabs(d2) <= drift) {
      row.order.reset();
      row.error = Bound(drift);
      row.note = "rounding";
    } else {
      row.error = Bound(std::max(std::fabs(d1), std::fabs(d2)));
      row.note = "irregular";
    }
    rows.push_back(row);
  }
  return rows;
}

std::string AccuracyCsv(std::span<const AccuracyRow> rows) {
  std::string text = "quantity,value,error,order,note\n";
  for (const AccuracyRow& row : rows) {
    text += row.quantity + ',' + CsvNumber(row.value) + ',' +
            (row.error ? CsvNumber(*row.error, std::chars_format::general, 3) : "") + ',' +
            (row.order ? CsvNumber(*row.order, std::chars_format::fixed, 2) : "") + ',' + row.note +
            '\n';
  }
  return text;
}

RunOutcome RunTwin(const RunSetup& setup, int factor, long long ticks,
                   const std::function<bool(long long)>& progress) {
  RunOutcome outcome;
  const long long target = ticks * factor;
  if (target == 0) {
    outcome.reached = true;
    return outcome;
  }
  Experiment e;
  TwinWindow w;
  Watch watch;
  w.defaultAnswer = factor == 1 ? setup.answer : kYes;
  LoadForm(e, w);
  for (int n = 1; n <= Window::kTextCount; ++n) {
    w.SetText(n, setup.panel.texts[n]);
  }
  w.SetCheck1(setup.panel.check1);
  if (setup.panel.option1) {
    w.SelectOption1();
  } else {
    w.SelectOption2();
  }
  // A step that is no number is left as it stands, for Start to refuse as the run's did.
  if (const std::optional<double> dt = ParseReal(w.Text(kDt)); dt && factor != 1) {
    w.SetText(kDt, RealText(*dt / factor));
  }
  for (const Field interval : {kNGraph, kNPic}) {
    outcome.message = ScaleInterval(w, interval, factor);
    if (!outcome.message.empty()) {
      return outcome;
    }
  }
  if (StartExperiment(e, w) && (!progress || progress(0))) {
    while (outcome.ticks < target && w.TimerEnabled()) {
      DoStep(e, w, std::string(), &watch);
      ++outcome.ticks;
      if (progress && !progress(outcome.ticks)) {
        break;
      }
      if (outcome.ticks % factor == 0) {
        if (const auto r = setup.reversesAfterTick.find(outcome.ticks / factor);
            r != setup.reversesAfterTick.end()) {
          for (int k = 0; k < r->second; ++k) {
            ReverseExperiment(e, w);
          }
        }
      }
    }
  }
  outcome.reached = outcome.ticks == target;
  if (!outcome.reached && !w.messages.empty()) {
    outcome.message = w.messages.back();
  }
  if (outcome.ticks > 0) {
    outcome.row = EndRow(e);
    outcome.magnitude = watch.Magnitude();
  }
  return outcome;
}

namespace {

// The twin's stop, said on one line.
void SayStop(const RunOutcome& twin, int factor, long long target,
             std::vector<std::string>& stops) {
  if (twin.reached) {
    return;
  }
  std::string message;
  for (std::size_t p = 0; p < twin.message.size(); ++p) {
    if (twin.message.compare(p, 2, "\r\n") == 0) {
      message += ' ';
      ++p;
    } else {
      message += twin.message[p];
    }
  }
  stops.push_back("the twin at dt/" + std::to_string(factor) + " stopped after " +
                  std::to_string(twin.ticks) + " of " + std::to_string(target) + " ticks" +
                  (message.empty() ? "" : ": " + message));
}

AccuracyEstimate Estimate(const RunOutcome& run, const RunOutcome& half,
                          const RunOutcome& quarter) {
  AccuracyEstimate estimate;
  estimate.rows = EstimateRows(run, half, quarter);
  SayStop(half, 2, 2 * run.ticks, estimate.stops);
  SayStop(quarter, 4, 4 * run.ticks, estimate.stops);
  return estimate;
}

}  // namespace

AccuracyTwins::AccuracyTwins(RunSetup setup) : setup_(std::move(setup)) {
  // The panel's texts are in the run's number form; each thread has its own.
  const char separator = DecimalSeparator();
  for (std::size_t k = 0; k < twins_.size(); ++k) {
    threads_[k] = std::jthread([this, k, separator] {
      SetDecimalSeparator(separator);
      Twin& twin = twins_[k];
      const auto gate = [this, &twin](long long ticks) {
        twin.ticks.store(ticks, std::memory_order_relaxed);
        // The next tick waits until the run has come at least as far in time.
        for (;;) {
          const long long p = published_.load(std::memory_order_acquire);
          if (cancelled_.load(std::memory_order_relaxed)) {
            return false;
          }
          if (ticks + 1 <= twin.factor * (p >> 1)) {
            return true;
          }
          if ((p & 1) != 0) {
            return false;  // the run has ended, and the twin is at its time
          }
          published_.wait(p, std::memory_order_acquire);
        }
      };
      try {
        twin.outcome = RunTwin(setup_, twin.factor, setup_.steps, gate);
      } catch (const std::exception& error) {
        twin.outcome.message = error.what();
      }
      twin.stopped.store(true, std::memory_order_release);
    });
  }
}

AccuracyTwins::~AccuracyTwins() {
  cancelled_.store(true, std::memory_order_relaxed);
  End(0);
}

void AccuracyTwins::Ticked(long long ticks) {
  published_.store(ticks << 1, std::memory_order_release);
  published_.notify_all();
}

void AccuracyTwins::End(long long ticks) {
  published_.store(ticks << 1 | 1, std::memory_order_release);
  published_.notify_all();
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) {
      thread.join();
    }
  }
}

double AccuracyTwins::Done() const {
  double done = 1;
  for (const Twin& twin : twins_) {
    done = std::min(done, static_cast<double>(twin.ticks.load(std::memory_order_relaxed)) /
                              static_cast<double>(twin.factor * std::max(setup_.steps, 1LL)));
  }
  return done;
}

bool AccuracyTwins::CaughtUp(long long ticks) const {
  return std::ranges::all_of(twins_, [ticks](const Twin& twin) {
    return twin.stopped.load(std::memory_order_acquire) ||
           twin.ticks.load(std::memory_order_relaxed) >= twin.factor * ticks;
  });
}

AccuracyEstimate AccuracyTwins::Finish(const RunOutcome& run) {
  End(run.ticks);
  for (Twin& twin : twins_) {
    // Stopped by the run's end at the run's time, it got there.
    twin.outcome.reached = twin.outcome.ticks == twin.factor * run.ticks;
  }
  return Estimate(run, twins_[0].outcome, twins_[1].outcome);
}

std::optional<AccuracyEstimate> EstimateAccuracy(const RunSetup& setup,
                                                 const std::function<bool(double)>& progress) {
  AccuracyTwins twins(setup);
  // The share done is the slowest twin's; the run itself goes four times as fast as the last.
  bool cancelled = false;
  const RunOutcome run = RunTwin(setup, 1, setup.steps, [&](long long ticks) {
    twins.Ticked(ticks);
    cancelled = progress && ticks % 1024 == 0 && !progress(twins.Done());
    return !cancelled;
  });
  if (cancelled) {
    return std::nullopt;
  }
  twins.Ticked(run.ticks);
  // A run or a twin that stopped early leaves the share below 1: the wait is for the twins to
  // reach the run's time or their own end.
  while (progress && !twins.CaughtUp(run.ticks)) {
    if (!progress(twins.Done())) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return twins.Finish(run);
}

}  // namespace zunk
