#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/benchmarks.h"
#include "bench/default_run.h"
#include "bench/plain_step.h"
#include "run/dostep.h"
#include "view/graph.h"
#include "view/picture_boxes.h"
#include "view/raster_surface.h"
#include "view/trajectory.h"

namespace zunk::bench {

namespace {

// Steps of one stretch of a run before it starts again from the start state: short enough that
// the default trajectory buffer never fills, long enough to pass through the impact.
constexpr int kStretch = 900;
constexpr int kTrailPoints = 32767;

// Everything that one step of DoStep leaves for the next.
void RestoreRun(Experiment& to, const Experiment& from) {
  RestoreState(to, from);
  // DoStep, not the mechanics, moves the time on.
  to.T = from.T;
  to.nPic = from.nPic;
  to.nGraph = from.nGraph;
  to.nFile = from.nFile;
  to.iTrack = from.iTrack;
  to.EqLast = from.EqLast;
  to.answer = from.answer;
  to.VX1old = from.VX1old;
  to.VY1old = from.VY1old;
  to.VX2old = from.VX2old;
  to.VY2old = from.VY2old;
}

// Steps of the default experiment from its start, run in stretches of kStretch steps; every
// stretch starts again from the start state. `cycles` is the text of NPic and NGraph, or empty
// for the default ones.
void DoStepBenchmark(benchmark::State& state, const std::string& cycles) {
  const auto run = cycles.empty() ? StartDefault() : StartDefault({{56, cycles}, {55, cycles}});
  Experiment& e = run->e;
  HeadlessWindow& w = run->w;
  Experiment start;
  RestoreRun(start, e);
  const std::string recordFile = "/dev/null";
  int steps = 0;
  for (auto _ : state) {
    DoStep(e, w, recordFile);
    if (++steps == kStretch) {
      RestoreRun(e, start);
      steps = 0;
    }
  }
  if (!w.timerEnabled || !w.messages.empty()) {
    state.SkipWithError("the run stopped");
  }
}

// Trail points 0..last on two spirals filling the picture, like long trails of two balls orbiting
// each other.
void Spirals(Experiment& e, int last) {
  for (int k = 0; k <= last; ++k) {
    const double t = 0.01 * k;
    const double r = 4.5 * k / last;
    e.TrX1[k] = r * std::cos(t);
    e.TrY1[k] = r * std::sin(t);
    e.TrX2[k] = -r * std::cos(t);
    e.TrY2[k] = -r * std::sin(t);
  }
}

// One redraw that re-plots a trail of 32767 points, the most the int16 index can reach.
void TrailBenchmark(benchmark::State& state) {
  // A time to the impact long enough for a buffer of more than 32767 points.
  const auto run = StartDefault({{16, "41"}});
  Experiment& e = run->e;
  if (e.iTrackMax < kTrailPoints) {
    state.SkipWithError("the trajectory buffer is too short");
    return;
  }
  Spirals(e, kTrailPoints - 1);
  for (auto _ : state) {
    e.iTrack = kTrailPoints - 1;
    DrawTrajectory(e, run->w.picture1);
    benchmark::ClobberMemory();
  }
}

// The legend drawn again over the graph, as the window does at every refresh of a run while it
// is on, on a graph of the zoom's size.
void LegendBenchmark(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  RasterSurface graph(kPicture2Width * zoom, kPicture2Height * zoom, Rgb{255, 255, 255}, zoom);
  DrawGraphGrid(graph);
  for (auto _ : state) {
    DrawGraphLegend(graph);
    benchmark::ClobberMemory();
  }
}

// Steps at NPic = 10 with a trail of `points` already on the picture: the cost of a redraw must not
// grow with it. Every stretch of kTrailStretch steps starts again from the same state, the picture
// with its trail included, so that no redraw but the first, untimed, plots the trail whole.
void TrailStepBenchmark(benchmark::State& state, int points) {
  constexpr int kTrailStretch = 3000;
  const auto run = StartDefault({{16, "41"}, {56, "10"}});
  Experiment& e = run->e;
  if (e.iTrackMax < points + kTrailStretch / 10 + 2) {
    state.SkipWithError("the trajectory buffer is too short");
    return;
  }
  // Without a trail the buffer keeps the start's point alone, as Start left it.
  if (points > 0) {
    Spirals(e, points);
  }
  e.iTrack = points;
  DoStep(e, run->w, "/dev/null");
  Experiment start;
  RestoreRun(start, e);
  const RasterSurface picture = run->w.picture1;
  int steps = 0;
  for (auto _ : state) {
    DoStep(e, run->w, "/dev/null");
    if (++steps == kTrailStretch) {
      RestoreRun(e, start);
      run->w.picture1 = picture;
      steps = 0;
    }
  }
  if (!run->w.timerEnabled || !run->w.messages.empty()) {
    state.SkipWithError("the run stopped");
  }
}

}  // namespace

void RegisterOutputBenchmarks() {
  benchmark::RegisterBenchmark("empty-trail/npic10", TrailStepBenchmark, 0);
  benchmark::RegisterBenchmark("full-trail/npic10", TrailStepBenchmark, 32000);
  benchmark::RegisterBenchmark("dostep/default", DoStepBenchmark, std::string());
  benchmark::RegisterBenchmark("dostep/quiet", DoStepBenchmark, std::string("1000"));
  benchmark::RegisterBenchmark("trail/32767", TrailBenchmark)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("legend", LegendBenchmark)
      ->Arg(1)
      ->Arg(8)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace zunk::bench
