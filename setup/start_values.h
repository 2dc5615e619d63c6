// What Start and Reverse both work out afresh for the point from which the motion begins.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// The per-step contact values and the energy accounts, each to 0; the question on Eq unasked.
void ClearAccounts(Experiment& e);

// LR0, LRc, R10, R20 of the undeformed balls.
void ContactGeometry(Experiment& e);

// Shows m1 and m2; then J1, J2, E0 (shown) and KD0 (shown) of the masses in use.
void InertiaEnergyMomentum(Experiment& e, Window& w);

}  // namespace zunk
