// The right-hand side of the equations of motion.
#pragma once

#include "core/experiment.h"

namespace zunk {

// For the state in y and the evaluation time Tc: the named copies, the geometry of the pair,
// gravity, the Coulomb force, the shared contact deformation and force, and dydt(1..12).
void Diffur1(Experiment& e);

}  // namespace zunk
