// The right-hand side of the equations of motion.
#pragma once

#include "core/experiment.h"

namespace zunk {

// The named copies of the positions and velocities: X1, X2, Y1, Y2 = y(1..4), VX1 … VY2 = y(7..10).
inline void CopyPositionsAndVelocities(Experiment& e) {
  e.X1 = e.y[1];
  e.X2 = e.y[2];
  e.Y1 = e.y[3];
  e.Y2 = e.y[4];
  e.VX1 = e.y[7];
  e.VX2 = e.y[8];
  e.VY1 = e.y[9];
  e.VY2 = e.y[10];
}

// For the state in y and the evaluation time Tc: the named copies, the geometry of the pair,
// gravity, the Coulomb force, the shared contact deformation and force, and dydt(1..12).
void Diffur1(Experiment& e);

}  // namespace zunk
