// The values from which Start and Reverse begin the motion, and how each meets the speed of light.
#include "setup/start_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/checked.h"
#include "core/constants.h"
#include "core/numtext.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// Ball 1 of 2 kg and 0.2 m at (1, 2) m moving at (3, 0) m/s, ball 2 of 5 kg and 0.4 m at
// (4, 6) m moving at (0, 4) m/s, the speed of light as loaded.
Experiment Placed() {
  Experiment e;
  e.m10 = 2;
  e.m20 = 5;
  e.D1 = 0.2;
  e.D2 = 0.4;
  e.X1 = 1;
  e.Y1 = 2;
  e.X2 = 4;
  e.Y2 = 6;
  e.VX1 = 3;
  e.VY2 = 4;
  e.V1 = 3;
  e.V2 = 4;
  e.Vsv = kLightSpeed;
  return e;
}

TEST(StartValues, TheRestMassesBeginTheMotion) {
  for (const AtLightSpeed policy : {AtLightSpeed::kFail, AtLightSpeed::kRestMass}) {
    Experiment e = Placed();
    HeadlessWindow w;
    StartValues(e, w, policy);
    EXPECT_EQ(e.LR0, 0.30000000000000004);  // (0.2 + 0.4)/2 in doubles
    EXPECT_EQ(e.LRc, e.LR0);
    EXPECT_EQ(e.R10, 0.1);
    EXPECT_EQ(e.R20, 0.2);
    EXPECT_EQ(e.m1, 2);
    EXPECT_EQ(e.m2, 5);
    EXPECT_DOUBLE_EQ(e.J1, 2 * 2 * 0.01 / 5);  // 2/5·m·R²
    EXPECT_DOUBLE_EQ(e.J2, 2 * 5 * 0.04 / 5);
    EXPECT_EQ(e.E0, 49);               // (2·3² + 5·4²)/2
    EXPECT_EQ(e.KD0, std::sqrt(436));  // |(2·3, 5·4)|
    EXPECT_EQ(w.Text(kShownE0), RealText(49));
    EXPECT_EQ(e.dX, 3);
    EXPECT_EQ(e.dY, 4);
    EXPECT_EQ(e.Alfa, 1.570795);  // π/2 with π = 3.14159
  }
}

// Start stores the mass as it is computed, so the record refuses it at and beyond the speed of
// light; Reverse takes the rest mass there and leaves the step to stop the run.
TEST(StartValues, AtTheSpeedOfLightStartFailsAndReverseTakesTheRestMass) {
  const struct {
    double V1;  // in units of the speed of light
    AtLightSpeed policy;
    bool fails;
    double m1;
  } cases[] = {
      {0.5, AtLightSpeed::kFail, false, 2 / std::sqrt(0.75)},
      {0.5, AtLightSpeed::kRestMass, false, 2 / std::sqrt(0.75)},
      {1, AtLightSpeed::kFail, true, 0},
      {1, AtLightSpeed::kRestMass, false, 2},
      {2, AtLightSpeed::kFail, true, 0},
      {2, AtLightSpeed::kRestMass, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.V1 << " c, policy " << static_cast<int>(c.policy));
    Experiment e = Placed();
    e.V1 = c.V1 * e.Vsv;
    HeadlessWindow w;
    w.check1 = true;
    if (c.fails) {
      EXPECT_THROW(StartValues(e, w, c.policy), Failure);
      continue;
    }
    StartValues(e, w, c.policy);
    EXPECT_NEAR(e.m1, c.m1, 1e-12 * c.m1);
    EXPECT_DOUBLE_EQ(e.m2, 5 / std::sqrt(1 - 16 / kLightSpeed / kLightSpeed));
    EXPECT_EQ(w.Text(kShownM1), RealText(e.m1));
  }
}

}  // namespace
}  // namespace zunk
