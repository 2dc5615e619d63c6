#include "view/trajectory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/checked.h"
#include "run/show_balls.h"
#include "setup/panel.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// The unit lines x = −5 … 4 (and y = 5 … −4) fall on these columns (rows) of the 293-pixel
// picture, 29.3 pixels per unit, rounded; x = 5 lies just beyond the last column.
constexpr int kUnitLines[] = {0, 29, 59, 88, 117, 147, 176, 205, 234, 264};
constexpr int kAxis = 147;

TEST(FieldGrid, GridOnEveryUnitLineAxesOverIt) {
  Experiment e;
  HeadlessWindow w;
  DrawFieldGrid(e, w.Picture1());
  const RasterSurface& s = w.picture1;
  for (int n = 0; n < 293; ++n) {
    for (const int line : kUnitLines) {
      const Rgb expected = (line == kAxis || n == kAxis) ? kAxisColour : kGridColour;
      EXPECT_EQ(s.Pixel(line, n), expected) << line << "," << n;
      EXPECT_EQ(s.Pixel(n, line), expected) << n << "," << line;
    }
  }
  int inked = 0;
  for (const Rgb& p : s.Pixels()) {
    inked += p != kWindowBackground;
  }
  EXPECT_EQ(inked, 10 * 293 * 2 - 10 * 10);
  EXPECT_EQ(e.i, 6);  // the grid loops run on the record's own indices
  EXPECT_EQ(e.j, 6);
}

// The default experiment as Start leaves it in the contact placement: ball 1 starts at
// (−0.8071, 0) m moving along X at 1 m/s, ball 2 at (0, −1.7071) m moving along Y at 10 m/s,
// 1 m diameters; Mx = 1.7071/5 m and Mv = 2.625 m/s per unit.
struct Scene {
  Experiment e;
  HeadlessWindow w;

  explicit Scene(int iTrackMax) {
    e.KMx = 5 / 1.7071;
    e.KMv = 4 / 10.0 / 1.05;
    e.D1 = 1;
    e.D2 = 1;
    e.X1 = -0.8071;
    e.Y1 = 0;
    e.X2 = 0;
    e.Y2 = -1.7071;
    e.VX1 = 1;
    e.VY1 = 0;
    e.VX2 = 0;
    e.VY2 = 10;
    e.iTrackMax = iTrackMax;
    for (Buffer* b : {&e.TrX1, &e.TrY1, &e.TrX2, &e.TrY2}) {
      b->Allocate(e.iTrackMax);
    }
    e.iTrack = 0;
    e.TrX1[0] = e.X1 * e.KMx;
    e.TrX2[0] = e.X2 * e.KMx;
    e.TrY1[0] = e.Y1 * e.KMx;
    e.TrY2[0] = e.Y2 * e.KMx;
    e.VX1old = e.VX1;
    e.VY1old = e.VY1;
    e.VX2old = e.VX2;
    e.VY2old = e.VY2;
    e.nPic = 11;
    DrawFieldGrid(e, w.Picture1());
  }
  Rgb At(int x, int y) const { return w.picture1.Pixel(x, y); }
};

TEST(Trajectory, RedrawsBallsArrowsAndTrail) {
  Scene s(100);
  // 0.3 m on: ball 1 to X = −0.5071 m, ball 2 to Y = −1.4071 m.
  s.e.X1 = -0.5071;
  s.e.Y2 = -1.4071;
  DrawTrajectory(s.e, s.w.Picture1());

  EXPECT_EQ(s.e.nPic, 0);
  EXPECT_EQ(s.e.iTrack, 1);
  EXPECT_DOUBLE_EQ(s.e.TrX1[1], -0.5071 * 5 / 1.7071);
  EXPECT_DOUBLE_EQ(s.e.TrY2[1], -1.4071 * 5 / 1.7071);
  EXPECT_EQ(s.e.TrY1[1], 0);
  EXPECT_EQ(s.e.TrX2[1], 0);

  // The old ball 1, centre (−2.364, 0) units = pixel (77, 147), radius 1.464 units = 43 pixels,
  // is painted over, grid and axis included; its start point is no trail point.
  for (const auto& [x, y] : {std::pair{34, 147}, {77, 104}, {77, 190}, {77, 147}}) {
    EXPECT_EQ(s.At(x, y), kEraseColour) << x << "," << y;
  }
  // The new ball 1 about pixel (103, 147) and its arrow, 0.381 units = 11 pixels to the right.
  for (const auto& [x, y] : {std::pair{146, 147}, {60, 147}, {103, 104}, {103, 190}}) {
    EXPECT_EQ(s.At(x, y), kBall1Colour) << x << "," << y;
  }
  for (int x = 103; x <= 114; ++x) {
    EXPECT_EQ(s.At(x, 147), kArrow1Colour) << x;
  }
  EXPECT_EQ(s.At(115, 147), kAxisColour);
  // The new ball 2 about pixel (147, 267) with its arrow 3.81 units = 112 pixels up to row 156;
  // the circle is drawn over the arrow.
  for (const auto& [x, y] : {std::pair{190, 267}, {104, 267}, {147, 224}}) {
    EXPECT_EQ(s.At(x, y), kBall2Colour) << x << "," << y;
  }
  EXPECT_EQ(s.At(147, 200), kArrow2Colour);
  EXPECT_EQ(s.At(147, 156), kArrow2Colour);
  EXPECT_EQ(s.At(147, 155), kAxisColour);
  // Below the new centre the old arrow of ball 2, from the bottom edge, stays erased.
  EXPECT_EQ(s.At(147, 270), kEraseColour);

  // The next redraw erases at the point just drawn and plots the trail there again.
  s.e.X1 = -0.2071;
  s.e.Y2 = -1.1071;
  s.e.VX1 = 2;
  s.e.nPic = 10;
  DrawTrajectory(s.e, s.w.Picture1());
  EXPECT_EQ(s.e.iTrack, 2);
  EXPECT_EQ(s.e.nPic, 0);
  EXPECT_EQ(s.e.VX1old, 2);
  EXPECT_EQ(s.e.VY2old, 10);
  EXPECT_EQ(s.At(103, 147), kBall1Colour);  // trail point 1 under the erased arrow
  EXPECT_EQ(s.At(147, 267), kBall2Colour);
  EXPECT_EQ(s.At(114, 147), kEraseColour);   // the old arrow's tip
  EXPECT_EQ(s.At(77, 147), kEraseColour);    // the start point stays unplotted
  EXPECT_EQ(s.At(129, 147), kArrow1Colour);  // new centre (−0.607 units), arrow of 2 m/s
  EXPECT_EQ(s.At(151, 147), kArrow1Colour);
  EXPECT_EQ(s.e.k, 2);
}

TEST(Trajectory, AStoreBeyondTheBufferFailsAndStoresNothing) {
  Scene s(2);
  s.e.iTrack = 2;
  s.e.X1 = 1;
  const auto stored = [&s] {
    std::vector<double> all;
    for (const Buffer* b : {&s.e.TrX1, &s.e.TrY1, &s.e.TrX2, &s.e.TrY2}) {
      for (long long n = 0; n <= b->Upper(); ++n) {
        all.push_back((*b)[n]);
      }
    }
    return all;
  };
  const std::vector<double> before = stored();
  const auto picture = s.w.picture1.Pixels();
  EXPECT_THROW(DrawTrajectory(s.e, s.w.Picture1()), Failure);
  EXPECT_EQ(s.e.iTrack, 3);
  EXPECT_EQ(s.e.nPic, 0);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(s.w.picture1.Pixels(), picture);
}

TEST(Trajectory, TheTrailEndsAtPoint32767) {
  Scene s(40000);
  s.e.iTrack = 32766;
  DrawTrajectory(s.e, s.w.Picture1());
  EXPECT_EQ(s.e.iTrack, 32767);
  EXPECT_DOUBLE_EQ(s.e.TrX1[32767], -0.8071 * 5 / 1.7071);
  const auto before = s.w.picture1.Pixels();
  EXPECT_THROW(DrawTrajectory(s.e, s.w.Picture1()), Failure);
  EXPECT_EQ(s.e.iTrack, 32767);
  EXPECT_EQ(s.w.picture1.Pixels(), before);
}

TEST(Trajectory, APositionThatCannotBeDrawnFails) {
  struct Case {
    double x1;
    bool erased;  // whether the failure comes after the erasing, which then stays
  };
  // Beyond a double (nothing is stored, nothing drawn), beyond a single, and beyond what the
  // picture takes (about 8.6·10⁷ pixels off).
  for (const Case c : {Case{1e308, false}, {1e39, true}, {1e6, true}}) {
    SCOPED_TRACE(c.x1);
    Scene s(100);
    s.e.X1 = c.x1;
    EXPECT_THROW(DrawTrajectory(s.e, s.w.Picture1()), Failure);
    EXPECT_EQ(s.e.iTrack, 1);
    EXPECT_EQ(s.At(34, 147) == kEraseColour, c.erased);
  }
}

TEST(ShowBalls, ShowsTheBallsAtTheContactPlace) {
  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  ShowBalls(e, w);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.fullStart, 1);
  EXPECT_EQ(e.iTrack, 0);
  EXPECT_FALSE(w.timerEnabled);
  // Contact positions (−0.7071, 0) and (0, −0.7071) m: pixels (86, 147) and (147, 207).
  EXPECT_EQ(w.picture1.Pixel(86 + 43, 147), kBall1Colour);
  EXPECT_EQ(w.picture1.Pixel(147 + 43, 207), kBall2Colour);
  EXPECT_EQ(w.picture1.Pixel(116, 177), kGridColour);  // on the line of centres
}

TEST(ShowBalls, ABadPanelStillShowsWhatTheRecordHolds) {
  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  w.SetText(kM10, "abc");
  ShowBalls(e, w);
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0], std::string(kInputErrorMessage) + "\r\nm10: число, например 1.5");
  EXPECT_EQ(e.fullStart, 0);
  // Nothing set the scales: everything lands on the origin, in pixels, the line of centres last.
  EXPECT_EQ(w.picture1.Pixel(0, 0), kGridColour);

  Experiment far;
  far.X1 = 1e300;
  far.KMx = 1e300;
  HeadlessWindow w2;
  LoadForm(far, w2);
  w2.SetText(kM10, "abc");
  EXPECT_NO_THROW(ShowBalls(far, w2));
  EXPECT_EQ(w2.messages.size(), 1u);
}

}  // namespace
}  // namespace zunk
