#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/default_run.h"
#include "view/raster_surface.h"
#include "view/trajectory.h"

namespace zunk::bench {

namespace {

// The zoom of the form maximised on a 3840×2160 screen.
constexpr double kZoom = 3.8;
// The default experiment's redraws at NPic = 10 through its impact, before its buffer fills.
constexpr int kRedraws = 90;
constexpr int kStepsPerRedraw = 10;
// Trail points before the picture starts its trail again: a re-plot once in so many redraws.
constexpr int kTrailPoints = 30000;

// What a redraw reads of the run.
struct Shown {
  double X1, Y1, X2, Y2, VX1, VY1, VX2, VY2;
};

// More memory than the caches hold, written over between cold redraws.
constexpr std::size_t kEvictedBytes = 64 << 20;
constexpr std::size_t kCacheLine = 64;

// One trajectory redraw of the default experiment on Picture1 as the window shows it at zoom 3.8:
// the balls and arrows where the run had them at each tenth step, over and over, on a trail that
// keeps growing. Cold, the caches are filled with other things before each (untimed), as the rest
// of a tick of the window does: the picture's rows then come from memory.
void RedrawBenchmark(benchmark::State& state, bool cold) {
  std::vector<char> evicted(cold ? kEvictedBytes : 0);
  const auto run = StartDefault();
  Experiment& e = run->e;
  const int first = e.iTrack;
  std::vector<Shown> shown;
  for (int r = 0; r < kRedraws; ++r) {
    for (int s = 0; s < kStepsPerRedraw; ++s) {
      ProgramStep(e);
    }
    shown.push_back({e.X1, e.Y1, e.X2, e.Y2, e.VX1, e.VY1, e.VX2, e.VY2});
  }
  // Room for a long trail, its points before the run's first kept.
  for (Buffer* b : {&e.TrX1, &e.TrY1, &e.TrX2, &e.TrY2}) {
    Buffer longer;
    longer.Allocate(first + kTrailPoints + 1);
    for (int k = 0; k <= first; ++k) {
      longer[k] = (*b)[k];
    }
    *b = std::move(longer);
  }
  RasterSurface picture(static_cast<int>(std::lround(kPicture1Width * kZoom)),
                        static_cast<int>(std::lround(kPicture1Height * kZoom)), kWindowBackground,
                        kZoom);
  DrawFieldGrid(e, picture);
  size_t next = 0;
  for (auto _ : state) {
    const Shown& s = shown[next];
    next = (next + 1) % shown.size();
    e.X1 = s.X1;
    e.Y1 = s.Y1;
    e.X2 = s.X2;
    e.Y2 = s.Y2;
    e.VX1 = s.VX1;
    e.VY1 = s.VY1;
    e.VX2 = s.VX2;
    e.VY2 = s.VY2;
    if (e.iTrack == first + kTrailPoints) {
      e.iTrack = first;
    }
    if (cold) {
      state.PauseTiming();
      for (std::size_t k = 0; k < evicted.size(); k += kCacheLine) {
        ++evicted[k];
      }
      benchmark::DoNotOptimize(evicted.data());
      state.ResumeTiming();
    }
    DrawTrajectory(e, picture);
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterRedrawBenchmarks() {
  benchmark::RegisterBenchmark("redraw/zoom3.8", RedrawBenchmark, false);
  benchmark::RegisterBenchmark("redraw/zoom3.8/cold", RedrawBenchmark, true);
}

}  // namespace zunk::bench
