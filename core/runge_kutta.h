// The integration stage of a solution step: classical fourth-order Runge–Kutta.
#pragma once

#include "core/experiment.h"

namespace zunk {

// Advances y by dt with four evaluations of Diffur1 (at T, T + dt/2 twice, T + dt) and copies
// the new positions, velocities and spins into their named fields. T is not changed.
void RungeKuttaStep(Experiment& e);

}  // namespace zunk
