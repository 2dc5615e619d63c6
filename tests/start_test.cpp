#include "setup/start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/numtext.h"
#include "setup/panel.h"
#include "setup/scales.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// A panel that Start cannot use as a whole, and a field that it cannot read.
const std::vector<std::string> kInputError{"Введите правильно данные"};
const std::vector<std::string> kLetterInD2{"Введите правильно данные\r\nD2: число, например 1.5"};
// One message of three lines: the adjacent literals join into a single string, so the vector has
// one element.
const std::vector<std::string> kBufferError{
    "       Переполнение массива графики\r\n"
    "        уменьшите время до удара или\r\n"
    "увеличьте шаг решения или циклы рисунка"};

// Compares with the surface's own background, so a single drawn pixel of another colour is enough
// to make it false.
bool Blank(const RasterSurface& s) {
  for (const Rgb& p : s.Pixels()) {
    if (p != s.Background()) {
      return false;
    }
  }
  return true;
}

// The default experiment: ball 1 (1 kg, 1 m, charge 3.2e-19 C) at 1 m/s along X, ball 2 (1 kg,
// 1 m, no charge) at 10 m/s along Y, placed at (−0.7071, 0) and (0, −0.7071) m, T0 = 0.1 s,
// dt = 0.0005 s, a picture every 10 steps.
class Start : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    // The separator is shared by the whole program. It is set before LoadForm, so that the panel's
    // texts are written and read in the same form, and TearDown puts the point back for the tests
    // that follow.
    SetDecimalSeparator(GetParam());
    LoadForm(e, w);
  }
  void TearDown() override { SetDecimalSeparator('.'); }

  double Shown(int field) const {
    const std::optional<double> value = ParseReal(w.Text(field));
    EXPECT_TRUE(value.has_value()) << "Text" << field << " = " << w.Text(field);
    // The failed expectation above does not stop the test; NAN then makes the caller's comparison
    // fail as well.
    return value.value_or(NAN);
  }

  Experiment e;
  HeadlessWindow w;
};

TEST_P(Start, DefaultPanelInTheContactPlacement) {
  // Accounts of an earlier experiment, which a new one must not inherit.
  e.Es = 3;
  e.Ej = 3;
  e.Em = 3;
  e.Eq = 3;
  e.EqLast = 3;
  e.Fs = 3;
  e.VsLast = 3;
  e.VR1 = 3;
  e.DR2p = 3;
  e.answer = 6;
  e.T = 3;
  e.iTrack = 3;
  e.nGraph = 4;
  e.interval = 7;

  EXPECT_TRUE(StartExperiment(e, w));

  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.V1, 1);
  EXPECT_EQ(e.V2, 10);
  EXPECT_EQ(e.Vmax, 10);
  // 4/(1.05·Vmax) = 4/10.5, so the fastest arrow stays a little under 4 units long. Field 30 shows
  // the inverse, 2.625 m/s per unit.
  EXPECT_NEAR(e.KMv, 0.380952, 1e-6);
  EXPECT_DOUBLE_EQ(Shown(30), 2.625);
  EXPECT_DOUBLE_EQ(e.T0, 0.1);
  EXPECT_DOUBLE_EQ(e.Xmax, 1.7071);  // ball 2 starts 1 m below its contact place
  EXPECT_NEAR(e.KMx, 2.92894, 1e-5);
  EXPECT_NEAR(Shown(29), 0.34142, 1e-9);
  // A quarter of T0.
  EXPECT_DOUBLE_EQ(e.Mt, 0.025);
  EXPECT_DOUBLE_EQ(Shown(51), 0.025);
  EXPECT_DOUBLE_EQ(Shown(54), 0.0005);
  EXPECT_DOUBLE_EQ(Shown(16), 0.1);
  // 4·T0/(dt·NPic) = 0.4/0.005 = 80 points, plus 2·NPic = 20.
  EXPECT_EQ(e.iTrackMax, 100);
  EXPECT_EQ(e.TrX1.Upper(), 100);
  EXPECT_EQ(e.TrY2.Upper(), 100);

  // Moved back from the contact place by speed times T0: -0.7071 - 1·0.1 for ball 1, and -0.7071 -
  // 10·0.1 = -1.7071 for ball 2 below.
  EXPECT_DOUBLE_EQ(e.X1, -0.8071);
  EXPECT_EQ(e.Y1, 0);
  EXPECT_EQ(e.X2, 0);
  EXPECT_DOUBLE_EQ(e.Y2, -1.7071);
  EXPECT_EQ(e.LR0, 1);
  EXPECT_EQ(e.LRc, 1);
  EXPECT_EQ(e.R10, 0.5);
  EXPECT_EQ(e.R20, 0.5);
  EXPECT_EQ(e.m1, 1);
  EXPECT_EQ(e.m2, 1);
  EXPECT_DOUBLE_EQ(e.J1, 0.1);
  EXPECT_DOUBLE_EQ(e.J2, 0.1);
  // (1² + 10²)/2 for two masses of 1 kg. KD0 is the length of the total momentum (1, 10), hence
  // sqrt(101).
  EXPECT_DOUBLE_EQ(e.E0, 50.5);
  EXPECT_DOUBLE_EQ(e.KD0, std::sqrt(101.0));
  EXPECT_DOUBLE_EQ(Shown(39), 1);
  EXPECT_DOUBLE_EQ(Shown(40), 1);
  EXPECT_DOUBLE_EQ(Shown(62), 50.5);
  EXPECT_DOUBLE_EQ(Shown(52), std::sqrt(101.0));
  EXPECT_DOUBLE_EQ(e.Alfa, std::atan(1.0));  // from the contact places
  EXPECT_EQ(e.Alfa12, 45);
  EXPECT_EQ(e.Angle1, 0);
  EXPECT_EQ(Shown(65), 45);
  EXPECT_EQ(Shown(59), 0);
  EXPECT_DOUBLE_EQ(e.dX, 0.8071);  // at the start places
  EXPECT_DOUBLE_EQ(e.dY, -1.7071);
  // The distance between the start places, sqrt(0.8071² + 1.7071²).
  EXPECT_NEAR(e.LRp, 1.8883, 1e-4);
  EXPECT_EQ(e.Fq0, 0);
  EXPECT_EQ(e.Ce1, 400);
  EXPECT_EQ(e.Ce2, 400);

  EXPECT_EQ(e.T, 0);
  EXPECT_EQ(e.nPic, 11);  // the first step redraws
  EXPECT_EQ(e.iTrack, 0);
  EXPECT_EQ(e.nGraph, 4);
  for (const double account :
       {double(e.Es), double(e.Ej), double(e.Em), double(e.Eq), double(e.EqLast), double(e.Fs),
        double(e.VsLast), double(e.VR1), double(e.DR2p), double(e.w1), double(e.w2)}) {
    EXPECT_EQ(account, 0);
  }
  EXPECT_EQ(e.answer, 0);

  // Trail points are kept in picture units: -0.8071·2.92894. The farthest coordinate, that of ball
  // 2, lands exactly on -5.
  EXPECT_NEAR(e.TrX1[0], -2.364, 1e-3);
  EXPECT_EQ(e.TrY1[0], 0);
  EXPECT_EQ(e.TrX2[0], 0);
  EXPECT_DOUBLE_EQ(e.TrY2[0], -5);
  EXPECT_EQ(e.VX1old, 1);
  EXPECT_EQ(e.VY2old, 10);
  const double y[sv::kLast + 1] = {0, e.X1, 0, 0, e.Y2, 0, 0, 1, 0, 0, 10, 0, 0};
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    EXPECT_EQ(e.y[k], y[k]) << "y(" << k << ")";
  }
  EXPECT_TRUE(w.timerEnabled);
  EXPECT_EQ(w.timerInterval, 7);
  EXPECT_EQ(e.fullStart, 1);
  EXPECT_FALSE(Blank(w.picture1));
  EXPECT_FALSE(Blank(w.picture2));
}

TEST_P(Start, DefaultPanelInTheStartPlacement) {
  w.option1 = true;
  StartExperiment(e, w);

  EXPECT_TRUE(w.messages.empty());
  // Each time is distance over speed along one axis: 0.7071/1 here and 0.7071/10 for TY2. T0 is
  // the largest of the four.
  EXPECT_DOUBLE_EQ(e.TX1, 0.7071);
  EXPECT_EQ(e.TY1, 0);  // no velocity along the axis: no time
  EXPECT_EQ(e.TX2, 0);
  EXPECT_DOUBLE_EQ(e.TY2, 0.07071);
  EXPECT_DOUBLE_EQ(e.T0, 0.7071);
  EXPECT_DOUBLE_EQ(Shown(16), 0.7071);
  EXPECT_DOUBLE_EQ(e.Xmax, 0.7071);
  EXPECT_NEAR(Shown(29), 0.14142, 1e-9);
  EXPECT_DOUBLE_EQ(e.Mt, 0.176775);
  EXPECT_DOUBLE_EQ(Shown(51), 0.176775);
  EXPECT_EQ(e.iTrackMax, 586);      // 565.68 points over 4·T0, plus 20
  EXPECT_DOUBLE_EQ(e.X1, -0.7071);  // not moved
  EXPECT_DOUBLE_EQ(e.Y2, -0.7071);
  EXPECT_EQ(e.y[sv::kX1], e.X1);
  EXPECT_NEAR(e.LRp, 1, 1e-4);
  EXPECT_TRUE(w.timerEnabled);
}

INSTANTIATE_TEST_SUITE_P(BothLocales, Start, ::testing::Values(',', '.'));

class StartCase : public ::testing::Test {
 protected:
  void SetUp() override { LoadForm(e, w); }

  Experiment e;
  HeadlessWindow w;
};

struct BufferSizeCase {
  double T0, dt;
  int NPic;
  std::optional<int> iTrackMax;
};

TEST_F(StartCase, BufferSizeIsTheNearestIntegerHalvesToEven) {
  // The bound is 4·T0/(dt·NPic) + 2·NPic. The first two cases give 100.5 and 101.5, which round to
  // the even neighbours 100 and 102. A negative T0 passes through: -800 + 20 = -780.
  const BufferSizeCase cases[] = {
      {24.625, 1, 1, 100},  // 98.5 + 2
      {24.875, 1, 1, 102},  // 99.5 + 2
      {0.1, 0.0005, 10, 100},
      {0, 0.0005, 7, 14},
      {-1, 0.0005, 10, -780},
      {0.1, 0.0005, 16383, 32766},
      {0.1, 0.0005, 16384, {}},  // 2·NPic leaves 16 bits
      {1e6, 1e-6, 1, {}},        // beyond 32 bits
      {0.1, 0, 10, {}},
      {0, 0, 10, {}},
      // No more points than the 16-bit trail counter reaches; the 32-bit range still applies.
      {8191.25, 1, 1, 32767},  // 32765 + 2
      {8191.5, 1, 1, 32767},   // 32766 + 2, one more than the counter reaches
      {1000, 0.0005, 1, 32767},
  };
  for (const BufferSizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.T0 << " " << c.dt << " " << c.NPic);
    e.T0 = c.T0;
    e.dt = c.dt;
    e.NPic = c.NPic;
    // A marker: a call that throws must leave the old bound in place.
    e.iTrackMax = 5;
    if (c.iTrackMax) {
      TrajectoryBufferSize(e);
      EXPECT_EQ(e.iTrackMax, *c.iTrackMax);
    } else {
      EXPECT_THROW(TrajectoryBufferSize(e), Failure);
      EXPECT_EQ(e.iTrackMax, 5);
    }
  }
}

TEST_F(StartCase, NoTimeToImpactGivesNoTimeScale) {
  // Start placement with both moving coordinates already at zero; ball 1 sits 1 m up.
  w.option1 = true;
  w.SetText(9, "0");
  w.SetText(20, "0");
  w.SetText(10, "1");
  StartExperiment(e, w);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.T0, 0);
  EXPECT_EQ(e.Mt, 0);
  EXPECT_EQ(w.Text(51), "0");
  EXPECT_EQ(e.iTrackMax, 20);
  EXPECT_TRUE(w.timerEnabled);
}

TEST_F(StartCase, LorentzMassesFromTheStartSpeeds) {
  w.check1 = true;
  // Field 27 holds the power of ten, so V1 = 1.499·10^8 m/s. The factor is 1/sqrt(1 - 0.25) =
  // 1.1547, and J1 grows with the mass.
  w.SetText(7, RealText(1.499));  // half the speed of light, 2.998e8 m/s
  w.SetText(27, "8");
  StartExperiment(e, w);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_DOUBLE_EQ(e.V1, 0.5 * e.Vsv);
  EXPECT_NEAR(e.m1, 1.1547005, 1e-7);
  EXPECT_NEAR(e.m2, 1, 1e-12);
  EXPECT_DOUBLE_EQ(ParseReal(w.Text(39)).value_or(0), e.m1);
  EXPECT_NEAR(e.J1, 0.1 * 1.1547005, 1e-7);
}

TEST_F(StartCase, CoincidentXOfTheCentresGivesTheRightAngle) {
  // Puts ball 1 at X = 0 like ball 2 in the contact placement, so the slope between the centres
  // would need a division by zero.
  w.SetText(9, "0");
  e.Alfa12 = 12.5;  // the previous experiment's angles
  e.Angle2 = 33;
  StartExperiment(e, w);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.Alfa, 1.570795);
  EXPECT_EQ(e.dX, 0.1);  // the start places differ, but the angle is that of the contact
  // Angles that have no value keep the last ones and show them.
  EXPECT_EQ(e.Alfa12, 12.5);
  EXPECT_EQ(e.Angle2, 33);
  EXPECT_EQ(w.Text(65), RealText(12.5));
  EXPECT_EQ(w.Text(64), "33");
}

TEST_F(StartCase, ShowOnlyPassPreparesNoMotion) {
  StartExperiment(e, w);
  ASSERT_TRUE(w.messages.empty());
  // Markers that the preparation of the motion would overwrite. The ones that survive show what a
  // show-only pass leaves alone.
  w.timerEnabled = false;
  w.timerInterval = 3;
  e.y[sv::kX1] = 42;
  e.y[sv::kVX1] = 42;
  e.TrX1[0] = 99;
  e.TrY2[100] = 99;
  e.Ce1 = 5;
  e.VX1old = 5;
  // Asks for a show-only pass; once it succeeds the flag is 1 again, so the next Start is a full
  // one.
  e.fullStart = 0;

  StartExperiment(e, w);

  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(e.TrX1[0], 0);  // re-created
  EXPECT_EQ(e.TrY2[100], 0);
  EXPECT_EQ(e.y[sv::kX1], 42);
  EXPECT_EQ(e.y[sv::kVX1], 42);
  EXPECT_EQ(e.Ce1, 5);
  EXPECT_EQ(e.VX1old, 5);
  EXPECT_DOUBLE_EQ(e.X1, -0.7071);  // still at the contact place
  EXPECT_EQ(e.iTrack, 0);
  EXPECT_FALSE(w.timerEnabled);
  EXPECT_EQ(w.timerInterval, 3);
  EXPECT_EQ(e.fullStart, 1);
}

struct FailingStart {
  const char* name;
  std::function<void(HeadlessWindow&)> panel;
  const std::vector<std::string>* message;
  // Such a case succeeds when fullStart is 0, because that pass never reaches the failing step.
  bool onlyWhenPrepared = false;  // fails in the preparation of the motion itself
};

// Each failing Start ends with its region's message and leaves fullStart and Timer1 as it found
// them.
TEST(StartFailure, EndsWithTheRegionsMessage) {
  const FailingStart cases[] = {
      {"both balls at rest",
       [](HeadlessWindow& w) {
         w.SetText(7, "0");
         w.SetText(18, "0");
       },
       &kInputError},
      {"no step", [](HeadlessWindow& w) { w.SetText(54, "0"); }, &kInputError},
      {"NPic = 20000", [](HeadlessWindow& w) { w.SetText(56, "20000"); }, &kInputError},
      {"NPic = 32767", [](HeadlessWindow& w) { w.SetText(56, "32767"); }, &kInputError},
      {"every coordinate zero",
       [](HeadlessWindow& w) {
         w.option1 = true;
         w.SetText(9, "0");
         w.SetText(20, "0");
       },
       &kInputError},
      {"faster than light",
       [](HeadlessWindow& w) {
         w.check1 = true;
         w.SetText(27, "9");
       },
       &kInputError},
      {"a letter", [](HeadlessWindow& w) { w.SetText(13, "x"); }, &kLetterInD2},
      {"negative T0", [](HeadlessWindow& w) { w.SetText(16, "-1"); }, &kBufferError},
      {"equal start centres",
       [](HeadlessWindow& w) {
         w.option1 = true;
         w.SetText(9, "1");
         w.SetText(19, "1");
         w.SetText(20, "0");
       },
       &kBufferError, true},
  };
  for (const FailingStart& c : cases) {
    for (const bool running : {false, true}) {
      for (const int fullStart : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << c.name << (running ? ", running" : ", stopped")
                                          << ", fullStart " << fullStart);
        Experiment fresh;
        HeadlessWindow window;
        LoadForm(fresh, window);
        c.panel(window);
        window.timerEnabled = running;
        fresh.fullStart = fullStart;
        const bool started = StartExperiment(fresh, window);
        EXPECT_EQ(started, window.messages.empty());
        if (c.onlyWhenPrepared && fullStart == 0) {
          EXPECT_TRUE(window.messages.empty());
          EXPECT_EQ(fresh.fullStart, 1);
        } else {
          EXPECT_EQ(window.messages, *c.message);
          EXPECT_EQ(fresh.fullStart, fullStart);
        }
        EXPECT_EQ(window.timerEnabled, running);
      }
    }
  }
}

TEST_F(StartCase, NegativeTimeToImpactKeepsItsBufferBound) {
  w.SetText(16, "-1");
  StartExperiment(e, w);
  EXPECT_EQ(w.messages, kBufferError);
  // The bound is stored before the buffers are allocated with it, so it remains although the
  // allocation fails.
  EXPECT_EQ(e.iTrackMax, -780);
  EXPECT_FALSE(e.TrX1.Allocated());
  EXPECT_EQ(e.Rec, w.messages.back());  // the multi-line message is assembled in Rec
}

// The grids are drawn between the read groups, so a failure shows how far Start came.
TEST(StartFailure, GridsAreDrawnBetweenTheReadGroups) {
  struct Case {
    int failingField;
    bool fieldGrid, graphGrid;
    const char* label;
  };
  const Case cases[] = {
      {10, false, false, "Y1/D1"}, {54, true, false, "шаг, с"}, {11, true, true, "m20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingField);
    Experiment fresh;
    HeadlessWindow window;
    LoadForm(fresh, window);
    window.SetText(c.failingField, "x");
    StartExperiment(fresh, window);
    EXPECT_EQ(window.messages,
              std::vector<std::string>{"Введите правильно данные\r\n" + std::string(c.label) +
                                       ": число, например 1.5"});
    EXPECT_EQ(!Blank(window.picture1), c.fieldGrid);
    EXPECT_EQ(!Blank(window.picture2), c.graphGrid);
  }
}

}  // namespace
}  // namespace zunk
