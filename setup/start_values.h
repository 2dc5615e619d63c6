// What Start and Reverse both work out afresh for the point from which the motion begins.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// The per-step contact values and the energy accounts, each to 0; the question on Eq unasked.
void ClearAccounts(Experiment& e);

// What a Lorentz mass becomes at or beyond the speed of light, where it has no value.
enum class AtLightSpeed {
  kFail,      // stored as it is computed, and so refused: Start reports the panel's error
  kRestMass,  // the rest mass: Reverse carries on, and the next step stops at the same speed
};

// The values from which the motion begins, at the speeds V1, V2: LR0, LRc, R10, R20 of the
// undeformed balls; the masses m1, m2, with Check1 the Lorentz masses, shown; J1, J2, E0 (shown)
// and KD0 (shown) of those masses; dX, dY and the line of centres' default angle Alfa = π/2.
void StartValues(Experiment& e, Window& w, AtLightSpeed atLightSpeed);

}  // namespace zunk
