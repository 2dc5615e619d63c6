// The step rule: classical Runge–Kutta over the derivative it is handed, and the stiffness of a
// ball over one step that the contact split depends on.
#include "core/runge_kutta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/experiment.h"
#include "core/unchecked.h"

namespace zunk {
namespace {

// y(k) = k at T = 2 s, stepped by dt = 0.5 s.
std::unique_ptr<Experiment> Numbered() {
  auto e = std::make_unique<Experiment>();
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    e->y[k] = k;
  }
  e->T = 2;
  e->dt = 0.5;
  return e;
}

// y' = −y in every entry, each evaluation's time recorded.
template <typename Record>
void DecayStep(Record& e, std::vector<double>& times) {
  RungeKuttaStep(e, [&times](auto& r) {
    times.push_back(r.Tc);
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      r.dydt[k] = -r.y[k];
    }
  });
}

// For y' = −y one step multiplies y by 1 − h + h²/2 − h³/6 + h⁴/24, the series of e^−h to h⁴;
// at h = 0.5 that is 233/384.
TEST(RungeKuttaStep, EvaluatesTheDerivativeItIsHandedAtTheStageTimes) {
  auto e = Numbered();
  std::vector<double> times;
  DecayStep(*e, times);

  EXPECT_EQ(times, (std::vector<double>{2, 2.25, 2.25, 2.5}));
  EXPECT_EQ(e->T, 2);
  EXPECT_EQ(e->Tc, 2.5);
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    EXPECT_DOUBLE_EQ(e->y[k], k * 233.0 / 384) << "y(" << k << ")";
    EXPECT_EQ(e->ySave[k], k);
  }
  EXPECT_NEAR(e->y[sv::kFirst], std::exp(-0.5), 3e-4);  // the error of order h⁵/120

  // The named copies come from the combined state; the rotation angles have none.
  const struct {
    const Real& field;
    int entry;
  } copies[] = {{e->X1, sv::kX1},   {e->X2, sv::kX2},   {e->Y1, sv::kY1},   {e->Y2, sv::kY2},
                {e->VX1, sv::kVX1}, {e->VX2, sv::kVX2}, {e->VY1, sv::kVY1}, {e->VY2, sv::kVY2},
                {e->w1, sv::kW1},   {e->w2, sv::kW2}};
  for (const auto& c : copies) {
    EXPECT_EQ(c.field, e->y[c.entry]) << "entry " << c.entry;
  }
  EXPECT_EQ(e->Phi1, 0);
  EXPECT_EQ(e->Phi2, 0);
}

TEST(RungeKuttaStep, OnTheUncheckedViewStepsBitForBitAlike) {
  auto checked = Numbered();
  auto plain = Numbered();
  std::vector<double> checkedTimes, plainTimes;
  DecayStep(*checked, checkedTimes);
  UncheckedExperiment u(*plain);
  DecayStep(u, plainTimes);

  EXPECT_EQ(plainTimes, checkedTimes);
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
    EXPECT_EQ(plain->y[k], checked->y[k]) << "y(" << k << ")";
  }
  EXPECT_EQ(plain->X1, checked->X1);
  EXPECT_EQ(plain->w2, checked->w2);
}

// Two unit-mass balls of 0.1 m at rest, 0.099 m apart: an approach of 0.001 m since the last
// contact step, unequal stiffnesses and internal friction, the given split stiffnesses.
std::unique_ptr<Experiment> Pressed(double dtOfTheSplit) {
  auto e = std::make_unique<Experiment>();
  e->y[sv::kX2] = 0.099;
  e->m1 = 1;
  e->m2 = 1;
  e->J1 = 0.001;
  e->J2 = 0.001;
  e->D1 = 0.1;
  e->LR0 = 0.1;
  e->LRc = 0.1;
  e->C1 = 1000;
  e->C2 = 3000;
  e->Kj1 = 2;
  e->Kj2 = 1;
  e->dt = 0.0009765625;  // 2^-10 s
  e->Ce1 = StepStiffness(e->Kj1, e->C1, dtOfTheSplit);
  e->Ce2 = StepStiffness(e->Kj2, e->C2, dtOfTheSplit);
  return e;
}

// The forces of a step are those of its last evaluation, whose deformation rates span the whole
// step: split with the stiffness of that step, both balls press alike; split with that of
// another step, they do not (here by some 30 %).
TEST(StepStiffness, IsWhatMakesBothBallsPressAlikeAtTheEndOfTheStep) {
  auto e = Pressed(0.0009765625);
  EXPECT_EQ(e->Ce1, 2 * 1024 + 1000);
  EXPECT_EQ(e->Ce2, 1024 + 3000);
  RungeKuttaStep(*e);
  ASSERT_GT(e->F2, 0);
  EXPECT_NEAR(e->F1, e->F2, 1e-9 * e->F2);

  auto other = Pressed(2 * 0.0009765625);
  RungeKuttaStep(*other);
  EXPECT_GT(std::fabs(other->F1 - other->F2), 0.2 * other->F2);
}

}  // namespace
}  // namespace zunk
