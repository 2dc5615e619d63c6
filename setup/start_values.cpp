#include "setup/start_values.h"

#include <cmath>

#include "core/constants.h"
#include "core/lorentz.h"
#include "core/numtext.h"
#include "view/fields.h"

namespace zunk {

void ClearAccounts(Experiment& e) {
  e.Fs = 0;
  e.Fsx = 0;
  e.Fsy = 0;
  e.VsLast = 0;
  e.VR1 = 0;
  e.VR2 = 0;
  e.w1 = 0;
  e.w2 = 0;
  e.DR1p = 0;
  e.DR2p = 0;
  e.Es = 0;
  e.Ej = 0;
  e.Em = 0;
  e.Eq = 0;
  e.EqLast = 0;
  e.answer = 0;
  e.Fq0 = 0;
}

namespace {

// LR0, LRc, R10, R20 of the undeformed balls.
void ContactGeometry(Experiment& e) {
  e.LR0 = (e.D1 + e.D2) / 2;
  e.LRc = e.LR0;
  e.R10 = e.D1 / 2;
  e.R20 = e.D2 / 2;
}

// Shows m1 and m2; then J1, J2, E0 (shown) and KD0 (shown) of the masses in use.
void InertiaEnergyMomentum(Experiment& e, Window& w) {
  w.SetText(kShownM1, RealText(e.m1));
  w.SetText(kShownM2, RealText(e.m2));
  // Solid sphere, 2/5·m·R²: mass 5 and radius 1 give 2.
  e.J1 = 2 * e.m1 * e.R10 * e.R10 / 5;
  e.J2 = 2 * e.m2 * e.R20 * e.R20 / 5;
  e.E0 = (e.m1 * e.V1 * e.V1 + e.m2 * e.V2 * e.V2) / 2;
  w.SetText(kShownE0, RealText(e.E0));
  const double px = e.m1 * e.VX1 + e.m2 * e.VX2;
  const double py = e.m1 * e.VY1 + e.m2 * e.VY2;
  e.KD0 = std::sqrt(px * px + py * py);
  w.SetText(kShownKD0, RealText(e.KD0));
}

// The Lorentz mass of a ball; by the policy, its rest mass where the factor leaves none.
double MassInUse(double restMass, double speed, double lightSpeed, AtLightSpeed atLightSpeed) {
  if (atLightSpeed == AtLightSpeed::kRestMass && !(LorentzFactor(speed, lightSpeed) > 0)) {
    return restMass;
  }
  return LorentzMass(restMass, speed, lightSpeed);
}

}  // namespace

void StartValues(Experiment& e, Window& w, AtLightSpeed atLightSpeed) {
  ContactGeometry(e);
  e.m1 = e.m10;
  e.m2 = e.m20;
  if (w.Check1()) {
    e.m1 = MassInUse(e.m10, e.V1, e.Vsv, atLightSpeed);
    e.m2 = MassInUse(e.m20, e.V2, e.Vsv, atLightSpeed);
  }
  InertiaEnergyMomentum(e, w);
  e.dX = e.X2 - e.X1;
  e.dY = e.Y2 - e.Y1;
  e.Alfa = kPi / 2;
}

}  // namespace zunk
