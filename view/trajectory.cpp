#include "view/trajectory.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "core/checked.h"
#include "view/raster_surface.h"

namespace zunk {

namespace {

// Arrow of length V·KMv per component from the centre (x, y), in picture units.
void Arrow(Surface& picture1, double x, double y, double vx, double vy, double KMv, Rgb colour) {
  picture1.Line(ToSingle(x), ToSingle(y), ToSingle(x + vx * KMv), ToSingle(y + vy * KMv), colour);
}

void Ball(Surface& picture1, double x, double y, double radius, Rgb colour) {
  picture1.Circle(ToSingle(x), ToSingle(y), ToSingle(radius), colour);
}

// Whether each value lies within a float's range (not NaN): the new shape that an erasing leaves
// out must be one the raster takes, or the old shape is erased whole.
bool AllSingle(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(),
                     [](double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); });
}

// The old ball in the erase colour. A raster leaves out the pixels of the new ball at (nx, ny):
// the redraw ends by drawing it, so whatever the erasing, the trail and the new point put there
// is covered again, and the trail's note of its pixels drawn over is the same.
void EraseBall(Surface& picture1, double x, double y, double nx, double ny, double radius) {
  RasterSurface* raster = picture1.HeldRaster();
  if (raster == nullptr || !AllSingle({nx, ny})) {
    Ball(picture1, x, y, radius, kEraseColour);
    return;
  }
  const float r = ToSingle(radius);
  raster->CircleBeside(ToSingle(x), ToSingle(y), r, kEraseColour, static_cast<float>(nx),
                       static_cast<float>(ny), r);
}

// The old arrow in the erase colour. A raster leaves out the pixels of the new arrow from (nx, ny)
// at the velocity (nvx, nvy), which the redraw draws afterwards, as with the balls.
void EraseArrow(Surface& picture1, double x, double y, double vx, double vy, double KMv, double nx,
                double ny, double nvx, double nvy) {
  const double nx2 = nx + nvx * KMv, ny2 = ny + nvy * KMv;
  RasterSurface* raster = picture1.HeldRaster();
  if (raster == nullptr || !AllSingle({nx, ny, nx2, ny2})) {
    Arrow(picture1, x, y, vx, vy, KMv, kEraseColour);
    return;
  }
  raster->LineBeside(ToSingle(x), ToSingle(y), ToSingle(x + vx * KMv), ToSingle(y + vy * KMv),
                     kEraseColour, static_cast<float>(nx), static_cast<float>(ny),
                     static_cast<float>(nx2), static_cast<float>(ny2));
}

// The centre of mass of the balls at picture points (x1, y1) and (x2, y2).
struct Centre {
  double x, y;
};
Centre CentreOf(const Experiment& e, double x1, double y1, double x2, double y2) {
  const double m = e.m1 + e.m2;
  return {(e.m1 * x1 + e.m2 * x2) / m, (e.m1 * y1 + e.m2 * y2) / m};
}

// The balls as the picture draws them: the picture points of their centres, their velocities.
struct Drawn {
  double x1, y1, x2, y2, vx1, vy1, vx2, vy2;
};

// In the centre-of-mass frame, relative to the centre's place and velocity (with the masses in
// use) where the masses give it one; otherwise as they are, the same doubles as without a frame.
Drawn DrawnIn(const Experiment& e, bool frame) {
  Centre at{0, 0}, v{0, 0};
  if (frame) {
    at = CentreOf(e, e.X1, e.Y1, e.X2, e.Y2);
    v = CentreOf(e, e.VX1, e.VY1, e.VX2, e.VY2);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(v.x) ||
        !std::isfinite(v.y)) {
      at = v = {0, 0};
    }
  }
  return {
      (e.X1 - at.x) * e.KMx, (e.Y1 - at.y) * e.KMx, (e.X2 - at.x) * e.KMx, (e.Y2 - at.y) * e.KMx,
      e.VX1 - v.x,           e.VY1 - v.y,           e.VX2 - v.x,           e.VY2 - v.y};
}

// Stores the balls' place as trajectory point iTrack.
void StorePoint(Experiment& e, const Drawn& d) {
  e.TrX1[e.iTrack] = d.x1;
  e.TrX2[e.iTrack] = d.x2;
  e.TrY1[e.iTrack] = d.y1;
  e.TrY2[e.iTrack] = d.y2;
}

// Notes the velocities of the arrows drawn, for the next redraw to put them out.
void NoteVelocities(Experiment& e, const Drawn& d) {
  e.VX1old = d.vx1;
  e.VY1old = d.vy1;
  e.VX2old = d.vx2;
  e.VY2old = d.vy2;
}

void NewArrows(const Experiment& e, Surface& picture1, const Drawn& d) {
  Arrow(picture1, d.x1, d.y1, d.vx1, d.vy1, e.KMv, kArrow1Colour);
  Arrow(picture1, d.x2, d.y2, d.vx2, d.vy2, e.KMv, kArrow2Colour);
}

void NewBalls(const Experiment& e, Surface& picture1, const Drawn& d) {
  Ball(picture1, d.x1, d.y1, e.D1 * e.KMx / 2, kBall1Colour);
  Ball(picture1, d.x2, d.y2, e.D2 * e.KMx / 2, kBall2Colour);
}

// The overlays of the balls at picture points (x1, y1), (x2, y2) moving at the velocities given,
// in their colours or all in `erase`. Masses that give no finite picture (none, or opposite ones
// that sum to none) give no overlay rather than a failed step.
void Overlay(const Experiment& e, Surface& picture1, const Overlays& shown, double x1, double y1,
             double x2, double y2, double vx1, double vy1, double vx2, double vy2,
             std::optional<Rgb> erase) {
  const Centre c = CentreOf(e, x1, y1, x2, y2);
  const double k = MomentumScale(e);
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(k)) {
    return;
  }
  if (shown.momenta) {
    Arrow(picture1, x1, y1, e.m1 * vx1, e.m1 * vy1, k, erase.value_or(kMomentum1Colour));
    Arrow(picture1, x2, y2, e.m2 * vx2, e.m2 * vy2, k, erase.value_or(kMomentum2Colour));
    Arrow(picture1, c.x, c.y, e.m1 * vx1 + e.m2 * vx2, e.m1 * vy1 + e.m2 * vy2, k,
          erase.value_or(kMomentumColour));
  }
  if (shown.centre) {
    const Rgb colour = erase.value_or(kCentreColour);
    const float x = ToSingle(c.x), y = ToSingle(c.y), d = ToSingle(kCentreMark);
    picture1.Line(x - d, y - d, x + d, y + d, colour);
    picture1.Line(x - d, y + d, x + d, y - d, colour);
  }
}

void NewOverlays(const Experiment& e, Surface& picture1, const Overlays& shown, const Drawn& d) {
  Overlay(e, picture1, shown, d.x1, d.y1, d.x2, d.y2, d.vx1, d.vy1, d.vx2, d.vy2, std::nullopt);
}

// The overlays drawn with the arrows of trajectory point p, put out with them.
void OldOverlays(const Experiment& e, Surface& picture1, const Overlays& shown, int p) {
  Overlay(e, picture1, shown, e.TrX1[p], e.TrY1[p], e.TrX2[p], e.TrY2[p], e.VX1old, e.VY1old,
          e.VX2old, e.VY2old, kEraseColour);
}

// The centre of mass's trail point of trajectory point k, when it has one.
void CentreTrailPoint(const Experiment& e, Surface& picture1, int k) {
  const Centre c = CentreOf(e, e.TrX1[k], e.TrY1[k], e.TrX2[k], e.TrY2[k]);
  if (std::isfinite(c.x) && std::isfinite(c.y)) {
    picture1.TrailPoint(ToSingle(c.x), ToSingle(c.y), kCentreColour);
  }
}

}  // namespace

double MomentumScale(const Experiment& e) {
  return e.KMv / (2 * std::max(e.m10, e.m20));
}

void DrawFieldGrid(Experiment& e, Surface& picture1) {
  picture1.Scale(-5, 5, 5, -5);
  for (e.i = -5; e.i <= 5; e.i = e.i + 1) {
    for (e.j = -5; e.j <= 5; e.j = e.j + 1) {
      picture1.Line(-e.i, e.j, e.i, e.j, kGridColour);
      picture1.Line(e.i, -e.j, e.i, e.j, kGridColour);
    }
  }
  picture1.Line(-5, 0, 5, 0, kAxisColour);
  picture1.Line(0, -5, 0, 5, kAxisColour);
}

void DrawTrajectory(Experiment& e, Surface& picture1, const Overlays* shown) {
  const Overlays none;
  const Overlays& on = shown != nullptr ? *shown : none;
  e.nPic = 0;
  e.iTrack = e.iTrack + 1;
  const int p = e.iTrack - 1;  // the point of the previous redraw
  const Drawn now = DrawnIn(e, e.centreFrame != 0);
  StorePoint(e, now);

  // The stored picture coordinates hit exactly where the previous redraw drew; the lengths and
  // radii are today's scales, so a scale changed in between leaves a ring of the old ball.
  EraseArrow(picture1, e.TrX1[p], e.TrY1[p], e.VX1old, e.VY1old, e.KMv, now.x1, now.y1, now.vx1,
             now.vy1);
  EraseArrow(picture1, e.TrX2[p], e.TrY2[p], e.VX2old, e.VY2old, e.KMv, now.x2, now.y2, now.vx2,
             now.vy2);
  OldOverlays(e, picture1, on, p);
  NoteVelocities(e, now);
  EraseBall(picture1, e.TrX1[p], e.TrY1[p], e.TrX1[e.iTrack], e.TrY1[e.iTrack], e.D1 * e.KMx / 2);
  EraseBall(picture1, e.TrX2[p], e.TrY2[p], e.TrX2[e.iTrack], e.TrY2[e.iTrack], e.D2 * e.KMx / 2);

  // The erasing also hits trail points, and the whole trail is to lie over it as if plotted again;
  // index 0 is the start point, which is no point of the trail. A surface that keeps the trail
  // (two trail points an index, three with the centre of mass) gives back their colour to the
  // pixels drawn over since the last redraw, and then only the new point is plotted, so that a
  // redraw does not grow with the run. The index is never stepped past the last point, so a trail
  // of the full 32767 points still redraws.
  const int last = e.iTrack;
  int k = last;
  const int perPoint = on.centre ? 3 : 2;
  if (picture1.TrailLength() == perPoint * (last - 1)) {
    picture1.RestoreTrail();
  } else {
    picture1.ForgetTrail();
    k = 1;
  }
  for (; k <= last; ++k) {
    e.k = k;
    picture1.TrailPoint(ToSingle(e.TrX1[k]), ToSingle(e.TrY1[k]), kBall1Colour);
    picture1.TrailPoint(ToSingle(e.TrX2[k]), ToSingle(e.TrY2[k]), kBall2Colour);
    if (on.centre) {
      CentreTrailPoint(e, picture1, k);
    }
  }

  NewArrows(e, picture1, now);
  NewOverlays(e, picture1, on, now);
  NewBalls(e, picture1, now);
}

void DrawShownBalls(Experiment& e, Surface& picture1, const Overlays* shown) {
  // The place the panel gives, which no frame moves: the start to set up, to drag.
  const Drawn d = DrawnIn(e, false);
  NewArrows(e, picture1, d);
  if (shown != nullptr) {
    NewOverlays(e, picture1, *shown, d);
  }
  NewBalls(e, picture1, d);
  picture1.Line(ToSingle(d.x1), ToSingle(d.y1), ToSingle(d.x2), ToSingle(d.y2), kGridColour);
}

void TakeFrame(Experiment& e, const Overlays* shown) {
  e.centreFrame = shown != nullptr && shown->centreFrame ? 1 : 0;
  const Drawn d = DrawnIn(e, e.centreFrame != 0);
  StorePoint(e, d);
  NoteVelocities(e, d);
}

}  // namespace zunk
