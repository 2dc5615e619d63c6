#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/benchmarks.h"
#include "bench/default_run.h"
#include "run/dostep.h"
#include "run/history.h"
#include "run/timeline.h"
#include "setup/start.h"

namespace zunk::bench {

namespace {

// The default experiment with T0 = 125 s and NPic = 100, as far as 10^6 steps.
constexpr long long kLongRun = 1'000'000;
const std::vector<std::pair<int, std::string>> kLong = {{16, "125"}, {56, "100"}};

// The steps from a Start that either way times, the same for both.
constexpr long long kPaceSteps = 200'000;

// Steps of that run without a timeline and with one: what its checkpoints cost. The window keeps
// its history and its timeline from one Start to the next, and so does each way here: every
// repetition is a Start in the same window, in the memory that an untimed first run took.
void PaceBenchmark(benchmark::State& state, bool timeline) {
  struct Window {
    std::unique_ptr<DefaultRun> run = StartDefault(kLong);
    History history;
    Timeline t{run->e, run->w, &history};
    bool timeline;

    bool Start() {
      if (!StartExperiment(run->e, run->w)) {
        return false;
      }
      history.Restart();
      t.Begin();
      return true;
    }
    void Step() {
      if (timeline) {
        t.Step("/dev/null");
      } else {
        DoStep(run->e, run->w, "/dev/null", &history);
      }
    }
    explicit Window(bool withTimeline) : timeline(withTimeline) {
      for (long long s = 0; s < kPaceSteps; ++s) {
        Step();
      }
    }
    Window(const Window&) = delete;  // the timeline points at the history
  };
  static Window windows[] = {Window(false), Window(true)};
  Window& w = windows[timeline ? 1 : 0];
  if (!w.Start()) {
    state.SkipWithError("the run did not start");
    return;
  }
  long long steps = 0;
  for (auto _ : state) {
    w.Step();
    if (++steps == kLongRun) {
      state.SkipWithError("the run is over");
      break;
    }
  }
}

// One step back to a random state of the run of 10^6 steps.
void StepBackBenchmark(benchmark::State& state) {
  const auto run = StartDefault(kLong);
  History history;
  Timeline t(run->e, run->w, &history);
  t.Begin();
  for (long long s = 0; s < kLongRun && run->w.timerEnabled; ++s) {
    t.Step("/dev/null");
  }
  if (t.Newest() < kLongRun) {
    state.SkipWithError("the run stopped");
    return;
  }
  std::mt19937_64 random(1);
  for (auto _ : state) {
    state.PauseTiming();
    t.GoTo(std::uniform_int_distribution<long long>(1, kLongRun)(random));
    state.ResumeTiming();
    t.StepBack();
  }
}

}  // namespace

void RegisterTimelineBenchmarks() {
  benchmark::RegisterBenchmark("plain/pace", PaceBenchmark, false)->Iterations(kPaceSteps);
  benchmark::RegisterBenchmark("timeline/pace", PaceBenchmark, true)->Iterations(kPaceSteps);
  benchmark::RegisterBenchmark("timeline/step-back", StepBackBenchmark)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20)
      ->Repetitions(1);
}

}  // namespace zunk::bench
