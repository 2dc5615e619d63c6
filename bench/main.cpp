// zunk2-bench: the solution step of Zunk2 against the floor of plain doubles and against
// Boost.Odeint, the whole step with its outputs, and the trail redraw. The three ways of stepping
// are checked to compute the same thing before anything is timed; the ratios come last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/benchmarks.h"

namespace {

// Twenty repetitions of each benchmark in random order, so that a slow spell of the machine spreads
// over all of them, and their medians, unless the command line says otherwise.
constexpr const char* kDefaultFlags[] = {"--benchmark_repetitions=20", "--benchmark_min_time=0.2",
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_display_aggregates_only=true"};

// The console table, and the median time of every benchmark in nanoseconds.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        continue;
      }
      const double ns =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      // As registered, without the iteration count or repetitions that a fixed run adds.
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
          medians_[name] = ns;
        }
      } else {
        samples_[name].push_back(ns);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median in nanoseconds, or a negative value when the benchmark did not run.
  double Median(const std::string& name) const {
    if (const auto m = medians_.find(name); m != medians_.end()) {
      return m->second;
    }
    const auto s = samples_.find(name);
    if (s == samples_.end() || s->second.empty()) {
      return -1;
    }
    std::vector<double> v = s->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> samples_;
};

void PrintRatio(const MedianReporter& r, const std::string& a, const std::string& b,
                const std::string& regime, double target) {
  const double x = r.Median(a + "/" + regime), y = r.Median(b + "/" + regime);
  if (x < 0 || y < 0) {
    return;
  }
  const double ratio = x / y;
  std::printf("ratio %-12s %-8s %6.3f   (target <= %.2f: %s)\n", (a + "/" + b).c_str(),
              regime.c_str(), ratio, target, ratio <= target ? "met" : "MISSED");
}

void PrintTime(const MedianReporter& r, const std::string& name, double targetNs) {
  const double ns = r.Median(name);
  if (ns < 0) {
    return;
  }
  std::printf("time  %-21s %9.3f us (target <= %g us: %s)\n", name.c_str(), ns / 1e3,
              targetNs / 1e3, ns <= targetNs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args{argv[0]};
  for (const char* flag : kDefaultFlags) {
    args.push_back(const_cast<char*>(flag));
  }
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 2;
  }

  if (!zunk::bench::VariantsAgree()) {
    std::fprintf(stderr, "zunk2-bench: the three ways of stepping disagree; nothing is timed\n");
    return 1;
  }
  std::fflush(stdout);

  zunk::bench::RegisterStepBenchmarks();
  zunk::bench::RegisterOutputBenchmarks();
  zunk::bench::RegisterTimelineBenchmarks();
  zunk::bench::RegisterRedrawBenchmarks();
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nMedians, ratios first:\n");
  for (const char* regime : {"apart", "contact"}) {
    PrintRatio(reporter, "step", "limit", regime, 1.10);
    PrintRatio(reporter, "step", "odeint", regime, 1.00);
  }
  PrintRatio(reporter, "full-trail", "empty-trail", "npic10", 1.5);
  PrintTime(reporter, "dostep/default", 5000);
  PrintTime(reporter, "dostep/quiet", 5000);
  PrintTime(reporter, "trail/32767", 1e6);
  PrintRatio(reporter, "timeline", "plain", "pace", 1.05);
  PrintTime(reporter, "timeline/step-back", 30e6);
  return 0;
}
