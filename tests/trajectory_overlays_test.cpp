// The trajectory picture's overlays: the momenta and the centre of mass where a hand-worked case
// puts them, and nothing of them while they are off.
#include <gtest/gtest.h>

#include <utility>

#include "view/headless_window.h"
#include "view/trajectory.h"

namespace zunk {
namespace {

// The picture maps −5..5 units onto 293 pixels, 29.3 a unit; with KMx = 1 a unit is a metre.
// Ball 1 of 1 kg at (−2, 0), ball 2 of 3 kg at (2, 0), both 0.2 m across and moving up at
// 2 m/s; KMv = 0.25 makes each velocity arrow 0.5 units long, 14.7 pixels. The momenta are
// 2 and 6 kg·m/s, their sum 8 from the centre of mass at (1, 0); at 1/24 unit per kg·m/s (the
// heavier ball's momentum arrow half its velocity arrow) the sum is 1/3 unit, 9.8 pixels, long.
struct Pair {
  Experiment e;
  HeadlessWindow w;

  Pair() {
    e.KMx = 1;
    e.KMv = 0.25;
    e.m1 = e.m10 = 1;
    e.m2 = e.m20 = 3;
    e.D1 = e.D2 = 0.2;
    e.X1 = -2;
    e.X2 = 2;
    e.Y1 = e.Y2 = 0;
    e.VX1 = e.VX2 = 0;
    e.VY1 = e.VY2 = 2;
    e.iTrackMax = 10;
    for (Buffer* b : {&e.TrX1, &e.TrY1, &e.TrX2, &e.TrY2}) {
      b->Allocate(e.iTrackMax);
    }
    e.iTrack = 0;
    e.TrX1[0] = e.X1;
    e.TrX2[0] = e.X2;
    e.TrY1[0] = e.Y1;
    e.TrY2[0] = e.Y2;
    e.VX1old = e.VX1;
    e.VY1old = e.VY1;
    e.VX2old = e.VX2;
    e.VY2old = e.VY2;
    DrawFieldGrid(e, w.Picture1());
  }
  Rgb At(int x, int y) const { return w.picture1.Pixel(x, y); }
};

TEST(TrajectoryOverlays, MomentumScaleHalvesTheHeavierBallsVelocityArrow) {
  Pair s;
  EXPECT_DOUBLE_EQ(MomentumScale(s.e), 1.0 / 24);
}

TEST(TrajectoryOverlays, MomentaFromTheBallsAndTheirSumFromTheCentreOfMass) {
  Pair s;
  const Overlays shown{.momenta = true};
  DrawShownBalls(s.e, s.w.Picture1(), &shown);
  // The sum up column 176 (x = 1) from row 147 to row 137; nothing of it above.
  for (int y = 138; y <= 146; ++y) {
    EXPECT_EQ(s.At(176, y), kMomentumColour) << y;
  }
  EXPECT_EQ(s.At(176, 134), kGridColour);
  // Ball 2 (column 205): its momentum, 0.25 units, over the lower half of its velocity arrow.
  EXPECT_EQ(s.At(205, 141), kMomentum2Colour);
  EXPECT_EQ(s.At(205, 135), kArrow2Colour);
  // Ball 1 (column 88): 2/24 unit, 2.4 pixels, inside its circle of 3 pixels' radius, and so
  // under it; its velocity arrow shows above.
  EXPECT_EQ(s.At(88, 140), kArrow1Colour);
}

TEST(TrajectoryOverlays, TheCentreMarkAndItsTrailFollowTheCentreOfMass) {
  // Equal balls, ball 2 at rest at x = 2: ball 1 from −2 to −1 and then to 0 moves the centre
  // from 0 to 0.5 and then to 1, columns 147, 161 and 176 of row 147.
  Pair s;
  s.e.m2 = s.e.m20 = 1;
  const Overlays shown{.centre = true};
  s.e.X1 = -1;
  DrawTrajectory(s.e, s.w.Picture1(), &shown);
  for (const auto& [x, y] : {std::pair{161, 147}, {160, 148}, {162, 148}}) {
    EXPECT_EQ(s.At(x, y), kCentreColour) << x << "," << y;
  }
  s.e.X1 = 0;
  DrawTrajectory(s.e, s.w.Picture1(), &shown);
  // The old mark put out, its trail point given back; the new mark at column 176.
  EXPECT_EQ(s.At(160, 148), kEraseColour);
  EXPECT_EQ(s.At(161, 147), kCentreColour);
  EXPECT_EQ(s.At(176, 147), kCentreColour);
  EXPECT_EQ(s.At(177, 148), kCentreColour);
  // Three trail points to each stored point, so that the next redraw restores, not replots.
  EXPECT_EQ(s.w.picture1.TrailLength(), 3 * 2);
}

TEST(TrajectoryOverlays, OffTheyDrawNothing) {
  Pair drawn, plain;
  const Overlays none;
  for (Pair* s : {&drawn, &plain}) {
    s->e.X1 = -1;
    s->e.VY1 = 1;
  }
  DrawTrajectory(drawn.e, drawn.w.Picture1(), &none);
  DrawTrajectory(plain.e, plain.w.Picture1());
  DrawShownBalls(drawn.e, drawn.w.Picture1(), &none);
  DrawShownBalls(plain.e, plain.w.Picture1());
  EXPECT_TRUE(drawn.w.picture1.Pixels() == plain.w.picture1.Pixels());
}

TEST(TrajectoryOverlays, MassesWithoutACentreGiveNoOverlayAndNoFailure) {
  Pair s;
  s.e.m2 = s.e.m20 = -1;  // the centre of mass of 1 and −1 kg is nowhere
  const Overlays all{.momenta = true, .centre = true};
  Pair plain;
  plain.e.m2 = plain.e.m20 = -1;
  EXPECT_NO_THROW(DrawShownBalls(s.e, s.w.Picture1(), &all));
  DrawShownBalls(plain.e, plain.w.Picture1());
  EXPECT_TRUE(s.w.picture1.Pixels() == plain.w.picture1.Pixels());
}

// Equal balls meeting head-on along X, ball 1 at 3 m/s and ball 2 at −1 m/s: the centre of mass
// starts at x = 0 and moves at 1 m/s. Half a second on they are at −0.5 and 1.5, the centre at
// 0.5; in its frame the balls are at ∓1, moving at ±2 m/s, the centre at the origin.
struct HeadOn : Pair {
  explicit HeadOn(const Overlays& shown) {
    e.m2 = e.m20 = 1;
    e.VX1 = 3;
    e.VX2 = -1;
    e.VY1 = e.VY2 = 0;
    TakeFrame(e, &shown);
    e.X1 = -0.5;
    e.X2 = 1.5;
    DrawTrajectory(e, w.Picture1(), &shown);
  }
};

TEST(TrajectoryOverlays, InTheCentreOfMassFrameTheCentreStaysAtTheOriginAndTheBallsMirror) {
  const HeadOn s(Overlays{.centre = true, .centreFrame = true});
  // The start point and the point half a second on, each the mirror image of the other ball's.
  for (const auto& [k, x] : {std::pair{0, -2.0}, {1, -1.0}}) {
    EXPECT_DOUBLE_EQ(s.e.TrX1[k], x) << k;
    EXPECT_DOUBLE_EQ(s.e.TrX2[k], -x) << k;
    EXPECT_DOUBLE_EQ(s.e.TrY1[k], 0) << k;
    EXPECT_DOUBLE_EQ(s.e.TrY2[k], 0) << k;
  }
  EXPECT_DOUBLE_EQ(s.e.VX1old, 2);
  EXPECT_DOUBLE_EQ(s.e.VX2old, -2);
  // The centre's cross about the origin, which lies between columns 146 and 147 and rows 146 and
  // 147; nothing of it where the centre is in the panel's frame (x = 0.5, column 161).
  for (const auto& [x, y] : {std::pair{146, 146}, {147, 147}, {145, 148}, {148, 148}}) {
    EXPECT_EQ(s.At(x, y), kCentreColour) << x << "," << y;
  }
  EXPECT_NE(s.At(160, 148), kCentreColour);
  // The velocity arrows, half a unit long, mirror each other: ball 1's from x = −1 over
  // x = −0.7 (column 125), ball 2's from x = 1 over x = 0.7 (column 168).
  EXPECT_EQ(s.At(125, 147), kArrow1Colour);
  EXPECT_EQ(s.At(168, 147), kArrow2Colour);
}

TEST(TrajectoryOverlays, OffAtStartEveryPictureIsPlainThoughSwitchedOnSince) {
  // The same run drawn as the picture always drew it: the start point set by hand as Start did.
  Pair plain;
  plain.e.m2 = plain.e.m20 = 1;
  plain.e.VX1 = plain.e.VX1old = 3;
  plain.e.VX2 = plain.e.VX2old = -1;
  plain.e.VY1 = plain.e.VY2 = plain.e.VY1old = plain.e.VY2old = 0;
  plain.e.X1 = -0.5;
  plain.e.X2 = 1.5;
  DrawTrajectory(plain.e, plain.w.Picture1());
  HeadOn off(Overlays{});
  EXPECT_TRUE(off.w.picture1.Pixels() == plain.w.picture1.Pixels());
  // Switched on during the run: nothing changes until the next Start.
  const Overlays frame{.centreFrame = true};
  for (Pair* s : {static_cast<Pair*>(&off), &plain}) {
    s->e.X1 = 0;
    s->e.X2 = 1;
  }
  DrawTrajectory(off.e, off.w.Picture1(), &frame);
  DrawTrajectory(plain.e, plain.w.Picture1());
  EXPECT_TRUE(off.w.picture1.Pixels() == plain.w.picture1.Pixels());
  EXPECT_DOUBLE_EQ(off.e.TrX1[2], 0);
}

}  // namespace
}  // namespace zunk
