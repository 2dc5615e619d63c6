// The default experiment as the window runs it, for the benchmarks: loaded, started and advanced
// to the state a benchmark starts from.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/experiment.h"
#include "view/headless_window.h"

namespace zunk::bench {

// The two regimes of a step: the balls apart, and in contact.
enum class Regime { kApart, kContact };

struct DefaultRun {
  Experiment e;
  HeadlessWindow w;
};

// Loads the window, applies the text settings (field, text) and presses Start; the timer must
// run afterwards, or this throws.
std::unique_ptr<DefaultRun> StartDefault(
    const std::vector<std::pair<int, std::string>>& texts = {});

// The solution step as DoStep takes it, without its outputs, and the time advance of a completed
// step.
void ProgramStep(Experiment& e);

// Advances a started default experiment to a state whose next step is in the given regime: the
// start itself (apart), or after 100 steps of contact (contact).
void AdvanceTo(Experiment& e, Regime regime);

// True when the step just taken found the balls in contact.
inline bool InContact(const Experiment& e) {
  return e.LR <= e.LR0;
}

}  // namespace zunk::bench
