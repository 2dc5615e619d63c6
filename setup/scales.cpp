#include "setup/scales.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "core/numtext.h"
#include "core/runge_kutta.h"
#include "view/fields.h"

namespace zunk {

const char* const kBufferOverflowMessage =
    "       Переполнение массива графики\r\n"
    "        уменьшите время до удара или\r\n"
    "увеличьте шаг решения или циклы рисунка";

namespace {

// Xmax = |a|, replaced by each later magnitude that is strictly larger; a magnitude that overflows
// fails as it is formed.
void TakeLargestMagnitude(Experiment& e, double a, double b, double c, double d) {
  e.Xmax = std::fabs(a);
  for (const double x : {b, c, d}) {
    const Real magnitude = std::fabs(x);
    if (magnitude > e.Xmax) {
      e.Xmax = magnitude;
    }
  }
}

}  // namespace

void VelocityScale(Experiment& e, Window& w) {
  e.V1 = std::sqrt(e.VX1 * e.VX1 + e.VY1 * e.VY1);
  e.V2 = std::sqrt(e.VX2 * e.VX2 + e.VY2 * e.VY2);
  e.Vmax = e.V1;
  if (e.V2 > e.V1) {
    e.Vmax = e.V2;
  }
  // The faster ball's arrow starts 4/1.05 units long, just inside the picture.
  e.KMv = 4 / e.Vmax / 1.05;
  w.SetText(kMv, RealText(CheckFinite(1 / e.KMv)));
}

void CoordinateExtent(Experiment& e, bool startPlacement) {
  if (startPlacement) {
    TakeLargestMagnitude(e, e.X1, e.Y1, e.X2, e.Y2);
  } else {
    // The balls start T0 before the contact at which the panel places them.
    TakeLargestMagnitude(e, e.X1 - e.VX1 * e.T0, e.Y1 - e.VY1 * e.T0, e.X2 - e.VX2 * e.T0,
                         e.Y2 - e.VY2 * e.T0);
  }
}

void CoordinateAndTimeScales(Experiment& e, Window& w) {
  e.KMx = 5 / e.Xmax;
  w.SetText(kMx, RealText(CheckFinite(1 / e.KMx)));
  e.Mt = e.T0 / 4;
  w.SetText(kMt, RealText(e.Mt));
  w.SetText(kDt, RealText(e.dt));
  w.SetText(kT0, RealText(e.T0));
}

void TrajectoryBufferSize(Experiment& e) {
  // One point per NPic steps over 4·T0, the width of the time graph, plus a margin; but never
  // more than the 16-bit trail counter iTrack can reach, so that a long experiment gets the
  // buffer message like any other instead of failing as the counter overflows.
  const Int16 margin = 2 * e.NPic;
  const std::int32_t points = RoundToInt<std::int32_t>(StepsIn(4 * e.T0, e.dt) / e.NPic + margin);
  e.iTrackMax = std::min<std::int32_t>(points, std::numeric_limits<std::int16_t>::max());
}

void AllocateTrajectoryBuffers(Experiment& e) {
  e.TrX1.Allocate(e.iTrackMax);
  e.TrY1.Allocate(e.iTrackMax);
  e.TrX2.Allocate(e.iTrackMax);
  e.TrY2.Allocate(e.iTrackMax);
}

}  // namespace zunk
