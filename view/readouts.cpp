#include "view/readouts.h"

#include <cmath>

#include "core/checked.h"
#include "core/constants.h"
#include "core/fields.h"
#include "core/numtext.h"

namespace zunk {

double TruncatedDegrees(double radians) {
  return std::trunc(1000 * radians * 180 / kPi) / 1000;
}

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

  const auto show = [&w](Field n, double value) { w.SetText(n, RealText(CheckFinite(value))); };
  show(kShownVX1, e.VX1);
  show(kShownFcj, e.Fcj);
  show(kShownVX2, e.VX2);
  show(kShownFs, e.Fs);
  show(kShownVY1, e.VY1);
  show(kShownFm, e.Fm);
  show(kShownVY2, e.VY2);
  show(kShownFq, e.Fq);
  show(kShownV1, e.V1);
  show(kShownEw, e.Ew);
  show(kShownV2, e.V2);
  show(kShownEv, e.Ev);
  show(kShownW1, e.w1);
  show(kShownEs, e.Es);
  show(kShownW2, e.w2);
  show(kShownEj, e.Ej);
  show(kShownM1, e.m1);
  show(kShownEm, e.Em);
  show(kShownM2, e.m2);
  show(kShownEq, e.Eq);
  show(kShownKD, e.KD);
  // Zero in exact arithmetic without Lorentz masses: what it shows is the integration error.
  show(kShownBalance, e.E - e.E0 + e.Ej + e.Es + e.Em + e.Eq);
  show(kShownAngle1, e.Angle1);
  show(kShownT, e.Tc);
  // The scale the step read goes back into its own field in the standard number text.
  show(kMFq, e.MFq);
  show(kShownE, e.E);
  show(kShownAngle2, e.Angle2);
  show(kShownAngle12, e.Alfa12);
}

}  // namespace zunk
