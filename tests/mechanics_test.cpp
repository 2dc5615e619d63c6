// Whole solution steps: the integration followed by the contact mechanics, on impacts whose
// outcome physics predicts, and the failures of each stage.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/contact.h"
#include "core/experiment.h"
#include "core/runge_kutta.h"

namespace zunk {
namespace {

// Every field is filled by position in the braces of the tests, so the order of these members
// matters. D is a diameter: Start halves it to get the radius.
struct Ball {
  double m, D, C, Kj;
  double x, y, vx, vy;
};

// Sets the record up the way a full Start leaves it: parameters, placement, contact memories at
// rest, accounts at zero and the state vector loaded.
std::unique_ptr<Experiment> Start(const Ball& b1, const Ball& b2, double Ks, double dt) {
  // Derived fields are filled after the values they are computed from: Ce1 needs dt, C1 and Kj1,
  // and J1 needs m1 and R10. Moving a line up would compute with whatever the fresh record holds.
  auto e = std::make_unique<Experiment>();
  e->G = 1e-12 * 66.7;
  // The speed-of-light test repeats this product as it stands, so that its first speed equals this
  // field to the last bit.
  e->Vsv = 1e8 * 2.998;
  e->dt = dt;
  e->Ks = Ks;
  e->m10 = b1.m;
  e->m20 = b2.m;
  e->m1 = e->m10;
  e->m2 = e->m20;
  e->D1 = b1.D;
  e->D2 = b2.D;
  e->R10 = e->D1 / 2;
  e->R20 = e->D2 / 2;
  e->R1 = e->R10;
  e->R2 = e->R20;
  // The moment of inertia of a solid sphere, 2/5·m·R²: a 1 kg ball 0.1 m across gets
  // 2·1·0.05·0.05/5 = 0.001 kg·m². A ball with D = 0 gets 0, which one failure test relies on.
  e->J1 = 2 * e->m1 * e->R10 * e->R10 / 5;
  e->J2 = 2 * e->m2 * e->R20 * e->R20 / 5;
  e->C1 = b1.C;
  e->C2 = b2.C;
  e->Kj1 = b1.Kj;
  e->Kj2 = b2.Kj;
  // For Kj = 10, dt = 1e-6 and C = 1e6 this is 1e7 + 1e6 = 1.1e7; without internal friction it is
  // just C.
  e->Ce1 = e->Kj1 / e->dt + e->C1;
  e->Ce2 = e->Kj2 / e->dt + e->C2;
  // The sum of the two radii, and so the distance at which the balls touch: diameters of 0.1 and
  // 0.12 give 0.11. The tests count a step as contact when LR <= LR0.
  e->LR0 = (e->D1 + e->D2) / 2;
  e->LRc = e->LR0;
  e->X1 = b1.x;
  e->X2 = b2.x;
  e->Y1 = b1.y;
  e->Y2 = b2.y;
  e->VX1 = b1.vx;
  e->VX2 = b2.vx;
  e->VY1 = b1.vy;
  e->VY2 = b2.vy;
  e->dX = e->X2 - e->X1;
  e->dY = e->Y2 - e->Y1;
  e->LRp = std::sqrt(e->dX * e->dX + e->dY * e->dY);
  // With dX = 0 the quotient is skipped and the angle is set close to π/2, so coinciding centres
  // get through Start and fail only in the step.
  e->Alfa = e->dX != 0 ? std::atan(std::fabs(e->dY / e->dX)) : 1.570795;
  e->V1 = std::sqrt(e->VX1 * e->VX1 + e->VY1 * e->VY1);
  e->V2 = std::sqrt(e->VX2 * e->VX2 + e->VY2 * e->VY2);
  // Only the motion of the centres counts, since a Ball carries no spin: two 1 kg balls at 1 m/s
  // give 1 J.
  e->E0 = (e->m1 * e->V1 * e->V1 + e->m2 * e->V2 * e->V2) / 2;
  // The integration works on the state vector, so it must start out equal to the named fields.
  e->y[sv::kX1] = e->X1;
  e->y[sv::kX2] = e->X2;
  e->y[sv::kY1] = e->Y1;
  e->y[sv::kY2] = e->Y2;
  e->y[sv::kVX1] = e->VX1;
  e->y[sv::kVX2] = e->VX2;
  e->y[sv::kVY1] = e->VY1;
  e->y[sv::kVY2] = e->VY2;
  return e;
}

// A solution step with the Lorentz box clear.
void Step(Experiment& e) {
  // The order is fixed: friction and energies use the forces and the distance that the integration
  // leaves. T moves last, so a stage that throws leaves the time of the step unchanged.
  RungeKuttaStep(e);
  ContactFriction(e);
  MassesAndEnergy(e, false);
  e.T = e.T + e.dt;
}

double Kinetic(const Experiment& e) {
  return (e.m1 * (e.VX1 * e.VX1 + e.VY1 * e.VY1) + e.m2 * (e.VX2 * e.VX2 + e.VY2 * e.VY2)) / 2 +
         (e.J1 * e.w1 * e.w1 + e.J2 * e.w2 * e.w2) / 2;
}

// What the accounts leave unexplained; 0 for an exact integration.
double Balance(const Experiment& e) {
  // All four accounts are added: what friction takes out of the kinetic energy comes back through
  // Ej and Es, and the sum returns to E0.
  return Kinetic(e) - e.E0 + e.Em + e.Eq + e.Ej + e.Es;
}

// Runs until the balls have touched and come apart again, checking the record after every step;
// returns the number of contact steps.
template <typename Check>
int RunThroughImpact(Experiment& e, Check check) {
  int contactSteps = 0;
  // Until the first contact step the left operand keeps the loop going, so LR is not consulted
  // before a step has stored it. Balls that never meet end the loop at 100000 steps with a result
  // of 0.
  for (int step = 0; step < 100000 && (contactSteps == 0 || e.LR <= e.LR0); ++step) {
    Step(e);
    contactSteps += e.LR <= e.LR0 ? 1 : 0;
    check();
  }
  return contactSteps;
}

int RunThroughImpact(Experiment& e) {
  return RunThroughImpact(e, [] {});
}

TEST(Mechanics, InFreeFlightEachCentreMovesByItsVelocityTimesTheStep) {
  // The centres start 1 m apart in x and close by 5 mm a step, so after 20 steps they are still
  // far beyond the 0.01 m of contact. Gravity between gram masses shifts them by much less than
  // the tolerance of 1e-15.
  auto e = Start({1e-3, 0.01, 1e3, 0, -0.5, 0.2, 3, -1}, {2e-3, 0.01, 1e3, 0, 0.5, -0.2, -2, 4},
                 0.3, 1e-3);
  for (int step = 1; step <= 20; ++step) {
    const double x1 = e->X1, y1 = e->Y1, x2 = e->X2, y2 = e->Y2;
    Step(*e);
    EXPECT_NEAR(e->X1 - x1, 3e-3, 1e-15) << step;
    EXPECT_NEAR(e->Y1 - y1, -1e-3, 1e-15) << step;
    EXPECT_NEAR(e->X2 - x2, -2e-3, 1e-15) << step;
    EXPECT_NEAR(e->Y2 - y2, 4e-3, 1e-15) << step;
    EXPECT_EQ(e->Fcj, 0.0);
    EXPECT_EQ(e->Fs, 0.0);
  }
  EXPECT_EQ(e->w1, 0.0);
  EXPECT_NEAR(Balance(*e), 0.0, 1e-14 * e->E0);
}

TEST(Mechanics, EqualElasticBallsExchangeTheirVelocitiesHeadOn) {
  // μ = 0.5 kg and k = 5·10⁵ N/m: the contact lasts π·√(μ/k) = π ms.
  auto e = Start({1, 0.1, 1e6, 0, -0.0505, 0, 1, 0}, {1, 0.1, 1e6, 0, 0.0505, 0, -1, 0}, 0, 1e-6);
  // The gap of 0.101 − 0.1 = 1 mm closes at 2 m/s in about 500 steps; these are not counted, and
  // some 3142 contact steps follow.
  const int contactSteps = RunThroughImpact(*e);
  EXPECT_NEAR(contactSteps * 1e-6, 3.14159265e-3, 0.01 * 3.14159265e-3);
  EXPECT_NEAR(e->VX1, -1.0, 1e-3);
  EXPECT_NEAR(e->VX2, 1.0, 1e-3);
  EXPECT_EQ(e->VY1, 0.0);
  EXPECT_EQ(e->w1, 0.0);
  EXPECT_EQ(e->Ej, 0.0);
  EXPECT_EQ(e->Es, 0.0);
  EXPECT_NEAR(Balance(*e), 0.0, 1e-6 * e->E0);
}

TEST(Mechanics, InternalFrictionDissipatesAndTheBalanceStillCloses) {
  auto e = Start({1, 0.1, 1e6, 10, -0.0505, 0, 1, 0}, {1, 0.1, 1e6, 10, 0.0505, 0, -1, 0}, 0, 1e-6);
  RunThroughImpact(*e);
  EXPECT_GT(e->Ej, 0.01 * e->E0);
  EXPECT_LT(Kinetic(*e), e->E0 - e->Ej / 2);
  EXPECT_GT(e->VX2, 0.0);
  EXPECT_LT(e->VX2, 1.0);
  // The balls are equal and meet head on, so the total momentum is zero and the speeds stay
  // opposite whatever is dissipated.
  EXPECT_NEAR(e->VX1, -e->VX2, 1e-12);
  EXPECT_NEAR(Balance(*e), 0.0, 1e-3 * e->E0);
}

TEST(Mechanics, AnObliqueImpactWithFrictionKeepsTheTotalMomentum) {
  // The centres start √(0.104² + 0.05²) ≈ 0.1154 m apart against a contact distance of 0.11. With
  // Ks = 0 no tangential force arises, so Es and both spins must be exactly zero, while internal
  // friction still fills Ej.
  for (double Ks : {0.3, 0.0}) {
    auto e = Start({1, 0.1, 1e6, 20, -0.052, -0.025, 1, 0},
                   {2, 0.12, 2e6, 30, 0.052, 0.025, -1, 0.2}, Ks, 1e-6);
    const double px = e->m1 * e->VX1 + e->m2 * e->VX2;
    const double py = e->m1 * e->VY1 + e->m2 * e->VY2;
    // A failed ASSERT inside the lambda leaves only that call; the run itself goes on.
    const int contactSteps = RunThroughImpact(*e, [&] {
      ASSERT_NEAR(e->m1 * e->VX1 + e->m2 * e->VX2, px, 1e-12) << e->T;
      ASSERT_NEAR(e->m1 * e->VY1 + e->m2 * e->VY2, py, 1e-12) << e->T;
    });
    EXPECT_GT(contactSteps, 1000);
    EXPECT_GT(e->Ej, 0.0);
    EXPECT_NEAR(Balance(*e), 0.0, 2e-3 * e->E0);
    if (Ks > 0) {
      EXPECT_GT(e->Es, 0.0);
      EXPECT_NE(e->w1, 0.0);
      EXPECT_NE(e->w2, 0.0);
    } else {
      EXPECT_EQ(e->Es, 0.0);
      EXPECT_EQ(e->w1, 0.0);
      EXPECT_EQ(e->w2, 0.0);
    }
  }
}

TEST(Mechanics, AfterAStepTheNamedCopiesHoldTheCombinedState) {
  auto e = Start({1, 0.1, 1e6, 20, -0.052, -0.025, 1, 0}, {2, 0.12, 2e6, 30, 0.052, 0.025, -1, 0.2},
                 0.3, 1e-6);
  int differing = 0;
  for (int step = 0; step < 8000; ++step) {
    const double T = e->T;
    Step(*e);
    ASSERT_EQ(e->Tc, T + e->dt);
    ASSERT_EQ(e->k, sv::kLast + 1);
    // The values stand in the order of the state vector. The two zeros only hold the places of the
    // angles, which the loop skips.
    const double named[] = {e->X1,  e->X2,  e->Y1,  e->Y2,  0,     0,
                            e->VX1, e->VX2, e->VY1, e->VY2, e->w1, e->w2};
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      if (k != sv::kPhi1 && k != sv::kPhi2) {
        ASSERT_EQ(named[k - sv::kFirst], e->y[k]) << k;
      }
    }
    // The forces and the distance are those of the last evaluation, at ySave + k3.
    const double dx = (e->ySave[sv::kX2] + e->k3[sv::kX2]) - (e->ySave[sv::kX1] + e->k3[sv::kX1]);
    const double dy = (e->ySave[sv::kY2] + e->k3[sv::kY2]) - (e->ySave[sv::kY1] + e->k3[sv::kY1]);
    // Exact equality requires the same order of rounding: state plus increment first, then the
    // difference, then the root.
    ASSERT_EQ(e->LR, std::sqrt(dx * dx + dy * dy)) << step;
    const double dX = e->X2 - e->X1;
    const double dY = e->Y2 - e->Y1;
    differing += e->LR != std::sqrt(dX * dX + dY * dY) ? 1 : 0;
  }
  EXPECT_GT(differing, 1000);  // while the contact force changes within a step
  EXPECT_NE(e->w1, 0.0);
  EXPECT_NE(e->y[sv::kPhi1], 0.0);
  // Entries outside kFirst to kLast are no part of the state; a loop running one entry too far
  // would leave something other than zero here.
  for (const Array46* a : {&e->y, &e->dydt, &e->ySave, &e->k1, &e->k2, &e->k3, &e->k4}) {
    EXPECT_EQ((*a)[0], 0.0);
    for (int k = sv::kLast + 1; k < Array46::kSize; ++k) {
      EXPECT_EQ((*a)[k], 0.0) << k;
    }
  }
}

// The failure tests copy this ball and change only what should make the step fail.
const Ball kResting = {1, 0.1, 1e6, 0, 0, 0, 0, 0};

TEST(Mechanics, CoincidingCentresFailTheIntegration) {
  auto e = Start(kResting, kResting, 0, 1e-6);
  e->T = 0.25;
  // Odd starting values tell a stored field from an untouched one: dX and Fcj are overwritten with
  // 0, while Fm, whose store fails on 0/0, keeps 123.
  e->Fm = 123;
  e->Fcj = 7;
  e->dX = 5;
  EXPECT_THROW(RungeKuttaStep(*e), Failure);
  EXPECT_EQ(e->Tc, 0.25);
  EXPECT_EQ(e->T, 0.25);
  EXPECT_EQ(e->k, sv::kLast + 1);
  EXPECT_EQ(e->dX, 0.0);
  EXPECT_EQ(e->LR, 0.0);
  EXPECT_EQ(e->Fcj, 0.0);
  EXPECT_EQ(e->Fm, 123.0);
}

TEST(Mechanics, AMasslessBallFailsTheIntegration) {
  Ball massless = kResting;
  massless.m = 0;
  massless.x = 1;
  massless.vx = 2;
  auto e = Start(kResting, massless, 0, 1e-6);
  // With m2 = 0 the attraction is zero, so dydt for VX1 becomes 0/1 = 0, and the next division,
  // 0/0 for VX2, is refused and leaves the 9.
  e->dydt[sv::kVX2] = 9;
  EXPECT_THROW(RungeKuttaStep(*e), Failure);
  EXPECT_EQ(e->dydt[sv::kX2], 2.0);
  EXPECT_EQ(e->dydt[sv::kVX1], 0.0);
  EXPECT_EQ(e->dydt[sv::kVX2], 9.0);
}

TEST(Mechanics, ABallWithoutMomentOfInertiaFailsTheIntegration) {
  Ball point = kResting;
  point.D = 0;
  point.x = 1;
  auto e = Start(point, kResting, 0, 1e-6);
  EXPECT_EQ(e->J1, 0.0);
  e->dydt[sv::kW1] = 9;
  EXPECT_THROW(RungeKuttaStep(*e), Failure);
  EXPECT_EQ(e->dydt[sv::kW1], 9.0);
  EXPECT_EQ(e->dydt[sv::kVY2], 0.0);
  // The point still has its mass of 1 kg, so the attraction was computed before the division by J1
  // = 0 failed.
  EXPECT_NE(e->Fm, 0.0);
}

TEST(Mechanics, BallsWithoutStiffnessOrFrictionFailInContact) {
  Ball soft = kResting;
  soft.C = 0;
  Ball other = soft;
  other.x = 0.09;
  auto e = Start(soft, other, 0, 1e-6);
  // Both Ce are zero here and the balls overlap, 0.09 against 0.1. The step stores LR but fails
  // before it can replace this 0.25.
  e->Kd1 = 0.25;
  EXPECT_THROW(RungeKuttaStep(*e), Failure);
  EXPECT_EQ(e->Kd1, 0.25);
  EXPECT_DOUBLE_EQ(e->LR, 0.09);
  EXPECT_EQ(e->Fcj, 0.0);
}

TEST(Mechanics, ReachingTheSpeedOfLightFailsOnlyTheLorentzMasses) {
  const double c = 1e8 * 2.998;
  // At exactly c the root in the Lorentz factor is zero, and above it the radicand is negative;
  // both must fail.
  for (double v : {c, 3e8, 1e9}) {
    // Touching balls of feeble stiffness flying together: the contact branch runs in full.
    auto e = Start({1, 0.1, 1, 0, 0, 0, v, 0}, {1, 0.1, 1, 0, 0.09, 0, v, 0}, 0.3, 1e-6);
    RungeKuttaStep(*e);
    ASSERT_LE(e->LR, e->LR0);
    ContactFriction(*e);
    EXPECT_EQ(e->LRc, e->LR);
    MassesAndEnergy(*e, false);
    // The contact force of about 0.005 N changes the speed by some 5e-9 m/s in a step, less than
    // half the spacing of doubles near 3e8, so the speed stays exact.
    EXPECT_EQ(e->V1, v);
    const double J1 = e->J1;
    EXPECT_THROW(MassesAndEnergy(*e, true), Failure) << v;
    EXPECT_EQ(e->m1, 1.0);
    EXPECT_EQ(e->J1, J1);
  }

  // Ball 1 gets its new mass before the mass of ball 2 fails; nothing is taken back.
  auto e = Start({1, 0.1, 1e6, 0, -1, 0, 1e7, 0}, {2, 0.1, 1e6, 0, 1, 0, 0, c}, 0, 1e-9);
  RungeKuttaStep(*e);
  ContactFriction(*e);
  const double J1 = e->J1;
  EXPECT_THROW(MassesAndEnergy(*e, true), Failure);
  // At 1e7 m/s the Lorentz factor is about 1.00056, enough to show that m1 was stored. The
  // unchanged J1 shows that the failure at m2 comes before the moments of inertia.
  EXPECT_GT(e->m1, 1.0);
  EXPECT_EQ(e->m2, 2.0);
  EXPECT_EQ(e->J1, J1);
}

}  // namespace
}  // namespace zunk
