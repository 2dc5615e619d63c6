// What the integration does not settle: the dry friction in the contact spot, the spins' sense,
// the slip with its static zone, the dissipated energies and contact memories (first half); the
// speeds, Lorentz masses, moments of inertia and the work of the central forces (second half).
//
// Written once for any record type: the record itself, which tests every value it stores, and its
// unchecked view (core/unchecked.h), on which the same formulas compute with plain doubles.
#pragma once

#include <cmath>

#include "core/checked.h"
#include "core/lorentz.h"

namespace zunk {

// The friction reset and, while the balls touch, the friction of the next step, Es, Ej, the
// radii and the contact memories, ending with LRc = LR. Runs in the solution-error region.
template <typename Record>
void ContactFriction(Record& e) {
  e.Fs = 0;
  e.Fsx = 0;
  e.Fsy = 0;
  if (e.LR > e.LR0) {
    return;
  }

  e.Vty = (e.VY2 - e.VY1) * std::cos(e.Alfa);
  e.Vtx = (e.VX2 - e.VX1) * std::sin(e.Alfa);
  // Where ball 2 lies around ball 1 decides how the two tangential parts combine and which way
  // the friction turns the balls; a tie counts as above, and as left.
  if (e.Y1 <= e.Y2) {
    if (e.X2 <= e.X1) {
      e.sgnW = Sgn(e.VY1 - e.VY2 + e.VX1 - e.VX2);
      e.Vc = e.Vty + e.Vtx;
    } else {
      e.sgnW = Sgn(e.VY2 - e.VY1 + e.VX1 - e.VX2);
      e.Vc = e.Vty - e.Vtx;
    }
  } else {
    if (e.X2 <= e.X1) {
      e.sgnW = Sgn(e.VY1 - e.VY2 + e.VX2 - e.VX1);
      e.Vc = e.Vty - e.Vtx;
    } else {
      e.sgnW = Sgn(e.VY2 - e.VY1 + e.VX2 - e.VX1);
      e.Vc = e.Vty + e.Vtx;
    }
  }

  e.Vr1 = e.R1 * e.w1;
  e.Vr2 = e.R2 * e.w2;
  e.Vs = std::fabs(e.Vc) - e.sgnW * e.Vr1 - e.sgnW * e.Vr2;
  e.Fs = e.F * e.Ks * Sgn(e.Vs);

  // Sliding friction sets in only after 0.0001 m of slip in one direction; a reversal of the
  // slip starts the count again.
  if (Sgn(e.Vs) == Sgn(e.VsLast)) {
    e.Ss = e.Vs * e.dt + e.Ss;
  } else {
    e.Ss = 0;
  }
  if (std::fabs(e.Ss) < 0.0001) {
    e.Fs = 0;
  }

  // The friction pushes the centres only while the line of centres turns.
  e.dAlfa = e.AlfaLast - e.Alfa;
  e.Fsx = std::sin(e.Alfa) * e.Fs * Sgn(e.X2 - e.X1) * Sgn(e.dAlfa);
  e.Fsy = std::cos(e.Alfa) * e.Fs * Sgn(e.Y1 - e.Y2) * Sgn(e.dAlfa);

  e.Es = std::fabs(e.Vs * e.Fs) * e.dt + e.Es;
  e.Ej = (e.Kj1 * e.VR1 * e.VR1 + e.Kj2 * e.VR2 * e.VR2) * e.dt + e.Ej;

  e.R1 = e.R10 - e.DR1;
  e.R2 = e.R20 - e.DR2;
  e.VsLast = e.Vs;
  e.DR1p = e.DR1;
  e.DR2p = e.DR2;
  e.LRc = e.LR;
}

// V1, V2; with `lorentz` the masses and moments of inertia of the moving balls; Em, Eq;
// AlfaLast = Alfa and LRp = LR. Runs in the light-speed region.
template <typename Record>
void MassesAndEnergy(Record& e, bool lorentz) {
  e.V1 = std::sqrt(e.VX1 * e.VX1 + e.VY1 * e.VY1);
  e.V2 = std::sqrt(e.VX2 * e.VX2 + e.VY2 * e.VY2);
  // At or beyond the speed of light the mass is not finite, and the store refuses it.
  if (lorentz) {
    e.m1 = LorentzMass(e.m10, e.V1, e.Vsv);
    e.m2 = LorentzMass(e.m20, e.V2, e.Vsv);
    e.J1 = 2 * e.m1 * e.R10 * e.R10 / 5;
    e.J2 = 2 * e.m2 * e.R20 * e.R20 / 5;
  }
  e.Em = e.Em - (e.LRp - e.LR) * e.Fm;
  e.Eq = (e.LRp - e.LR) * e.Fq + e.Eq;
  e.AlfaLast = e.Alfa;
  e.LRp = e.LR;
}

}  // namespace zunk
