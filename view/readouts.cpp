#include "view/readouts.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "core/checked.h"
#include "core/constants.h"
#include "view/quantities.h"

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

  // A value that is no number stops the readouts there, those before it set.
  std::array<double, kReadoutOrder.size()> values;
  std::size_t k = 0;
  for (; k < values.size(); ++k) {
    values[k] = ValueOf(kReadoutOrder[k], e);
    if (!std::isfinite(values[k])) {
      break;
    }
  }
  w.SetNumbers(std::span(kReadoutFields).first(k), std::span(values).first(k));
  if (k < values.size()) {
    CheckFinite(values[k]);
  }
}

}  // namespace zunk
