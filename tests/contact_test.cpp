// The contact mechanics after the integration: slip and dry friction, dissipated energies,
// contact memories, speeds, Lorentz masses and the work of the central forces.
#include "core/contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/experiment.h"

namespace zunk {
namespace {

// Ball 2 above and right of ball 1, touching (LR below LR0), pressed with F = 10 N, with a
// slip velocity of 2 m/s that has already kept its sign for 1 mm.
std::unique_ptr<Experiment> Touching() {
  auto e = std::make_unique<Experiment>();
  e->X1 = 0;
  e->Y1 = 0;
  e->X2 = 0.06;
  e->Y2 = 0.08;
  e->Alfa = std::atan(0.08 / 0.06);
  e->AlfaLast = e->Alfa + 0.01;
  e->VX1 = 0;
  e->VY1 = 2;  // ball 2 at rest: Vc = (0 − 2)·cos(Alfa) − 0
  e->LR = 0.099;
  e->LR0 = 0.1;
  e->LRc = 0.0995;
  e->F = 10;
  e->Ks = 0.5;
  e->dt = 0.001;
  e->Ss = 1e-3;
  e->VsLast = 1;
  e->R10 = 0.05;
  e->R20 = 0.05;
  e->R1 = 0.0498;
  e->R2 = 0.0497;
  return e;
}

TEST(ContactFriction, TheRelativePositionChoosesSpinSenseAndTangentialVelocity) {
  // With cos(Alfa) = 0.8, sin(Alfa) = 0.6 and the relative velocity (2, 3): Vty = 2.4, Vtx = 1.2.
  const struct {
    const char* where;
    double x2, y2, sgnW, Vc;
  } cases[] = {
      {"above and left", -1, 1, -1, 3.6},  {"above and right", 1, 1, 1, 1.2},
      {"below and left", -1, -1, -1, 1.2}, {"below and right", 1, -1, 1, 3.6},
      {"level and right", 1, 0, 1, 1.2},   {"level and left", -1, 0, -1, 3.6},
      {"straight above", 0, 1, -1, 3.6},   {"straight below", 0, -1, -1, 1.2},
      {"coinciding", 0, 0, -1, 3.6},
  };
  for (const auto& c : cases) {
    auto e = Touching();
    e->X1 = 5;
    e->Y1 = 7;
    e->X2 = 5 + c.x2;
    e->Y2 = 7 + c.y2;
    e->Alfa = std::atan(0.75);
    e->VX1 = 1;
    e->VY1 = 2;
    e->VX2 = 3;
    e->VY2 = 5;
    e->R1 = 0;
    e->R2 = 0;
    ContactFriction(*e);
    EXPECT_EQ(e->sgnW, c.sgnW) << c.where;
    EXPECT_NEAR(e->Vc, c.Vc, 1e-14) << c.where;
    EXPECT_NEAR(e->Vs, c.Vc, 1e-14) << c.where;
  }
}

TEST(ContactFriction, NoCrossVelocityGivesNoSpinSense) {
  auto e = Touching();
  e->VX1 = 1;
  e->VY1 = 1;
  e->VX2 = 2;
  e->VY2 = 2;  // VY2 − VY1 + VX1 − VX2 = 0 above and right
  ContactFriction(*e);
  EXPECT_EQ(e->sgnW, 0.0);
}

TEST(ContactFriction, SpinningSurfacesTakeTheirSpeedOffTheSlip) {
  auto e = Touching();  // sgnW = Sgn(0 − 2 + 0 − 0) = −1, |Vc| = 1.2
  e->w1 = -10;
  e->w2 = -4;
  ContactFriction(*e);
  EXPECT_EQ(e->sgnW, -1.0);
  EXPECT_DOUBLE_EQ(e->Vr1, -0.498);
  EXPECT_DOUBLE_EQ(e->Vr2, -0.1988);
  EXPECT_NEAR(e->Vs, 1.2 - 0.498 - 0.1988, 1e-14);
}

TEST(ContactFriction, SlidingFrictionActsAcrossTheTurningLineOfCentres) {
  auto e = Touching();
  ContactFriction(*e);
  EXPECT_NEAR(e->Vs, 1.2, 1e-14);
  EXPECT_DOUBLE_EQ(e->Ss, 1.2e-3 + 1e-3);
  EXPECT_EQ(e->Fs, 5.0);
  EXPECT_NEAR(e->dAlfa, 0.01, 1e-15);
  // On ball 1, perpendicular to the line of centres (0.6, 0.8).
  EXPECT_NEAR(e->Fsx, 0.8 * 5, 1e-14);
  EXPECT_NEAR(e->Fsy, -0.6 * 5, 1e-14);
  EXPECT_NEAR(e->Es, 1.2 * 5 * 0.001, 1e-15);

  auto back = Touching();
  back->AlfaLast = back->Alfa - 0.01;
  ContactFriction(*back);
  EXPECT_NEAR(back->Fsx, -0.8 * 5, 1e-14);
  EXPECT_NEAR(back->Fsy, 0.6 * 5, 1e-14);
}

TEST(ContactFriction, AFixedLineOfCentresGetsNoFrictionPushYetSpins) {
  auto e = Touching();
  e->AlfaLast = e->Alfa;
  ContactFriction(*e);
  EXPECT_EQ(e->Fs, 5.0);
  EXPECT_EQ(e->dAlfa, 0.0);
  EXPECT_EQ(e->Fsx, 0.0);
  EXPECT_EQ(e->Fsy, 0.0);
  EXPECT_GT(e->Es, 0.0);
}

TEST(ContactFriction, TheStaticZoneHoldsUntilATenthOfAMillimetreOfSlip) {
  const struct {
    double w1, Ss, VsLast, Vs, Ss_after, Fs;
  } cases[] = {
      {0, 0, 1, 1.2, 1.2e-3, 5},               // the step itself slips beyond the zone
      {0, -1.15e-3, 1, 1.2, 5e-5, 0},          // the path is signed
      {0, 0, 0, 1.2, 0, 0},                    // first contact after Start: VsLast = 0
      {0, 0.5, -1, 1.2, 0, 0},                 // a reversal starts the count again
      {-30, -5e-5, -1, -0.294, -3.44e-4, -5},  // ball 1 spins faster than the slip
  };
  for (const auto& c : cases) {
    auto e = Touching();
    e->w1 = c.w1;
    e->Ss = c.Ss;
    e->VsLast = c.VsLast;
    e->Es = 0.25;
    ContactFriction(*e);
    EXPECT_NEAR(e->Vs, c.Vs, 1e-14) << c.Ss;
    EXPECT_NEAR(e->Ss, c.Ss_after, 1e-15) << c.Ss;
    EXPECT_EQ(e->Fs, c.Fs) << c.Ss;
    EXPECT_NEAR(e->Es, 0.25 + std::fabs(c.Vs * c.Fs) * 0.001, 1e-15) << c.Ss;
    EXPECT_EQ(e->VsLast, e->Vs);
  }

  auto slow = Touching();
  slow->VY1 = 0.05;  // 0.03 m/s of slip: 0.03 mm per step
  slow->Ss = 0;
  for (int step = 1; step <= 3; ++step) {
    ContactFriction(*slow);
    EXPECT_EQ(slow->Fs, 0.0) << step;
    EXPECT_EQ(slow->Es, 0.0) << step;
  }
  ContactFriction(*slow);
  EXPECT_NEAR(slow->Ss, 1.2e-4, 1e-15);
  EXPECT_EQ(slow->Fs, 5.0);
  EXPECT_GT(slow->Es, 0.0);
}

TEST(ContactFriction, NoFrictionCoefficientNoFriction) {
  auto e = Touching();
  e->Ks = 0;
  e->Es = 0.25;
  ContactFriction(*e);
  EXPECT_EQ(e->Fs, 0.0);
  EXPECT_EQ(e->Fsx, 0.0);
  EXPECT_EQ(e->Fsy, 0.0);
  EXPECT_EQ(e->Es, 0.25);
}

TEST(ContactFriction, InternalFrictionDissipatesAndTheMemoriesFollow) {
  auto e = Touching();
  e->Kj1 = 2;
  e->Kj2 = 1;
  e->VR1 = 3;
  e->VR2 = -1;
  e->Ej = 1;
  e->DR1 = 4e-4;
  e->DR2 = 6e-4;
  ContactFriction(*e);
  EXPECT_DOUBLE_EQ(e->Ej, 1 + (18 + 1) * 0.001);
  EXPECT_DOUBLE_EQ(e->R1, 0.0496);
  EXPECT_DOUBLE_EQ(e->R2, 0.0494);
  EXPECT_EQ(e->DR1p, 4e-4);
  EXPECT_EQ(e->DR2p, 6e-4);
  EXPECT_EQ(e->LRc, 0.099);
}

TEST(ContactFriction, ApartOnlyTheFrictionIsCleared) {
  auto e = Touching();
  e->LR = 0.1001;
  e->Fs = 3;
  e->Fsx = 2;
  e->Fsy = 1;
  e->Kj1 = 2;
  e->VR1 = 3;
  e->Es = 0.25;
  e->Ej = 0.5;
  e->sgnW = 1;
  e->DR1 = 4e-4;
  ContactFriction(*e);
  EXPECT_EQ(e->Fs, 0.0);
  EXPECT_EQ(e->Fsx, 0.0);
  EXPECT_EQ(e->Fsy, 0.0);
  EXPECT_EQ(e->Es, 0.25);
  EXPECT_EQ(e->Ej, 0.5);
  EXPECT_EQ(e->sgnW, 1.0);
  EXPECT_EQ(e->Ss, 1e-3);
  EXPECT_EQ(e->VsLast, 1.0);
  EXPECT_EQ(e->R1, 0.0498);
  EXPECT_EQ(e->DR1p, 0.0);
  EXPECT_EQ(e->LRc, 0.0995);
}

// At exactly the contact distance the balls still touch; one representable step beyond they do
// not. Touching: Fs = 10·0.5 = 5 across the turning line (0.6, 0.8), Es grows by 1.2·5·0.001,
// Ej by (2·3² + 1·1²)·0.001, R1 = 0.05 − 4e-4, and the contact memories take this step's values.
TEST(ContactFriction, TheBranchReachesExactlyToTheContactDistance) {
  const struct {
    const char* where;
    double LR;
    bool touching;
  } cases[] = {
      {"at the contact distance", 0.1, true},
      {"just beyond it", std::nextafter(0.1, 1.0), false},
  };
  for (const auto& c : cases) {
    auto e = Touching();
    e->LR = c.LR;
    e->Fs = 3;
    e->Fsx = 2;
    e->Fsy = 1;
    e->Es = 0.25;
    e->Ej = 0.5;
    e->Kj1 = 2;
    e->Kj2 = 1;
    e->VR1 = 3;
    e->VR2 = -1;
    e->DR1 = 4e-4;
    ContactFriction(*e);
    if (c.touching) {
      EXPECT_EQ(e->Fs, 5.0) << c.where;
      EXPECT_NEAR(e->Fsx, 0.8 * 5, 1e-14) << c.where;
      EXPECT_NEAR(e->Fsy, -0.6 * 5, 1e-14) << c.where;
      EXPECT_NEAR(e->Es, 0.25 + 0.006, 1e-15) << c.where;
      EXPECT_DOUBLE_EQ(e->Ej, 0.5 + 0.019) << c.where;
      EXPECT_DOUBLE_EQ(e->R1, 0.0496) << c.where;
      EXPECT_EQ(e->DR1p, 4e-4) << c.where;
      EXPECT_EQ(e->LRc, 0.1) << c.where;
    } else {
      EXPECT_EQ(e->Fs, 0.0) << c.where;
      EXPECT_EQ(e->Fsx, 0.0) << c.where;
      EXPECT_EQ(e->Fsy, 0.0) << c.where;
      EXPECT_EQ(e->Es, 0.25) << c.where;
      EXPECT_EQ(e->Ej, 0.5) << c.where;
      EXPECT_EQ(e->R1, 0.0498) << c.where;
      EXPECT_EQ(e->DR1p, 0.0) << c.where;
      EXPECT_EQ(e->LRc, 0.0995) << c.where;
    }
  }
}

// Ball 1 at 3 km/s and ball 2 at 4 km/s, of 2 kg and 8 kg, with undeformed radii 0.05 m and 0.1 m.
std::unique_ptr<Experiment> Moving() {
  auto e = std::make_unique<Experiment>();
  e->VX1 = 3000;
  e->VY2 = -4000;
  e->m10 = 2;
  e->m20 = 8;
  e->m1 = e->m10;
  e->m2 = e->m20;
  e->R10 = 0.05;
  e->R20 = 0.1;
  e->J1 = 0.002;
  e->J2 = 0.032;
  e->Vsv = 1e8 * 2.998;
  return e;
}

TEST(MassesAndEnergy, SmallSpeedsMakeTheMassesSlightlyLarger) {
  auto e = Moving();
  MassesAndEnergy(*e, true);
  EXPECT_EQ(e->V1, 3000.0);
  EXPECT_EQ(e->V2, 4000.0);
  const double beta1 = 3000 / 2.998e8;
  const double beta2 = 4000 / 2.998e8;
  EXPECT_GT(e->m1, 2.0);
  EXPECT_NEAR(e->m1, 2 * (1 + beta1 * beta1 / 2), 4e-15);
  EXPECT_NEAR(e->m2, 8 * (1 + beta2 * beta2 / 2), 1.6e-14);
  EXPECT_GT(e->J1, 0.002);
  EXPECT_DOUBLE_EQ(e->J1, 0.4 * e->m1 * 0.05 * 0.05);
  EXPECT_DOUBLE_EQ(e->J2, 0.4 * e->m2 * 0.1 * 0.1);
}

TEST(MassesAndEnergy, WithoutLorentzTheMassesStayFrozen) {
  auto e = Moving();
  e->m1 = 2.5;  // left from a run with the box set
  e->J1 = 0.0025;
  MassesAndEnergy(*e, false);
  EXPECT_EQ(e->V1, 3000.0);
  EXPECT_EQ(e->m1, 2.5);
  EXPECT_EQ(e->m2, 8.0);
  EXPECT_EQ(e->J1, 0.0025);
  EXPECT_EQ(e->J2, 0.032);
}

TEST(MassesAndEnergy, TheCentralForcesDoWorkWhileTheBallsAreApart) {
  auto e = Moving();
  e->LRp = 2;
  e->LR = 1.5;
  e->Fm = 3;
  e->Fq = 5;
  e->Em = 1;
  e->Eq = 1;
  e->Alfa = 0.7;
  e->AlfaLast = 0.2;
  MassesAndEnergy(*e, false);
  EXPECT_EQ(e->Em, 1 - 0.5 * 3);  // the attraction did positive work on the approach
  EXPECT_EQ(e->Eq, 1 + 0.5 * 5);  // the repulsion did negative work
  EXPECT_EQ(e->AlfaLast, 0.7);
  EXPECT_EQ(e->LRp, 1.5);

  e->LR = 2;
  MassesAndEnergy(*e, false);
  EXPECT_EQ(e->Em, 1.0);
  EXPECT_EQ(e->Eq, 1.0);
}

}  // namespace
}  // namespace zunk
