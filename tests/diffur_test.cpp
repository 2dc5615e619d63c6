// The force evaluation: far forces, the angle of the line of centres, the shared contact
// deformation and the derivatives.
#include "core/diffur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/experiment.h"

namespace zunk {
namespace {

// Two unit-mass balls of 0.1 m at the given centres, at rest, no charge, no gravity; they touch
// when the centres are 0.1 m or closer.
std::unique_ptr<Experiment> Pair(double x1, double y1, double x2, double y2) {
  auto e = std::make_unique<Experiment>();
  e->y[sv::kX1] = x1;
  e->y[sv::kX2] = x2;
  e->y[sv::kY1] = y1;
  e->y[sv::kY2] = y2;
  e->m1 = 1;
  e->m2 = 1;
  e->J1 = 0.001;
  e->J2 = 0.001;
  e->D1 = 0.1;
  e->LR0 = 0.1;
  e->LRc = 0.1;
  e->dt = 0.0009765625;  // 2^-10: the evaluation times are exact
  e->T = 0.5;
  e->Tc = e->T;
  return e;
}

TEST(Diffur1, BallsApartFeelOnlyGravityAndCharge) {
  auto e = Pair(1, 2, 1.6, 2.8);
  e->y[sv::kVX1] = 3;
  e->y[sv::kVX2] = -4;
  e->y[sv::kVY1] = 5;
  e->y[sv::kVY2] = -6;
  e->y[sv::kW1] = 7;
  e->y[sv::kW2] = -8;
  e->m1 = 2;
  e->m2 = 3;
  e->G = 66.7e-12;
  e->q1 = 1e-6;
  e->q2 = 2e-6;
  e->Fcj = 9;
  e->DR1 = 5e-3;
  e->Kd1 = 0.3;
  e->VR1 = 2;
  e->F1 = 11;
  Diffur1(*e);

  EXPECT_DOUBLE_EQ(e->LR, 1.0);
  EXPECT_DOUBLE_EQ(e->Fm, 66.7e-12 * 6);
  EXPECT_DOUBLE_EQ(e->Fq, 9e9 * 2e-12);
  EXPECT_EQ(e->Fcj, 0.0);
  EXPECT_DOUBLE_EQ(e->F, 0.018 - 4.002e-10);
  EXPECT_NEAR(e->Alfa, std::atan(4.0 / 3.0), 1e-14);
  EXPECT_NEAR(e->Fx, 0.6 * e->F, 1e-15);
  EXPECT_NEAR(e->Fy, 0.8 * e->F, 1e-15);
  EXPECT_EQ(e->DR1, 5e-3);
  EXPECT_EQ(e->Kd1, 0.3);
  EXPECT_EQ(e->VR1, 2.0);
  EXPECT_EQ(e->F1, 11.0);

  EXPECT_EQ(e->X1, 1.0);
  EXPECT_EQ(e->Y2, 2.8);
  EXPECT_EQ(e->VX2, -4.0);
  EXPECT_EQ(e->VY1, 5.0);
  for (int k = sv::kX1; k <= sv::kPhi2; ++k) {
    EXPECT_EQ(e->dydt[k], e->y[k + sv::kVX1 - sv::kX1]) << k;
  }
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVX1], -e->Fx / 2);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVX2], e->Fx / 3);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVY1], -e->Fy / 2);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVY2], e->Fy / 3);
  EXPECT_EQ(e->dydt[sv::kW1], 0.0);
}

TEST(Diffur1, ARepulsionPushesBall2AwayFromBall1InEveryQuadrant) {
  const struct { double dx, dy; } cases[] = {{0.6, 0.8}, {-0.6, 0.8}, {-0.6, -0.8}, {0.6, -0.8}};
  for (const auto& c : cases) {
    auto e = Pair(-2, 3, -2 + c.dx, 3 + c.dy);
    e->q1 = 1e-5;
    e->q2 = 1e-5;
    Diffur1(*e);
    EXPECT_NEAR(e->Fx, 0.9 * c.dx, 1e-12) << c.dx << " " << c.dy;
    EXPECT_NEAR(e->Fy, 0.9 * c.dy, 1e-12) << c.dx << " " << c.dy;
    EXPECT_EQ(e->dydt[sv::kVX1], -e->Fx);
    EXPECT_EQ(e->dydt[sv::kVY2], e->Fy);

    e->q2 = -1e-5;
    Diffur1(*e);
    EXPECT_NEAR(e->Fx, -0.9 * c.dx, 1e-12) << c.dx << " " << c.dy;
    EXPECT_NEAR(e->Fy, -0.9 * c.dy, 1e-12) << c.dx << " " << c.dy;
  }
}

TEST(Diffur1, OnOneVerticalLineTheLastAngleStays) {
  for (double dy : {2.0, -2.0}) {
    auto e = Pair(1, 0, 1, dy);
    e->Alfa = 0.3;
    e->q1 = 1e-5;
    e->q2 = 4e-5;
    Diffur1(*e);
    EXPECT_EQ(e->dX, 0.0);
    EXPECT_EQ(e->Alfa, 0.3);
    EXPECT_DOUBLE_EQ(e->F, 0.9);
    EXPECT_DOUBLE_EQ(e->Fx, std::cos(0.3) * 0.9);  // dX = 0 counts as not negative
    EXPECT_DOUBLE_EQ(e->Fy, std::sin(0.3) * 0.9 * (dy < 0 ? -1 : 1));
  }
}

TEST(Diffur1, ANearlyVerticalLineGetsAFixedFloorUnderDx) {
  const struct {
    double D1, dx, expected;
  } cases[] = {
      {0.01, 1e-7, 1e-4},    {0.01, -1e-7, -1e-4},      // below 1e-6: the floor is 1e-4, not 1e-6
      {0.01, 2e-6, 2e-6},    {0.01, -1.5e-6, -1.5e-6},  // not below 0.0001·D1
      {1.0, 5e-5, 1e-4},     {1.0, 1e-4, 1e-4},
      {100.0, 5e-3, 1e-4},  // the replacement may be smaller than the difference it replaces
      {100.0, -2e-2, -2e-2},
  };
  for (const auto& c : cases) {
    auto e = Pair(0, 0, c.dx, 3);
    e->D1 = c.D1;
    e->q1 = 1e-5;
    e->q2 = 1e-5;
    Diffur1(*e);
    EXPECT_EQ(e->dX, c.expected) << c.D1 << " " << c.dx;
    EXPECT_EQ(e->X2, c.dx);
    EXPECT_DOUBLE_EQ(e->Alfa, std::atan(3 / std::fabs(c.expected))) << c.D1 << " " << c.dx;
    EXPECT_EQ(e->Fx < 0, c.dx < 0);
  }
}

// Balls pressed together along X, ball 2 on the right, 0.098 m apart.
std::unique_ptr<Experiment> Pressed() {
  auto e = Pair(0, 0, 0.098, 0);
  e->C1 = 1000;
  e->C2 = 3000;
  e->Kj1 = 2;
  e->Kj2 = 1;
  e->Ce1 = e->Kj1 / e->dt + e->C1;
  e->Ce2 = e->Kj2 / e->dt + e->C2;
  e->LRc = 0.099;
  return e;
}

TEST(Diffur1, TheFirstEvaluationOfAStepKeepsTheDeformations) {
  auto e = Pressed();
  e->DR1 = 1e-3;
  e->DR2 = 4e-4;
  e->dDR1 = 3e-4;
  e->dDR2 = 1e-4;
  e->VR1 = 0.5;
  e->VR2 = 0.25;
  Diffur1(*e);
  EXPECT_DOUBLE_EQ(e->Kd1 + e->Kd2, 1.0);
  EXPECT_EQ(e->DR1, 1e-3);
  EXPECT_EQ(e->DR2, 4e-4);
  EXPECT_EQ(e->dDR1, 3e-4);
  EXPECT_EQ(e->dDR2, 1e-4);
  EXPECT_EQ(e->VR1, 0.5);
  EXPECT_EQ(e->VR2, 0.25);
  EXPECT_DOUBLE_EQ(e->F1, 1000 * 1e-3 + 2 * 0.5);
  EXPECT_DOUBLE_EQ(e->F2, 3000 * 4e-4 + 1 * 0.25);
  EXPECT_DOUBLE_EQ(e->Fcj, (2.0 + 1.45) / 2);
  EXPECT_EQ(e->Alfa, 0.0);
  EXPECT_EQ(e->Fx, e->Fcj);
  EXPECT_EQ(e->Fy, 0.0);
}

TEST(Diffur1, WithoutApproachTheSharesStayAndTheForceIsElastic) {
  auto e = Pressed();
  e->LRc = 0.098;
  e->Kd1 = 0.3;
  e->Kd2 = 0.7;
  e->DR1p = 1e-3;
  e->DR2p = 2e-3;
  e->VR1 = 5;
  e->Tc = e->T + e->dt;
  Diffur1(*e);
  EXPECT_EQ(e->Kd1, 0.3);
  EXPECT_EQ(e->Kd2, 0.7);
  EXPECT_EQ(e->dDR1, 0.0);
  EXPECT_EQ(e->DR1, 1e-3);
  EXPECT_EQ(e->DR2, 2e-3);
  EXPECT_EQ(e->VR1, 0.0);
  EXPECT_EQ(e->VR2, 0.0);
  EXPECT_DOUBLE_EQ(e->Fcj, (1.0 + 6.0) / 2);
}

TEST(Diffur1, TheApproachIsSharedSoThatBothBallsPressAlike) {
  const struct {
    double C1, C2, Kj1, Kj2, DR1p, DR2p;
  } cases[] = {
      {1000, 1000, 0, 0, 0, 0},       {1000, 3000, 0, 0, 0, 0},
      {1000, 3000, 2, 1, 0, 0},       {1000, 3000, 2, 1, 5e-4, 1e-4},
      {1e6, 10, 0, 50, 2e-5, 3e-3},   {0, 3000, 4, 0, 0, 0},  // no stiffness in ball 1
      {1000, 3000, 0, 0, 3e-4, 3e-4},                         // memories that press unequally
  };
  for (const auto& c : cases) {
    auto e = Pressed();
    e->C1 = c.C1;
    e->C2 = c.C2;
    e->Kj1 = c.Kj1;
    e->Kj2 = c.Kj2;
    e->Ce1 = e->Kj1 / e->dt + e->C1;
    e->Ce2 = e->Kj2 / e->dt + e->C2;
    e->DR1p = c.DR1p;
    e->DR2p = c.DR2p;
    e->Tc = e->T + e->dt;
    Diffur1(*e);
    EXPECT_DOUBLE_EQ(e->Kd1 + e->Kd2, 1.0);
    EXPECT_NEAR(e->DR1 + e->DR2, c.DR1p + c.DR2p + 0.001, 1e-15);
    EXPECT_NEAR(e->VR1 + e->VR2, 0.001 / e->dt, 1e-12);
    EXPECT_NEAR(e->F1, e->F2, 1e-9 * e->F2) << c.C1 << " " << c.C2 << " " << c.Kj1;
    EXPECT_GT(e->F1, 0.0);
    EXPECT_NEAR(e->Fcj, e->F1, 1e-9 * e->F1);

    // Half-way through the step the deformation is the same, its rate twice as high.
    const double dr1 = e->DR1;
    const double vr1 = e->VR1;
    e->Tc = e->T + e->dt / 2;
    Diffur1(*e);
    EXPECT_EQ(e->DR1, dr1);
    EXPECT_DOUBLE_EQ(e->VR1, 2 * vr1);
  }
}

// The contact reaches exactly to the contact distance: in the first evaluation of a step the
// deformation the last step left still presses there, but not one representable step beyond. The
// root of 0.5² is exactly 0.5, and the stiffnesses and deformations are binary fractions, so the
// forces are exact: F1 = 1024·2⁻¹⁰ + 2·0.5 = 2, F2 = 3072·2⁻¹¹ + 1·0.25 = 1.75.
TEST(Diffur1, TheContactReachesExactlyToTheContactDistance) {
  const struct {
    const char* where;
    double x2, F1, F2, Fcj;
  } cases[] = {
      {"at the contact distance", 0.5, 2, 1.75, 1.875},
      {"just beyond it", std::nextafter(0.5, 1.0), 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto e = Pair(0, 0, c.x2, 0);
    e->LR0 = 0.5;
    e->LRc = 0.5;
    e->C1 = 1024;
    e->C2 = 3072;
    e->Kj1 = 2;
    e->Kj2 = 1;
    e->DR1 = 0.0009765625;
    e->DR2 = 0.00048828125;
    e->VR1 = 0.5;
    e->VR2 = 0.25;
    Diffur1(*e);
    EXPECT_EQ(e->LR, c.x2) << c.where;
    EXPECT_EQ(e->Fcj, c.Fcj) << c.where;
    EXPECT_EQ(e->F1, c.F1) << c.where;
    EXPECT_EQ(e->F2, c.F2) << c.where;
    EXPECT_EQ(e->Fx, c.Fcj) << c.where;
    EXPECT_EQ(e->dydt[sv::kVX1], -c.Fcj) << c.where;
    EXPECT_EQ(e->dydt[sv::kVX2], c.Fcj) << c.where;
  }
}

TEST(Diffur1, TheContactNeverPullsFromEitherSide) {
  const struct {
    double DR1, VR1, DR2, VR2, F1, F2;
  } cases[] = {
      {1e-3, -1, 1e-3, 0, 0, 3},   // ball 1 springs back faster than its elasticity
      {1e-3, 0, 1e-3, -4, 1, 0},   // the same for ball 2
      {1e-3, -1, 1e-3, -4, 0, 0},  // still deformed, yet no contact force
      {1e-3, 0.5, 1e-3, 1, 2, 4},
  };
  for (const auto& c : cases) {
    auto e = Pressed();
    e->DR1 = c.DR1;
    e->VR1 = c.VR1;
    e->DR2 = c.DR2;
    e->VR2 = c.VR2;
    Diffur1(*e);
    EXPECT_DOUBLE_EQ(e->F1, c.F1);
    EXPECT_DOUBLE_EQ(e->F2, c.F2);
    EXPECT_DOUBLE_EQ(e->Fcj, (c.F1 + c.F2) / 2);
    EXPECT_DOUBLE_EQ(e->F, (c.F1 + c.F2) / 2);
  }
}

TEST(Diffur1, TheFrictionOfThePreviousStepDrivesTheDerivatives) {
  auto e = Pair(0, 0, 0.6, 0.8);
  e->m1 = 2;
  e->m2 = 4;
  e->Fs = 3;
  e->Fsx = 1.5;
  e->Fsy = -0.5;
  e->sgnW = -1;
  e->R1 = 0.05;
  e->R2 = 0.04;
  e->J1 = 0.002;
  e->J2 = 0.008;
  Diffur1(*e);
  EXPECT_EQ(e->F, 0.0);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVX1], 0.75);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVX2], -0.375);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVY1], -0.25);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kVY2], 0.125);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kW1], -75.0);
  EXPECT_DOUBLE_EQ(e->dydt[sv::kW2], -15.0);
}

}  // namespace
}  // namespace zunk
