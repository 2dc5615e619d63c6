#include "view/readouts.h"

#include <cmath>

#include "core/checked.h"
#include "core/numtext.h"

namespace zunk {

namespace {

// Degrees cut to 0.001 (π as 3.14159), formed from the left.
double TruncatedDegrees(double radians) {
  return std::trunc(1000 * radians * 180 / kPi) / 1000;
}

}  // namespace

void UpdateReadouts(Experiment& e, Window& w) {
  // The directions are folded into 0..90 degrees; a ball moving along Y shows 0, not 90.
  e.Angle1 = 0;
  e.Angle2 = 0;
  if (e.VX1 != 0) {
    e.Angle1 = TruncatedDegrees(std::atan(std::fabs(e.VY1 / e.VX1)));
  }
  if (e.VX2 != 0) {
    e.Angle2 = TruncatedDegrees(std::atan(std::fabs(e.VY2 / e.VX2)));
  }
  e.Alfa12 = TruncatedDegrees(e.Alfa);
  e.Ev = (e.m1 * e.V1 * e.V1 + e.m2 * e.V2 * e.V2) / 2;
  e.Ew = (e.J1 * e.w1 * e.w1 + e.J2 * e.w2 * e.w2) / 2;
  e.E = e.Ev + e.Ew;
  const double a = e.m1 * e.VX1 + e.m2 * e.VX2;
  const double b = e.m1 * e.VY1 + e.m2 * e.VY2;
  e.KD = std::sqrt(a * a + b * b);

  const auto show = [&w](int n, double value) { w.SetText(n, RealText(CheckFinite(value))); };
  show(31, e.VX1);
  show(41, e.Fcj);
  show(32, e.VX2);
  show(42, e.Fs);
  show(33, e.VY1);
  show(43, e.Fm);
  show(34, e.VY2);
  show(44, e.Fq);
  show(35, e.V1);
  show(45, e.Ew);
  show(36, e.V2);
  show(46, e.Ev);
  show(37, e.w1);
  show(47, e.Es);
  show(38, e.w2);
  show(48, e.Ej);
  show(39, e.m1);
  show(49, e.Em);
  show(40, e.m2);
  show(50, e.Eq);
  show(53, e.KD);
  // Zero in exact arithmetic without Lorentz masses: what it shows is the integration error.
  show(58, e.E - e.E0 + e.Ej + e.Es + e.Em + e.Eq);
  show(59, e.Angle1);
  show(60, e.Tc);
  // The scale the step read goes back into its own field in the standard number text.
  show(61, e.MFq);
  show(63, e.E);
  show(64, e.Angle2);
  show(65, e.Alfa12);
}

}  // namespace zunk
