#include "view/graph.h"

#include "core/checked.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

constexpr Rgb kFxColour{200, 200, 0};
constexpr Rgb kFyColour{0, 250, 0};
constexpr Rgb kFqColour{0, 200, 200};

}  // namespace

void DrawGraphGrid(Surface& picture2) {
  picture2.Scale(0, 4, 14, -4);
  for (const int y : {0, -1, 1, -2, 2, -3, 3}) {
    picture2.Line(0, y, 14, y, kGridColour);
  }
  for (const int x : {2, 4, 6, 8, 10, 12}) {
    picture2.Line(x, -4, x, 4, kGridColour);
  }
}

void PlotGraphPoints(Experiment& e, Surface& picture2) {
  const auto point = [&](double ordinate, Rgb colour) {
    picture2.Point(ToSingle(e.T / e.Mt), ToSingle(ordinate), colour);
  };
  // The coordinates in the colour of the ball's circle, the velocities in that of its arrow.
  point(e.X1 * e.KMx, kBall1Colour);
  point(e.VX1 * e.KMv, kArrow1Colour);
  point(e.Y1 * e.KMx, kBall1Colour);
  point(e.VY1 * e.KMv, kArrow1Colour);
  point(e.Fx / e.MF, kFxColour);
  point(e.Fy / e.MF, kFyColour);
  point(e.Fq / e.MFq, kFqColour);
  point(e.X2 * e.KMx, kBall2Colour);
  point(e.VX2 * e.KMv, kArrow2Colour);
  point(e.Y2 * e.KMx, kBall2Colour);
  point(e.VY2 * e.KMv, kArrow2Colour);
  e.nGraph = 0;
}

}  // namespace zunk
