// zunk2-long-run: a headless run of a million steps (or as many as the command line says) with
// the picture, graph, readout and record cycles all active, as the window runs for hours at one
// step per tick. Prints the resident set, the heap in use and the open files after Start, after a
// warm-up and along the run. The trajectory buffers are allocated once by Start and a step
// allocates only texts, so all three must stay flat; exit status 1 when the heap grew or the run
// stopped.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace {

// Growth of the heap in use that still counts as flat: texts of different lengths, one more
// character of a readout here and there.
constexpr long long kFlatHeapBytes = 64 * 1024;

struct Usage {
  long long residentKiB;
  long long heapBytes;
  long long openFiles;
};

Usage Measure() {
  Usage u{0, 0, 0};
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long long size = 0, resident = 0;
    if (std::fscanf(statm, "%lld %lld", &size, &resident) == 2) {
      u.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
    std::fclose(statm);
  }
  const struct mallinfo2 heap = mallinfo2();
  u.heapBytes = static_cast<long long>(heap.uordblks + heap.hblkhd);
  for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++u.openFiles;
  }
  return u;
}

void Print(const char* when, long long step, const Usage& u) {
  std::printf("%-6s step %9lld   resident %8lld KiB   heap in use %10lld B   open files %lld\n",
              when, step, u.residentKiB, u.heapBytes, u.openFiles);
}

}  // namespace

int main(int argc, char** argv) {
  const long long steps = argc > 1 ? std::atoll(argv[1]) : 1'000'000;
  if (steps < 1) {
    std::fprintf(stderr, "usage: zunk2-long-run [steps]\n");
    return 2;
  }
  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  zunk::Experiment e;
  zunk::HeadlessWindow w;
  zunk::LoadForm(e, w);
  // The default impact, placed 125 s after the start: 10^6 steps of 0.0005 s cover the approach,
  // the impact and the flight apart. A redraw every 100 steps stores 10^4 points of the 10200 the
  // buffer holds, and each redraw plots the whole trail again.
  w.SetText(16, zunk::RealText(125));
  w.SetText(56, "100");
  w.check2 = true;  // a record every 10 steps, each with its own open, write and close
  const std::string records = "/dev/null";

  zunk::StartExperiment(e, w);
  if (!w.TimerEnabled()) {
    std::fprintf(stderr, "zunk2-long-run: Start failed: %s\n", w.messages.front().c_str());
    return 1;
  }
  std::printf("iTrackMax %d, NPic %d, NGraph %d, NFile %d, records to %s\n",
              static_cast<int>(e.iTrackMax), static_cast<int>(e.NPic), static_cast<int>(e.NGraph),
              static_cast<int>(e.NFile), records.c_str());
  Print("Start", 0, Measure());
  // A warm-up in which every cycle runs at least once, so that each text has had its buffer and
  // each piece of code its first page.
  constexpr long long kWarmUp = 1000;
  for (long long step = 1; step <= kWarmUp && step < steps; ++step) {
    zunk::DoStep(e, w, records);
  }
  const Usage first = Measure();
  Print("warm", kWarmUp, first);

  const auto begin = std::chrono::steady_clock::now();
  Usage last = first;
  for (long long step = kWarmUp + 1; step <= steps; ++step) {
    zunk::DoStep(e, w, records);
    if (!w.TimerEnabled()) {
      std::fprintf(stderr, "zunk2-long-run: the run stopped in step %lld: %s\n", step,
                   w.messages.empty() ? "" : w.messages.back().c_str());
      return 1;
    }
    if (step % (steps / 10 > 0 ? steps / 10 : 1) == 0 || step == steps) {
      last = Measure();
      Print(step == steps ? "end" : "", step, last);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%lld steps in %.1f s (%.2f us per step), T = %s s, %d trail points, %zu messages\n",
              steps, seconds, seconds / static_cast<double>(steps) * 1e6,
              zunk::RealText(e.T).c_str(), static_cast<int>(e.iTrack), w.messages.size());
  std::printf("growth: resident %+lld KiB, heap in use %+lld B, open files %+lld\n",
              last.residentKiB - first.residentKiB, last.heapBytes - first.heapBytes,
              last.openFiles - first.openFiles);
  const bool flat =
      last.heapBytes - first.heapBytes <= kFlatHeapBytes && last.openFiles == first.openFiles;
  std::printf("%s\n", flat ? "flat" : "NOT FLAT");
  return flat ? 0 : 1;
}
