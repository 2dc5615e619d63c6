/*
 * Carries out the run that an Options value describes, without a window on the screen, and returns
 * the exit status. RunExperiment sets the panel, opens the CSV, runs the ticks and then writes the
 * other outputs from the final state, the summary last because its row holds the status. Without
 * steps back the ticks go straight through DoStep; with them a Timeline takes the steps, and
 * SettledGraphSteps holds graph steps back until Course says that they can no longer be undone. A
 * file that fails is noted and makes the status 1, while a ParameterError ends the run with 2
 * before Start.
 */
#include "app/batch/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/batch/progress.h"
#include "core/experiment.h"
#include "core/numtext.h"
#include "files/files.h"
#include "run/accuracy.h"
#include "run/dostep.h"
#include "run/history.h"
#include "run/picture_file.h"
#include "run/summary.h"
#include "run/timeline.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/graph.h"
#include "view/headless_window.h"
#include "view/impact_table.h"
#include "view/record.h"

namespace zunk::batch {

namespace {

// Throws ParameterError for a file that cannot be loaded or saved.
void Apply(const PanelAction& s, HeadlessWindow& w) {
  // Has a meaning for the tick boxes and option buttons alone, where the parser has let through
  // just "0" and "1".
  const bool on = s.text == "1";
  switch (s.kind) {
    case PanelAction::kText:
      w.SetText(s.field, s.text);
      break;
    case PanelAction::kCheck1:
      w.SetCheck1(on);
      break;
    case PanelAction::kCheck2:
      w.SetCheck2(on);
      break;
    case PanelAction::kOption1:
      if (on) {
        w.SelectOption1();
      }
      break;
    case PanelAction::kOption2:
      if (on) {
        w.SelectOption2();
      }
      break;
    case PanelAction::kNamed:
      ApplyNamed(s.name, s.text, w);
      break;
    case PanelAction::kLoad:
      LoadParameterFile(s.text, w);
      break;
    case PanelAction::kSave:
      SaveParameterFile(s.text, w);
      break;
    case PanelAction::kPreset:
      // Needs an id that exists: the parser has looked it up already, so the pointer is not null.
      ApplyPreset(*PresetWithId(s.text), w);
      break;
  }
}

void PrintMessage(std::string_view text) {
  std::string line = "Zunk2: ";
  for (size_t p = 0; p < text.size(); ++p) {
    // At the last character substr yields a single one, so nothing is read past the end. A lone CR
    // or LF is copied as it stands.
    if (text.substr(p, 2) == "\r\n") {
      line += '\n';
      ++p;
    } else {
      line += text[p];
    }
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// The estimate of --accuracy to its file, whole, or to standard output; throws FileError.
void WriteAccuracy(const std::string& file, const AccuracyEstimate& estimate) {
  // The early stops of the twins go to standard error and stay out of the CSV text.
  for (const std::string& stop : estimate.stops) {
    std::fprintf(stderr, "zunk2-batch: %s\n", stop.c_str());
  }
  const std::string text = AccuracyCsv(estimate.rows);
  if (file == kStandardOutput) {
    WriteToStandardOutput(text);
  } else {
    WriteWhole(file, text);
  }
}

// Appends the row to the file of --summary, or writes it to standard output; throws FileError.
void WriteSummary(const std::string& file, const std::string& row) {
  if (file == kStandardOutput) {
    WriteToStandardOutput(row);
  } else {
    AppendWhole(file, row);
  }
}

}  // namespace

// Writes a summary row with status 2 and no last row of the history. A failure to write it is
// merely printed, as the caller returns 2 in either case.
void EndBeforeStart(const std::string& summary, const std::vector<std::string>& inputs,
                    const std::string& message) {
  RunEnd end;
  end.status = 2;
  end.message = message;
  try {
    WriteSummary(summary, SummaryRow(inputs, end));
  } catch (const FileError& error) {
    std::fprintf(stderr, "zunk2-batch: %s\n", error.what());
  }
}

// The actions work on the panel that LoadForm leaves, and their order counts: a later --load or
// --preset can replace what an earlier --set put in. A ParameterError leaves the actions before it
// applied.
void SetPanel(const Options& o, Experiment& e, HeadlessWindow& w) {
  LoadForm(e, w);
  for (const PanelAction& s : o.panel) {
    Apply(s, w);
  }
}

// Works out, from the options alone, the plain run that remains once the steps back are taken.
// With 10 steps, --reverse-at 4 and --back-at 6:3, tick 6 goes back to step 3, the Reverse at step
// 4 is dropped, and 7 steps remain.
Course::Course(const Options& o) {
  // Merges the ticks of both maps in rising order, each once, so that a tick with both is handled
  // in one round, Reverse first, as the run does it.
  std::set<long long> ticks;
  for (const auto& [tick, count] : o.reversesAfterTick) {
    ticks.insert(tick);
  }
  for (const auto& [tick, steps] : o.backsAfterTick) {
    ticks.insert(tick);
  }
  long long back = 0;
  for (const long long tick : ticks) {
    // Later ticks are not reached. What is due after the very last tick still counts.
    if (tick > o.steps) {
      break;
    }
    // The step since Start that this tick reaches: with 3 steps undone before, tick 8 is step 5.
    const long long at = tick - back;
    if (const auto r = o.reversesAfterTick.find(tick); r != o.reversesAfterTick.end()) {
      reverses_[at] += r->second;
    }
    if (const auto b = o.backsAfterTick.find(tick); b != o.backsAfterTick.end()) {
      // Back to a Reverse's step, the state after it: only those after that step are undone.
      const long long to = std::max(0LL, at - b->second);
      // Adds what is really undone, which is less than asked when Start is in the way: 5 steps
      // back from step 2 add 2.
      back += at - to;
      reverses_.erase(reverses_.upper_bound(to), reverses_.end());
      backs_.push_back({tick, to, back, to});
    }
  }
  // Runs from the end to the front, so that each entry gets the lowest target among itself and
  // those after it: targets 5, 2, 7 give 2, 2, 7. With no or one entry the loop does nothing.
  for (std::size_t k = backs_.size(); k-- > 1;) {
    backs_[k - 1].lowestFrom = std::min(backs_[k - 1].to, backs_[k].lowestFrom);
  }
  steps_ = o.steps - back;
}

// The last step since Start that is final after `tick` ticks. With --back-at 6:3 alone, ticks 5
// and 6 both give 3, and tick 7 gives 4.
long long Course::Settled(long long tick) const {
  // Finds the first step back at or after `tick`. One at this very tick counts as still ahead,
  // because the run asks before it goes back.
  const auto next = std::lower_bound(backs_.begin(), backs_.end(), tick,
                                     [](const Back& b, long long t) { return b.tick < t; });
  const long long at = tick - (next == backs_.begin() ? 0 : std::prev(next)->backSoFar);
  return next == backs_.end() ? at : std::min(at, next->lowestFrom);
}

namespace {

// The graph steps of a run with steps back, told on once no step back can undo them; each
// waits with its record, without the trail, which no observer reads.
class SettledGraphSteps final : public GraphStepObserver {
 public:
  // `run` is the record that the steps are taken on, `timeline` the one that takes them.
  SettledGraphSteps(GraphStepObserver& observer, Experiment& run, const Timeline& timeline)
      : observer_(observer), run_(run), timeline_(timeline) {}

  // Called while the step is being taken, before the timeline counts it, hence the + 1. The
  // function is noexcept, so a bad_alloc that got out would end the program.
  void GraphStep(const Experiment&) noexcept override {
    try {
      waiting_.push_back({timeline_.Position() + 1, WithoutTrail(run_)});
    } catch (const std::bad_alloc&) {
      // What does not fit waits no more: told now, it is told even if it is undone.
      observer_.GraphStep(run_);
    }
  }
  // Tells those of the steps since Start up to `settled`, in their order.
  void TellThrough(long long settled) noexcept {
    // The steps wait in rising order, since Undo drops the later ones before new ones arrive. The
    // search can therefore stop at the first that is not settled.
    auto end = waiting_.begin();
    for (; end != waiting_.end() && end->step <= settled; ++end) {
      observer_.GraphStep(end->state);
    }
    waiting_.erase(waiting_.begin(), end);
  }
  // Forgets those after the steps since Start shown now.
  void Undo() {
    // Has to follow the timeline's GoTo, as it compares with the new position: back from 6 to 3,
    // it drops steps 4, 5 and 6.
    while (!waiting_.empty() && waiting_.back().step > timeline_.Position()) {
      waiting_.pop_back();
    }
  }

 private:
  struct Waiting {
    long long step;
    Experiment state;
  };
  GraphStepObserver& observer_;
  Experiment& run_;
  const Timeline& timeline_;
  std::deque<Waiting> waiting_;
};

// Does nothing at a tick without a Reverse. The press is handed in because the plain run and the
// timeline each reverse in their own way.
void PressReverses(const Options& o, long long ticks, const std::function<void()>& press) {
  if (const auto reverses = o.reversesAfterTick.find(ticks);
      reverses != o.reversesAfterTick.end()) {
    for (int r = 0; r < reverses->second; ++r) {
      press();
    }
  }
}

// Expects an experiment that has been started already. It counts ticks, which go on through a step
// back, apart from the position, which falls.
Ticks RunTicksBack(const Options& o, Experiment& e, HeadlessWindow& w,
                   const std::string& recordFile, GraphStepObserver* observer,
                   const std::function<bool(long long ticks)>& stop) {
  const Course course(o);
  Timeline timeline(e, w, nullptr);
  timeline.Begin();
  std::optional<SettledGraphSteps> settled;
  if (observer != nullptr) {
    settled.emplace(*observer, e, timeline);
  }
  long long ticks = 0;
  while (ticks < o.steps && w.TimerEnabled()) {
    timeline.Step(recordFile, settled ? &*settled : nullptr);
    ++ticks;
    if (settled) {
      // Comes before this tick's step back, which is what Settled assumes.
      settled->TellThrough(course.Settled(ticks));
    }
    // When the run ends here, the Reverse and the step back of this tick are left out.
    if (stop(ticks) || !w.TimerEnabled()) {
      break;
    }
    PressReverses(o, ticks, [&timeline] { timeline.Reverse(); });
    if (const auto back = o.backsAfterTick.find(ticks); back != o.backsAfterTick.end()) {
      // The min stops at Start: 10 steps back from position 4 go to 0, not to -6.
      timeline.GoTo(timeline.Position() - std::min(back->second, timeline.Position()));
      if (settled) {
        settled->Undo();
      }
    }
  }
  if (settled) {
    // No step back can follow any more, so the steps still waiting are told. After an early end
    // some may have waited for a step back that was not reached.
    settled->TellThrough(timeline.Position());
  }
  return {ticks, timeline.Position()};
}

}  // namespace

Ticks RunTicks(const Options& o, Experiment& e, HeadlessWindow& w, const std::string& recordFile,
               GraphStepObserver* observer, const std::function<bool(long long ticks)>& stop,
               const std::function<void(bool accepted)>& started) {
  // `started` is called whether or not the start was accepted, and before the first tick, so the
  // caller can look at the initial state.
  const bool accepted = StartExperiment(e, w);
  if (started) {
    started(accepted);
  }
  if (!o.backsAfterTick.empty()) {
    return RunTicksBack(o, e, w, recordFile, observer, stop);
  }
  long long ticks = 0;
  while (ticks < o.steps && w.TimerEnabled()) {
    DoStep(e, w, recordFile, observer);
    ++ticks;
    if (stop(ticks) || !w.TimerEnabled()) {
      break;
    }
    PressReverses(o, ticks, [&] { ReverseExperiment(e, w); });
  }
  // Without steps back, ticks and steps since Start are the same number.
  return {ticks, ticks};
}

RunSetup AccuracySetup(const Options& o, const HeadlessWindow& w) {
  // The twins run the plain run that this one ends as, never behind a step that is undone.
  const Course course(o);
  return RunSetup{TakePanel(w), course.Steps(), course.Reverses(), o.answer};
}

AccuracyEstimate FinishAccuracy(AccuracyTwins& twins, Experiment& e, long long steps) {
  RunOutcome run;
  // With no step run there is no end row to take, and run.row keeps its initial value.
  if (steps > 0) {
    run.row = EndRow(e);
  }
  run.ticks = steps;
  return twins.Finish(run);
}

bool AllTicksRan(const Options& o, long long ticks, const HeadlessWindow& w) {
  // Both tests are needed: the timer may go off in the very last tick, and then the count alone
  // would look complete.
  return ticks == o.steps && w.TimerEnabled();
}

void WriteToStandardOutput(std::string_view text) {
  StreamFile(STDOUT_FILENO, kStandardOutputName).Write(text);
}

int RunExperiment(const Options& o) {
  // Set before the panel is filled, because its fields take numbers in the locale's form.
  SetDecimalSeparator(DecimalSeparatorFromEnvironment());
  Experiment e;
  HeadlessWindow w;
  Progress progress(o.steps);
  w.onMessage = [&progress](std::string_view text) {
    progress.Clear();
    PrintMessage(text);
  };
  w.defaultAnswer = o.answer;
  w.shown = o.shown;
  const std::string recordFile = o.record ? *o.record : DefaultRecordFile();

  try {
    SetPanel(o, e, w);
  } catch (const ParameterError& error) {
    std::fprintf(stderr, "zunk2-batch: %s\n", error.what());
    if (o.summary) {
      EndBeforeStart(*o.summary, SummaryInputs(w), error.what());
    }
    return 2;
  }
  // Read before Start, so that the row shows the inputs as set and not what the run makes of the
  // fields.
  const std::vector<std::string> inputs = o.summary ? SummaryInputs(w) : std::vector<std::string>();
  std::optional<AccuracyTwins> twins;
  const Course course(o);
  if (o.accuracy) {
    // The setup is taken from the panel before Start, for the same reason.
    twins.emplace(AccuracySetup(o, w));
  }

  // The first file of ours that could not be written, "<path>: <reason>": it ends the run.
  std::string failure;
  // Prints each failure but keeps the first, which decides the status and the message of the
  // summary.
  const auto fail = [&failure, &progress](const std::string& what) {
    progress.Clear();
    std::fprintf(stderr, "zunk2-batch: %s\n", what.c_str());
    if (failure.empty()) {
      failure = what;
    }
  };
  std::optional<StreamFile> csv;
  std::optional<HistoryStream> history;
  try {
    if (o.csv == kStandardOutput) {
      csv.emplace(STDOUT_FILENO, kStandardOutputName);
    } else if (o.csv) {
      csv.emplace(*o.csv);
    }
    // Reached only if the CSV could be opened. Otherwise `history` stays empty, which below means
    // that no Start took place.
    history.emplace(csv ? &*csv : nullptr);
  } catch (const FileError& error) {
    fail(error.what());
  }
  // Without --csv and --summary the steps run as they always did, with no one told.
  GraphStepObserver* observer = history && (o.csv || o.summary) ? &*history : nullptr;

  Ticks ticks;
  ImpactMoment start{};
  bool started = false;
  if (history) {
    ticks = RunTicks(
        o, e, w, recordFile, observer,
        [&](long long done) {
          progress.Show(done);
          if (twins) {
            twins->Ticked(course.Settled(done));
          }
          // A CSV that can no longer be written stops the run after the current tick.
          return !history->Failure().empty();
        },
        [&](bool accepted) {
          started = accepted;
          start = MomentOf(e);
        });
    history->Finish();
    try {
      if (csv) {
        // Closed here, inside the try, so that an error on closing still counts as a failure of
        // the run.
        csv->Close();
      }
    } catch (const FileError& error) {
      fail(error.what());
    }
    if (!history->Failure().empty()) {
      fail(history->Failure());
    }
  }
  progress.Clear();

  if (twins && history) {
    try {
      WriteAccuracy(*o.accuracy, FinishAccuracy(*twins, e, ticks.steps));
    } catch (const FileError& error) {
      fail(error.what());
    }
  }
  if (o.printFields) {
    std::string fields;
    for (int n = 1; n <= Window::kTextCount; ++n) {
      fields += "Text" + std::to_string(n) + '=' + w.Text(n) + '\n';
    }
    try {
      WriteToStandardOutput(fields);
    } catch (const FileError& error) {
      fail(error.what());
    }
  }
  // Over the finished graph, as the window keeps it over the points it plots.
  if (o.shown.legend && started) {
    // Has to come before the pictures are written, or the legend would be missing from the file.
    DrawGraphLegend(w.picture2);
  }
  for (const auto& [path, picture] :
       {std::pair{o.pngTrajectory, &w.picture1}, std::pair{o.pngGraph, &w.picture2}}) {
    // Each picture has its own try, so a failure of the first does not keep the second from being
    // written.
    try {
      if (path) {
        WritePng(*path, *picture);
      }
    } catch (const Failure& error) {  // a FileError, or the encoder's failure
      fail(error.what());
    }
  }
  // Without a Start there is nothing to tell.
  if (o.impactTable && history) {
    const std::string table = ImpactTableCsv(MakeImpactTable(start, MomentOf(e)));
    try {
      if (*o.impactTable == kStandardOutput) {
        WriteToStandardOutput(table);
      } else {
        WriteWhole(*o.impactTable, table);
      }
    } catch (const FileError& error) {
      fail(error.what());
    }
  }
  // Worked out after the other outputs, since each of them may have noted a failure.
  const int status = AllTicksRan(o, ticks.ticks, w) && failure.empty() ? 0 : 1;
  if (o.summary) {
    RunEnd end;
    if (history) {
      end.lastRow = history->LastRow();
    }
    end.steps = ticks.steps;
    end.status = status;
    // A file failure comes first, then the window's last message; with neither the text is empty.
    end.message = !failure.empty() ? failure : w.messages.empty() ? "" : w.messages.back();
    try {
      WriteSummary(*o.summary, SummaryRow(inputs, end));
    } catch (const FileError& error) {
      fail(error.what());
      // `status` was fixed before this write and may be 0, so the failure is returned directly.
      return 1;
    }
  }
  return status;
}

}  // namespace zunk::batch
