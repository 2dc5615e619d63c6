/*
 * Checks how a run is turned round on the spot: ReverseExperiment negates the velocities and spins
 * in the state vector y, keeps the positions, and begins a new account with the time at zero. The
 * fixture first makes a full Start on a headless window, then overwrites the record with
 * distinctive values, so that a test can tell what is reset, what is worked out anew and what is
 * carried over. Results are read from the record and from the panel's text fields; the last test
 * calls ReverseExperiment with no Start before it.
 */
#include "setup/reverse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/checked.h"
#include "core/numtext.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// The default experiment after a full Start, then a state as a run might leave it: ball 1 at
// (1, 2) m moving at (3, 0) m/s, ball 2 at (4, 6) m moving at (0, 4) m/s, both spinning, with
// accounts and contact memories under way.
class Reverse : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadForm(e, w);
    StartExperiment(e, w);
    ASSERT_TRUE(w.messages.empty());
    w.timerEnabled = false;
    e.interval = 9;
    // Entry 0 is padding. The rest are X1, X2, Y1, Y2 and the two angles, followed by their rates
    // in the same order, so y(7) = 3 is VX1 and y(10) = 4 is VY2.
    const double state[sv::kLast + 1] = {0, 1, 4, 2, 6, 0.5, -0.25, 3, 0, 0, 4, 7, -8};
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      e.y[k] = state[k];
    }
    e.V1 = 3;
    e.V2 = 4;
    e.T = 1.5;
    e.iTrack = 2;
    e.nPic = 4;
    e.nGraph = 5;
    e.nFile = 6;
    e.Ss = 0.25;
    e.LRp = 3;
    e.fullStart = 0;
    // A nonzero marker, so an account that is not cleared fails its comparison with 0.
    for (Real* account : {&e.Fs, &e.Fsx, &e.Fsy, &e.VsLast, &e.VR1, &e.VR2, &e.DR1p, &e.DR2p, &e.Es,
                          &e.Ej, &e.Em, &e.Eq, &e.EqLast, &e.Fq0}) {
      *account = 0.125;
    }
    e.answer = 7;
  }

  Experiment e;
  HeadlessWindow w;
};

TEST_F(Reverse, FlipsTheMotionAndStartsAgainFromHere) {
  ReverseExperiment(e, w);

  // Entries 1 to 6 stay, 7 to 12 change sign. A zero that becomes -0.0 still passes, because the
  // two compare equal.
  const double flipped[sv::kLast + 1] = {0, 1, 4, 2, 6, 0.5, -0.25, -3, 0, 0, -4, -7, 8};
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    EXPECT_EQ(e.y[k], flipped[k]) << "y(" << k << ")";
  }
  // The record holds the state as it was; the next force evaluation takes the flipped one.
  EXPECT_EQ(e.X1, 1);
  EXPECT_EQ(e.X2, 4);
  EXPECT_EQ(e.Y1, 2);
  EXPECT_EQ(e.Y2, 6);
  EXPECT_EQ(e.Phi1, 0.5);
  EXPECT_EQ(e.Phi2, -0.25);
  EXPECT_EQ(e.VX1, 3);
  EXPECT_EQ(e.VY2, 4);
  // The spins are not taken over from y, where they were 7 and -8. With J = 0.1 they would add
  // 0.05·(49 + 64) = 5.65 J to E0.
  EXPECT_EQ(e.w1, 0);
  EXPECT_EQ(e.w2, 0);

  EXPECT_EQ(e.T, 0);
  EXPECT_EQ(e.nPic, 11);
  EXPECT_EQ(e.iTrack, 0);
  for (const Real* account : {&e.Fs, &e.Fsx, &e.Fsy, &e.VsLast, &e.VR1, &e.VR2, &e.DR1p, &e.DR2p,
                              &e.Es, &e.Ej, &e.Em, &e.Eq, &e.EqLast, &e.Fq0}) {
    EXPECT_EQ(*account, 0);
  }
  EXPECT_EQ(e.answer, 0);

  EXPECT_EQ(e.LR0, 1);
  EXPECT_EQ(e.LRc, 1);
  EXPECT_EQ(e.R10, 0.5);
  EXPECT_EQ(e.R20, 0.5);
  EXPECT_EQ(e.m1, 1);
  EXPECT_EQ(e.m2, 1);
  // Agrees with a solid sphere: 0.4·1 kg·(0.5 m)² = 0.1.
  EXPECT_DOUBLE_EQ(e.J1, 0.1);
  EXPECT_DOUBLE_EQ(e.J2, 0.1);
  EXPECT_EQ(e.E0, 12.5);  // (9 + 16)/2, the spins left out
  EXPECT_EQ(e.KD0, 5);    // |(3, 4)|
  EXPECT_EQ(ParseReal(w.Text(39)), 1.0);
  EXPECT_EQ(ParseReal(w.Text(40)), 1.0);
  EXPECT_EQ(ParseReal(w.Text(62)), 12.5);
  EXPECT_EQ(ParseReal(w.Text(52)), 5.0);
  EXPECT_EQ(e.dX, 3);
  EXPECT_EQ(e.dY, 4);
  // Not the angle of the present centres, which would be atan(4/3), about 0.927.
  EXPECT_EQ(e.Alfa, 1.570795);
  EXPECT_EQ(ParseReal(w.Text(54)), 0.0005);
  EXPECT_TRUE(w.timerEnabled);
  EXPECT_EQ(w.timerInterval, 9);
  EXPECT_EQ(e.fullStart, 1);
  EXPECT_TRUE(w.messages.empty());

  // What the run carries on with.
  EXPECT_EQ(e.V1, 3);
  EXPECT_EQ(e.V2, 4);
  EXPECT_EQ(e.nGraph, 5);
  EXPECT_EQ(e.nFile, 6);
  EXPECT_EQ(e.Ss, 0.25);
  EXPECT_EQ(e.LRp, 3);
  EXPECT_EQ(e.iTrackMax, 100);
  EXPECT_EQ(e.dt, 0.0005);
}

TEST_F(Reverse, TwiceInARowRestoresTheDirection) {
  ReverseExperiment(e, w);
  ReverseExperiment(e, w);
  const double state[sv::kLast + 1] = {0, 1, 4, 2, 6, 0.5, -0.25, 3, 0, 0, 4, 7, -8};
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    EXPECT_EQ(e.y[k], state[k]) << "y(" << k << ")";
  }
  // The record is filled before the flip, so after the second call it shows the reversed velocity
  // while y(7) is back at 3.
  EXPECT_EQ(e.VX1, -3);
  EXPECT_EQ(e.KD0, 5);
  EXPECT_EQ(e.T, 0);
}

TEST_F(Reverse, LorentzMassesFromTheLastSpeeds) {
  struct Case {
    double V1, V2;  // in units of the speed of light
    double m1, m2;
  };
  const Case cases[] = {
      {0.5, 0, 1.1547005, 1},
      {1, 0.5, 1, 1.1547005},  // no factor at the speed of light: the rest mass
      {2, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.V1 << " " << c.V2);
    w.check1 = true;
    // The masses follow V1 and V2, not the velocities in y. At half the speed of light the factor
    // is 1/sqrt(1 - 0.25) = 1.1547; at that speed or above it, Reverse carries on with the rest
    // mass and gives no message.
    e.V1 = c.V1 * e.Vsv;
    e.V2 = c.V2 * e.Vsv;
    EXPECT_NO_THROW(ReverseExperiment(e, w));
    EXPECT_NEAR(e.m1, c.m1, 1e-7);
    EXPECT_NEAR(e.m2, c.m2, 1e-7);
    EXPECT_TRUE(w.timerEnabled);
    EXPECT_TRUE(w.messages.empty());
  }
}

TEST_F(Reverse, LargestPictureIntervalStillRedrawsFirst) {
  // One more than this interval, 32768, no longer fits in 16 bits, so the test asks only that nPic
  // has reached NPic, not for an exact value.
  e.NPic = 32767;
  EXPECT_NO_THROW(ReverseExperiment(e, w));
  EXPECT_GE(e.nPic, e.NPic);
  EXPECT_TRUE(w.timerEnabled);
}

TEST_F(Reverse, EntryZeroTakesThePlaceOfTheLastDrawing) {
  // iTrack is 2 in the fixture, so entry 2 is the last point drawn and must become the start of
  // the new trail.
  e.TrX1[2] = 1.5;
  e.TrY1[2] = -1.5;
  e.TrX2[2] = 2.5;
  e.TrY2[2] = -2.5;
  ReverseExperiment(e, w);
  EXPECT_EQ(e.TrX1[0], 1.5);
  EXPECT_EQ(e.TrY1[0], -1.5);
  EXPECT_EQ(e.TrX2[0], 2.5);
  EXPECT_EQ(e.TrY2[0], -2.5);
  EXPECT_EQ(e.TrX1[2], 1.5);
}

TEST_F(Reverse, StorePastTheEndLeavesEntryZero) {
  const double start = e.TrX1[0];
  // The buffers end at entry 100, so there is no last point to copy; the trail index is still
  // reset.
  e.iTrack = 101;
  EXPECT_NO_THROW(ReverseExperiment(e, w));
  EXPECT_EQ(e.TrX1[0], start);
  EXPECT_EQ(e.iTrack, 0);
}

TEST_F(Reverse, ValuesBeyondTheRangeOfADoubleDoNotStopTheProgram) {
  // D1 + D2 = 3e308 is above the largest double, about 1.8e308.
  e.D1 = 1.5e308;
  e.D2 = 1.5e308;
  EXPECT_NO_THROW(ReverseExperiment(e, w));
  EXPECT_TRUE(w.messages.empty());
  EXPECT_TRUE(w.timerEnabled);
  EXPECT_EQ(e.fullStart, 1);
}

TEST(ReverseBeforeStart, WritesTheZeroStepAndStartsTheTimer) {
  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  EXPECT_NO_THROW(ReverseExperiment(e, w));
  // LoadForm fills the panel but leaves dt in the record at 0, and Reverse writes that over the
  // step shown in the field.
  EXPECT_EQ(w.Text(54), "0");
  EXPECT_TRUE(w.timerEnabled);
  EXPECT_EQ(w.timerInterval, 1);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.fullStart, 1);
}

}  // namespace
}  // namespace zunk
