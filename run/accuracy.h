// How many digits of a run are true: the run beside two twins of it at dt/2 and dt/4, and for each
// quantity of the time history at the end of the run the observed order of convergence and the
// estimated error of the run's value (Richardson's estimate from the three values).
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// The panel as Start reads it: every text field, Lorentz and the placement (the twins record
// nothing, so the recording check box is not kept).
struct PanelSnapshot {
  std::array<std::string, Window::kTextCount + 1> texts;  // index 0 unused
  bool check1 = false, option1 = false;
};

PanelSnapshot TakePanel(const Window& w);

// A run as the batch runner drives it: the panel at Start, its ticks, the Reverses pressed after
// given ticks, the answer to the question on the potential energy.
struct RunSetup {
  PanelSnapshot panel;
  long long steps = 0;
  std::map<long long, int> reversesAfterTick;  // tick → how many presses
  int answer = kYes;
};

// How one run ended, as the estimate needs it.
struct RunOutcome {
  // The time history's row of the record at the end (EndRow); empty when no step ran.
  std::vector<double> row;
  // Per column, the largest magnitude that the rows reached (the energy balance: that of its
  // terms), the scale of its rounding errors; empty where not watched.
  std::vector<double> magnitude;
  long long ticks = 0;   // the ticks run
  bool reached = false;  // it ran all the ticks it was to run
  std::string message;   // the message that stopped it, if one did
};

// The time history's row of the record as the last step left it, as a graph step there would
// have taken it: the end of the run, whether or not its last step had a graph point. Brings the
// readouts' own quantities of the record (the directions, the energies, the momentum) up to
// that point, as the graph step would; the window's readouts are left alone.
std::vector<double> EndRow(Experiment& e);

// One quantity of the estimate.
struct AccuracyRow {
  std::string quantity;  // as the time history's header names it: "VX1 [m/s]"
  double value = 0;      // the run's
  std::optional<double> error;
  std::optional<double> order;  // none where it cannot be observed
  // Empty where the order is regular (0.5 … 6), else why the error is a bound: "rounding" (the
  // differences are within rounding), "irregular", "twin-stopped".
  std::string note;
};

// The orders within which an error is extrapolated from them.
inline constexpr double kLowestRegularOrder = 0.5;
inline constexpr double kHighestRegularOrder = 6;

// The rows from the run and its twins at dt/2 and dt/4; none when the run ran no step.
std::vector<AccuracyRow> EstimateRows(const RunOutcome& run, const RunOutcome& half,
                                      const RunOutcome& quarter);

// The rows as CSV: "quantity,value,error,order,note", a decimal point whatever the locale.
std::string AccuracyCsv(std::span<const AccuracyRow> rows);

// Runs `setup` at its step divided by `factor` (1, 2, 4, …) over `ticks`·factor ticks: every input
// alike but the step, the intervals of the pictures and the graph scaled so that their points fall
// at the run's simulated times, each Reverse at the run's time, nothing drawn and nothing
// recorded. A twin (factor > 1) answers Yes to the question: the run's answer decided where the
// run ends, and the twin only has to get there. `progress`, when given, is told the ticks run
// before the first tick and after every one, and ends the run by returning false.
RunOutcome RunTwin(const RunSetup& setup, int factor, long long ticks,
                   const std::function<bool(long long)>& progress = {});

// The estimate of a run and what stopped its twins, if anything did ("the twin at dt/4 stopped
// after 120 of 4000 ticks: <message>").
struct AccuracyEstimate {
  std::vector<AccuracyRow> rows;
  std::vector<std::string> stops;
};

// The twins of a run that goes on beside them, each on a thread of its own: a twin's tick waits
// until the run has come as far in time, so that whenever the run ends, the twins end at its
// time. Leaving without Finish stops them.
class AccuracyTwins {
 public:
  explicit AccuracyTwins(RunSetup setup);
  ~AccuracyTwins();
  AccuracyTwins(const AccuracyTwins&) = delete;
  AccuracyTwins& operator=(const AccuracyTwins&) = delete;

  // The run has made `ticks` ticks and goes on.
  void Ticked(long long ticks);
  // The share of the twins' ticks done (0 … 1), that of the slower.
  double Done() const;
  // Each twin has come to the run's time after `ticks` ticks, or has stopped before it.
  bool CaughtUp(long long ticks) const;
  // The run has ended as `run` says (its ticks and end row): the twins finish at its time.
  AccuracyEstimate Finish(const RunOutcome& run);

 private:
  void End(long long ticks);

  struct Twin {
    int factor;
    std::atomic<long long> ticks{0};
    RunOutcome outcome;
    std::atomic<bool> stopped{false};  // its run is over, by its own stop or the run's end
  };
  RunSetup setup_;
  // The run's ticks so far, times 2, plus 1 once it has ended.
  std::atomic<long long> published_{0};
  std::atomic<bool> cancelled_{false};
  std::array<Twin, 2> twins_{{{2, 0, {}, false}, {4, 0, {}, false}}};
  std::array<std::jthread, 2> threads_;  // last: they stop before what they use goes
};

// The run of `setup` on this thread and both twins beside it, all headless; `progress` is told
// the share done (0 … 1) now and then and cancels by returning false, when the result is none.
std::optional<AccuracyEstimate> EstimateAccuracy(const RunSetup& setup,
                                                 const std::function<bool(double)>& progress = {});

}  // namespace zunk
