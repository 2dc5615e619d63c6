/*
 * Prepares the state a benchmark measures from: StartDefault returns an experiment already
 * started, and AdvanceTo repeats ProgramStep on it until contact has lasted long enough; both
 * throw when that state is not reached.
 */
#include "bench/default_run.h"

#include <stdexcept>

#include "core/contact.h"
#include "core/fast_mechanics.h"
#include "core/runge_kutta.h"
#include "setup/panel.h"
#include "setup/start.h"

namespace zunk::bench {

namespace {

constexpr int kContactStepsBefore = 100;
constexpr int kMaxSteps = 10000;

}  // namespace

std::unique_ptr<DefaultRun> StartDefault(const std::vector<std::pair<int, std::string>>& texts) {
  auto run = std::make_unique<DefaultRun>();
  LoadForm(run->e, run->w);
  for (const auto& [field, text] : texts) {
    run->w.SetText(field, text);
  }
  StartExperiment(run->e, run->w);
  if (!run->w.timerEnabled || !run->w.messages.empty()) {
    throw std::runtime_error("the default experiment did not start");
  }
  return run;
}

void ProgramStep(Experiment& e) {
  // False means that the fast path has not done this step, so the three separate routines do it
  // instead.
  if (!FastMechanics(e, false)) {
    RungeKuttaStep(e);
    ContactFriction(e);
    MassesAndEnergy(e, false);
  }
  e.T = e.T + e.dt;
}

void AdvanceTo(Experiment& e, Regime regime) {
  if (regime == Regime::kApart) {
    return;
  }
  int contactSteps = 0;
  for (int s = 0; s < kMaxSteps && contactSteps < kContactStepsBefore; ++s) {
    ProgramStep(e);
    // One step apart sets the count back to 0, so the 100 contact steps must be consecutive;
    // kMaxSteps bounds the search.
    contactSteps = InContact(e) ? contactSteps + 1 : 0;
  }
  if (contactSteps < kContactStepsBefore) {
    throw std::runtime_error("the balls of the default experiment never stayed in contact");
  }
}

}  // namespace zunk::bench
