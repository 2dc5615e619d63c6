// Whole experiments without a window, tick by tick through the step driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

// The default experiment: two balls of 1 kg and 1 m, 400 N/m, no friction, ball 1 at 1 m/s
// along X, ball 2 at 10 m/s along Y, touching after T0 = 0.1 s.
class DefaultRun : public ::testing::Test {
 protected:
  DefaultRun() {
    record_ = fs::temp_directory_path() / ("zunk_run_" + std::to_string(getpid()) + ".dat");
    LoadForm(e_, w_);
  }
  ~DefaultRun() override { fs::remove(record_); }

  // Ticks while the timer is enabled, at most n times; the number of steps run.
  int Run(int n) {
    int steps = 0;
    while (steps < n && w_.timerEnabled) {
      DoStep(e_, w_, record_.string());
      ++steps;
      if (e_.LR <= e_.LR0 && firstContactTime_ < 0) {
        firstContactTime_ = e_.T;
      }
      closest_ = std::min<double>(closest_, e_.LR);
    }
    return steps;
  }
  double Kinetic() const { return (e_.m1 * e_.V1 * e_.V1 + e_.m2 * e_.V2 * e_.V2) / 2; }
  // The rate at which the centres separate.
  double Separating() const {
    return ((e_.X2 - e_.X1) * (e_.VX2 - e_.VX1) + (e_.Y2 - e_.Y1) * (e_.VY2 - e_.VY1)) / e_.LR;
  }

  Experiment e_;
  HeadlessWindow w_;
  fs::path record_;
  double firstContactTime_ = -1;
  double closest_ = 1e300;
};

// 800 steps are 0.4 s: the contact begins at 0.1 s and lasts less than half a period of the
// reduced mass 0.5 kg on the two stiffnesses in series (200 N/m), π·√(0.5/200) ≈ 0.16 s, since
// the balls also slide round each other. The trail buffer of 101 points lasts until the redraw
// of step 981, so the run shows no message.
TEST_F(DefaultRun, RunsThroughTheImpactWithoutAMessage) {
  StartExperiment(e_, w_);
  ASSERT_EQ(e_.iTrackMax, 100);
  EXPECT_EQ(Run(800), 800);
  EXPECT_TRUE(w_.messages.empty());
  EXPECT_TRUE(w_.timerEnabled);
  EXPECT_NEAR(e_.T, 0.4, 1e-12);
  EXPECT_EQ(e_.iTrack, 80);

  EXPECT_NEAR(firstContactTime_, e_.T0, e_.dt);
  EXPECT_LT(closest_, e_.LR0 - 0.2);  // a soft ball: 10 m/s press it deep
  EXPECT_GT(e_.LR, e_.LR0);
  EXPECT_GT(Separating(), 0);

  // Internal forces only: the momentum (1, 10) kg·m/s stays up to rounding, and without
  // dissipation the kinetic energy comes back to E0 = 50.5 J up to the integration error.
  EXPECT_NEAR(e_.m1 * e_.VX1 + e_.m2 * e_.VX2, 1.0, 1e-12);
  EXPECT_NEAR(e_.m1 * e_.VY1 + e_.m2 * e_.VY2, 10.0, 1e-12);
  EXPECT_NEAR(Kinetic(), 50.5, 50.5 * 1e-5);
  EXPECT_EQ(e_.Es, 0.0);
  EXPECT_EQ(e_.Ej, 0.0);
}

TEST_F(DefaultRun, ReverseRetracesAFrictionlessImpact) {
  StartExperiment(e_, w_);
  const double x1 = e_.X1, y1 = e_.Y1, x2 = e_.X2, y2 = e_.Y2;
  const double vx1 = e_.VX1, vy1 = e_.VY1, vx2 = e_.VX2, vy2 = e_.VY2;
  constexpr int kSteps = 700;
  ASSERT_EQ(Run(kSteps), kSteps);
  ASSERT_GT(e_.LR, e_.LR0);  // the impact is over

  ReverseExperiment(e_, w_);
  ASSERT_TRUE(w_.timerEnabled);
  ASSERT_EQ(Run(kSteps), kSteps);
  EXPECT_TRUE(w_.messages.empty());
  EXPECT_NEAR(e_.T, kSteps * e_.dt, 1e-12);

  // The way back may miss by the integration error, which in 0.35 s at dt = 0.0005 s is far
  // below a micrometre and a micrometre per second.
  constexpr double kPlace = 1e-6, kSpeed = 1e-6;
  EXPECT_NEAR(e_.X1, x1, kPlace);
  EXPECT_NEAR(e_.Y1, y1, kPlace);
  EXPECT_NEAR(e_.X2, x2, kPlace);
  EXPECT_NEAR(e_.Y2, y2, kPlace);
  EXPECT_NEAR(e_.VX1, -vx1, kSpeed);
  EXPECT_NEAR(e_.VY1, -vy1, kSpeed);
  EXPECT_NEAR(e_.VX2, -vx2, kSpeed);
  EXPECT_NEAR(e_.VY2, -vy2, kSpeed);
}

TEST_F(DefaultRun, RecordOfARealRun) {
  w_.check2 = true;
  StartExperiment(e_, w_);
  ASSERT_EQ(Run(11), 11);
  ASSERT_TRUE(w_.messages.empty());
  std::ifstream in(record_, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(text.starts_with("T= ")) << text;
  // The first record is that of step 11, which reached the time 11·dt.
  const size_t alfa = text.find("    Alfa= ");
  ASSERT_NE(alfa, std::string::npos);
  EXPECT_NEAR(ReadReal(text.substr(3, alfa - 3)), 11 * 0.0005, 1e-15);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  EXPECT_TRUE(text.find("\r\nm1= 1    J1= 0.1    V1= ") != std::string::npos) << text;
}

}  // namespace
}  // namespace zunk
