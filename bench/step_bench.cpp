#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "bench/benchmarks.h"
#include "bench/default_run.h"
#include "bench/odeint_step.h"
#include "bench/plain_step.h"
#include "core/fast_mechanics.h"

namespace zunk::bench {

namespace {

constexpr int kVerifiedSteps = 700;
// The floor runs the program's own formulas and must agree exactly; Boost.Odeint forms the stage
// states and times in its own order.
constexpr double kOdeintAgreement = 1e-12;

// A record that has just taken a step must have been in the regime the benchmark names.
bool InRegime(double LR, double LR0, Regime regime) {
  // Equality counts as contact, as in the step itself. LR is left by the step's last
  // right-hand-side evaluation, not recomputed from the combined state.
  return (LR <= LR0) == (regime == Regime::kContact);
}

// The mechanics as DoStep runs them: on plain doubles, every result vouched for by the exception
// flags.
void StepBenchmark(benchmark::State& state, Regime regime) {
  const auto run = StartDefault();
  Experiment& e = run->e;
  AdvanceTo(e, regime);
  // Holds only the kept fields and arrays; the inputs stay in e, so this record can't be stepped
  // itself.
  Experiment saved;
  RestoreState(saved, e);
  bool fast = true;
  for (auto _ : state) {
    RestoreState(e, saved);
    // The call stands left of && so that a step still runs after an earlier one has returned
    // false; one failure then marks the whole run.
    fast = FastMechanics(e, false) && fast;
    benchmark::ClobberMemory();
  }
  if (!fast) {
    state.SkipWithError("the flags sent a step to the checked route");
  } else if (!InRegime(e.LR, e.LR0, regime)) {
    state.SkipWithError("the step left its regime");
  }
}

// The floor and Boost.Odeint, on plain doubles from the same start state.
template <typename Step>
void PlainStepBenchmark(benchmark::State& state, Regime regime, Step step) {
  const auto run = StartDefault();
  AdvanceTo(run->e, regime);
  PlainExperiment p = ToPlain(run->e);
  PlainExperiment saved = p;
  for (auto _ : state) {
    // The saved state is opaque to the compiler, so that no part of the step is hoisted.
    benchmark::DoNotOptimize(saved);
    RestoreState(p, saved);
    step(p);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  // Testing the last step is enough, since every iteration starts from the same saved state.
  if (!InRegime(p.LR, p.LR0, regime)) {
    state.SkipWithError("the step left its regime");
  }
}

void LimitStepBenchmark(benchmark::State& state, Regime regime) {
  PlainStepBenchmark(state, regime, [](PlainExperiment& p) { PlainStep(p, false); });
}

void OdeintStepBenchmark(benchmark::State& state, Regime regime) {
  // Lives outside the timed loop and is captured by reference, so one stepper serves all
  // iterations.
  OdeintStep step;
  PlainStepBenchmark(state, regime, [&step](PlainExperiment& p) { step(p, false); });
}

struct Positions {
  double X1, X2, Y1, Y2;
};

double RelativeDeviation(const Positions& a, const Positions& b) {
  double worst = 0;
  for (const auto& [x, y] : {std::pair{a.X1, b.X1}, std::pair{a.X2, b.X2}, std::pair{a.Y1, b.Y1},
                             std::pair{a.Y2, b.Y2}}) {
    // Dividing by the larger magnitude makes the result symmetric; two zeros count as equal
    // instead of giving 0/0.
    const double scale = std::max(std::fabs(x), std::fabs(y));
    worst = std::max(worst, scale == 0 ? 0 : std::fabs(x - y) / scale);
  }
  return worst;
}

}  // namespace

void RegisterStepBenchmarks() {
  for (const auto& [name, regime] :
       {std::pair{"apart", Regime::kApart}, std::pair{"contact", Regime::kContact}}) {
    const std::string suffix = std::string("/") + name;
    benchmark::RegisterBenchmark(("step" + suffix).c_str(), StepBenchmark, regime);
    benchmark::RegisterBenchmark(("limit" + suffix).c_str(), LimitStepBenchmark, regime);
    benchmark::RegisterBenchmark(("odeint" + suffix).c_str(), OdeintStepBenchmark, regime);
  }
}

bool VariantsAgree() {
  const auto run = StartDefault();
  Experiment& e = run->e;
  PlainExperiment limit = ToPlain(e);
  PlainExperiment odeint = limit;
  OdeintStep odeintStep;
  int contactSteps = 0;
  for (int s = 0; s < kVerifiedSteps; ++s) {
    ProgramStep(e);
    contactSteps += InContact(e) ? 1 : 0;
    PlainStep(limit, false);
    limit.T = limit.T + limit.dt;
    odeintStep(odeint, false);
    odeint.T = odeint.T + odeint.dt;
  }
  const Positions checked{e.X1, e.X2, e.Y1, e.Y2};
  const double toLimit = RelativeDeviation(checked, {limit.X1, limit.X2, limit.Y1, limit.Y2});
  const double toOdeint = RelativeDeviation(checked, {odeint.X1, odeint.X2, odeint.Y1, odeint.Y2});
  std::printf(
      "Verification: %d steps of the default experiment (%d in contact), positions X1 %.17g "
      "X2 %.17g Y1 %.17g Y2 %.17g;\n  largest relative deviation of limit %.3g, of odeint %.3g "
      "(allowed 0 and %.0e)\n",
      kVerifiedSteps, contactSteps, checked.X1, checked.X2, checked.Y1, checked.Y2, toLimit,
      toOdeint, kOdeintAgreement);
  return contactSteps > 0 && toLimit == 0 && toOdeint <= kOdeintAgreement;
}

}  // namespace zunk::bench
