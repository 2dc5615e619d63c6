// One zunk2-batch run: the panel set as the options say, Start, the ticks, the outputs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/options.h"
#include "core/experiment.h"
#include "run/accuracy.h"
#include "run/dostep.h"
#include "view/headless_window.h"

namespace zunk::batch {

// Runs the experiment of the options; the exit status.
int RunExperiment(const Options& o);

// The parts of a run that zunk2-batch and the Python module share, on a window of their own.

// The loaded form, then the options' panel actions in their order. Throws ParameterError for a
// parameter file that cannot be loaded or saved.
void SetPanel(const Options& o, Experiment& e, HeadlessWindow& w);

// Where the options' steps back take the run, worked out from their ticks alone: the plain run
// that it ends as, and how far back it may still go. A run that stops early stops short of it.
class Course {
 public:
  explicit Course(const Options& o);
  // The steps since Start at the end of the course, and the Reverses that stay, after the steps
  // since Start that they follow: the plain run that the run ends as, tick for step.
  long long Steps() const { return steps_; }
  const std::map<long long, int>& Reverses() const { return reverses_; }
  // The steps since Start below which the run never goes again once `tick` ticks have run (the
  // steps back after that tick not yet taken).
  long long Settled(long long tick) const;

 private:
  struct Back {
    long long tick;
    long long to;          // the steps since Start after it
    long long backSoFar;   // steps back of this and every earlier one
    long long lowestFrom;  // the least `to` of this and every later one
  };
  std::vector<Back> backs_;
  std::map<long long, int> reverses_;
  long long steps_ = 0;
};

// Ticks run, and the steps since Start that the run ends at: fewer than the ticks by the steps
// back.
struct Ticks {
  long long ticks = 0;
  long long steps = 0;
};

// Start, then one DoStep per tick until o.steps have run or the timer stops, with the options'
// reverses and then their steps back after their ticks; `stop`, asked after every tick with the
// ticks run, ends the run early when it says so (an output that failed). With steps back the
// ticks go through a timeline, and `observer` is told of the graph steps of the run as it ends,
// each once no step back can undo it (their records wait till then). `started`, if given, is
// told right after Start whether Start accepted the run, the record then as Start left it.
Ticks RunTicks(const Options& o, Experiment& e, HeadlessWindow& w, const std::string& recordFile,
               GraphStepObserver* observer, const std::function<bool(long long ticks)>& stop,
               const std::function<void(bool accepted)>& started = nullptr);

// The run of --accuracy as the panel is at Start: its twins, to be told of every tick.
RunSetup AccuracySetup(const Options& o, const HeadlessWindow& w);

// The estimate of --accuracy once the run has ended `steps` steps after its Start: the twins
// finish at its time.
AccuracyEstimate FinishAccuracy(AccuracyTwins& twins, Experiment& e, long long steps);

// Whether the run went its whole course: exit status 0 unless an output failed.
bool AllTicksRan(const Options& o, long long ticks, const HeadlessWindow& w);

// The row of --summary for a run that ended in a usage error before Start (status 2, the
// message), with the inputs as far as they were set; a row that cannot be written says so on
// standard error and leaves the status as it is.
void EndBeforeStart(const std::string& summary, const std::vector<std::string>& inputs,
                    const std::string& message);

// Writes all of `text` to standard output; throws zunk::FileError when it is lost (a full device,
// a pipe whose reader has gone, a closed standard output).
void WriteToStandardOutput(std::string_view text);

}  // namespace zunk::batch
