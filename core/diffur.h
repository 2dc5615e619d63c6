// The right-hand side of the equations of motion.
//
// Written once for any record type: the record itself, which tests every value it stores, and its
// unchecked view (core/unchecked.h), on which the same formulas compute with plain doubles.
#pragma once

#include <cmath>

#include "core/checked.h"
#include "core/constants.h"
#include "core/experiment.h"

namespace zunk {

// The named copies of the positions and velocities in the state y.
template <typename Record, typename State>
void CopyPositionsAndVelocities(Record& e, const State& y) {
  e.X1 = y[sv::kX1];
  e.X2 = y[sv::kX2];
  e.Y1 = y[sv::kY1];
  e.Y2 = y[sv::kY2];
  e.VX1 = y[sv::kVX1];
  e.VX2 = y[sv::kVX2];
  e.VY1 = y[sv::kVY1];
  e.VY2 = y[sv::kVY2];
}

// For the state y and the evaluation time Tc: the named copies, the geometry of the pair,
// gravity, the Coulomb force, the shared contact deformation and force, and the derivative dydt.
// The state and its derivative are parameters, as an ODE library hands them to its right-hand
// side; the program's own step passes the record's y and dydt.
template <typename Record, typename State, typename Rate>
void Diffur1(Record& e, const State& y, Rate& dydt) {
  CopyPositionsAndVelocities(e, y);

  e.dX = e.X2 - e.X1;
  e.dY = e.Y2 - e.Y1;
  e.LR = std::sqrt(e.dX * e.dX + e.dY * e.dY);

  e.Fcj = 0;
  e.Fm = e.m1 * e.m2 * e.G / e.LR / e.LR;
  e.Fq = kCoulomb * e.q1 * e.q2 / e.LR / e.LR;

  // On one vertical line the angle of the line of centres is undefined: the last one stays. A
  // nearly vertical line gets a floor under dX so that dY/dX stays representable.
  if (e.dX != 0) {
    if (std::fabs(e.dX) < 0.0001 * e.D1) {
      e.dX = 0.0001 * Sgn(e.dX);
    }
    e.Alfa = std::atan(std::fabs(e.dY / e.dX));
  }

  if (e.LR <= e.LR0) {
    // The approach since the last contact step is shared so that both balls press with the same
    // force C·DRp + Ce·dDR, the rate taken over a whole step (StepStiffness, core/runge_kutta.h);
    // without a new approach the old shares stand.
    if (e.LR != e.LRc) {
      e.Kd1 = ((e.LRc - e.LR) * e.Ce2 + e.C2 * e.DR2p - e.C1 * e.DR1p) / (e.LRc - e.LR) /
              (e.Ce1 + e.Ce2);
      e.Kd2 = 1 - e.Kd1;
    }
    // The first evaluation of a step (Tc = T, the later ones at least dt/2 on) has no elapsed
    // time to take a rate over: it works with the deformations the previous step left.
    if (e.Tc >= e.T + 0.1 * e.dt) {
      e.dDR1 = (e.LRc - e.LR) * e.Kd1;
      e.dDR2 = (e.LRc - e.LR) * e.Kd2;
      e.DR1 = e.DR1p + e.dDR1;
      e.DR2 = e.DR2p + e.dDR2;
      e.VR1 = e.dDR1 / (e.Tc - e.T);
      e.VR2 = e.dDR2 / (e.Tc - e.T);
    }
    // The contact never pulls, even while a ball springing back is still deformed.
    e.F1 = e.C1 * e.DR1 + e.Kj1 * e.VR1;
    if (e.F1 < 0) {
      e.F1 = 0;
    }
    e.F2 = e.C2 * e.DR2 + e.Kj2 * e.VR2;
    if (e.F2 < 0) {
      e.F2 = 0;
    }
    e.Fcj = (e.F1 + e.F2) / 2;
  }

  e.F = e.Fcj - e.Fm + e.Fq;
  e.Fx = std::cos(e.Alfa) * e.F;
  if (e.dX < 0) {
    e.Fx = -e.Fx;
  }
  e.Fy = std::sin(e.Alfa) * e.F;
  if (e.dY < 0) {
    e.Fy = -e.Fy;
  }

  dydt[sv::kX1] = y[sv::kVX1];
  dydt[sv::kX2] = y[sv::kVX2];
  dydt[sv::kY1] = y[sv::kVY1];
  dydt[sv::kY2] = y[sv::kVY2];
  dydt[sv::kPhi1] = y[sv::kW1];
  dydt[sv::kPhi2] = y[sv::kW2];
  dydt[sv::kVX1] = (e.Fsx - e.Fx) / e.m1;
  dydt[sv::kVX2] = (e.Fx - e.Fsx) / e.m2;
  dydt[sv::kVY1] = (e.Fsy - e.Fy) / e.m1;
  dydt[sv::kVY2] = (e.Fy - e.Fsy) / e.m2;
  dydt[sv::kW1] = e.Fs * e.sgnW * e.R1 / e.J1;
  dydt[sv::kW2] = e.Fs * e.sgnW * e.R2 / e.J2;
}

// Diffur1 for the record's own state vector y, into its dydt.
template <typename Record>
void Diffur1(Record& e) {
  Diffur1(e, e.y, e.dydt);
}

}  // namespace zunk
