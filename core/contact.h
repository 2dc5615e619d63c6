// What the integration does not settle: the dry friction in the contact spot, the spins' sense,
// the slip with its static zone, the dissipated energies and contact memories (first half); the
// speeds, Lorentz masses, moments of inertia and the work of the central forces (second half).
#pragma once

#include "core/experiment.h"

namespace zunk {

// The friction reset and, while the balls touch, the friction of the next step, Es, Ej, the
// radii and the contact memories, ending with LRc = LR. Runs in the solution-error region.
void ContactFriction(Experiment& e);

// V1, V2; with `lorentz` the masses and moments of inertia of the moving balls; Em, Eq;
// AlfaLast = Alfa and LRp = LR. Runs in the light-speed region.
void MassesAndEnergy(Experiment& e, bool lorentz);

}  // namespace zunk
