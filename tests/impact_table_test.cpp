// The table before and after: the values of a hand-worked moment, and the ready experiments'
// impacts as physics has them.
#include "view/impact_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/presets.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"
#include "view/readouts.h"

namespace zunk {
namespace {

enum Column { kBall1, kBall2, kTotal };
enum Row { kVx, kVy, kPx, kPy, kE, kW };

double At(const ImpactRow::Values& values, Column c) {
  EXPECT_TRUE(values[c].has_value());
  return values[c].value_or(NAN);
}

// Ball 1 of 2 kg at (3, 4) m/s spinning at 2 rad/s, J = 0.1 kg·m²; ball 2 of 1 kg at (−1, 0.5) m/s
// spinning at −4 rad/s, J = 0.05 kg·m². After: ball 1 stopped, ball 2 at (5, 8.5) m/s with the
// spins kept.
const ImpactMoment kBefore{
    {BallMoment{3, 4, 5, 2, 0.1, 2}, BallMoment{-1, 0.5, std::hypot(1, 0.5), 1, 0.05, -4}}};
const ImpactMoment kAfter{
    {BallMoment{0, 0, 0, 2, 0.1, 2}, BallMoment{5, 8.5, std::hypot(5, 8.5), 1, 0.05, -4}}};

TEST(ImpactTable, HandWorkedObliqueMoment) {
  const ImpactTable table = MakeImpactTable(kBefore, kAfter);
  const char* symbols[] = {"vx", "vy", "px", "py", "E", "w"};
  const char* units[] = {"m/s", "m/s", "kg*m/s", "kg*m/s", "J", "rad/s"};
  for (int row = 0; row < kImpactRows; ++row) {
    EXPECT_STREQ(table[row].quantity, symbols[row]);
    EXPECT_STREQ(table[row].unit, units[row]);
  }
  // p = m·v; the total of the velocities is that of the centre of mass, Σp / Σm.
  EXPECT_DOUBLE_EQ(At(table[kPx].before, kBall1), 6);
  EXPECT_DOUBLE_EQ(At(table[kPx].before, kBall2), -1);
  EXPECT_DOUBLE_EQ(At(table[kPx].before, kTotal), 5);
  EXPECT_DOUBLE_EQ(At(table[kPy].before, kTotal), 8.5);
  EXPECT_DOUBLE_EQ(At(table[kVx].before, kTotal), 5.0 / 3);
  EXPECT_DOUBLE_EQ(At(table[kVy].before, kTotal), 8.5 / 3);
  // E = m·V²/2 + J·w²/2: 25 + 0.2 and 0.625 + 0.4.
  EXPECT_DOUBLE_EQ(At(table[kE].before, kBall1), 25.2);
  EXPECT_DOUBLE_EQ(At(table[kE].before, kBall2), 1.025);
  EXPECT_DOUBLE_EQ(At(table[kE].before, kTotal), 26.225);
  EXPECT_DOUBLE_EQ(At(table[kE].after, kTotal), 0.2 + 0.5 * 97.25 + 0.4);
  // The spins have no total.
  EXPECT_DOUBLE_EQ(At(table[kW].before, kBall2), -4);
  EXPECT_FALSE(table[kW].before[kTotal]);
  EXPECT_FALSE(table[kW].Change()[kTotal]);
  // The change is after − before: the momentum passed from ball 1 to ball 2 and kept in total.
  const ImpactRow::Values dpx = table[kPx].Change();
  EXPECT_DOUBLE_EQ(At(dpx, kBall1), -6);
  EXPECT_DOUBLE_EQ(At(dpx, kBall2), 6);
  EXPECT_DOUBLE_EQ(At(dpx, kTotal), 0);
  EXPECT_DOUBLE_EQ(At(table[kW].Change(), kBall1), 0);
}

// The energies are those the readouts compute, the total the readout E to the last bit.
TEST(ImpactTable, EnergyIsTheReadoutsE) {
  Experiment e;
  HeadlessWindow w;
  e.VX1 = 0.3;
  e.VY1 = -0.7;
  e.V1 = std::hypot(e.VX1, e.VY1);
  e.m1 = 1.3;
  e.J1 = 0.011;
  e.w1 = 3.1;
  e.VX2 = -1.9;
  e.VY2 = 0.1;
  e.V2 = std::hypot(e.VX2, e.VY2);
  e.m2 = 0.7;
  e.J2 = 0.023;
  e.w2 = -0.4;
  UpdateReadouts(e, w);
  const ImpactTable table = MakeImpactTable(MomentOf(e), MomentOf(e));
  const ImpactRow& energy = table[kE];
  EXPECT_EQ(At(energy.after, kTotal), e.E);
  EXPECT_DOUBLE_EQ(At(energy.after, kBall1) + At(energy.after, kBall2), e.Ev + e.Ew);
  EXPECT_EQ(w.Text(kShownE), RealText(At(energy.after, kTotal)));
}

TEST(ImpactTable, CsvHasAPointWhateverTheLocale) {
  SetDecimalSeparator(',');
  const std::string csv = ImpactTableCsv(MakeImpactTable(kBefore, kAfter));
  SetDecimalSeparator('.');
  const std::string head =
      "quantity,ball1_before,ball2_before,total_before,ball1_after,ball2_after,total_after\n"
      "vx,3,-1,1.6666666666666667,0,5,1.6666666666666667\n"
      "vy,4,0.5,2.8333333333333335,0,8.5,2.8333333333333335\n"
      "px,6,-1,5,0,5,5\n"
      "py,8,0.5,8.5,0,8.5,8.5\n";
  EXPECT_EQ(csv.substr(0, head.size()), head);
  EXPECT_TRUE(csv.ends_with("\nw,2,-4,,2,-4,\n")) << csv;
}

// A ready experiment run from its panel for its steps: the table of its Start and its end.
struct PresetRun {
  Experiment e;
  HeadlessWindow w;
  ImpactMoment start{};

  explicit PresetRun(const Preset& p) {
    const std::filesystem::path record = std::filesystem::temp_directory_path() /
                                         ("zunk_impact_" + std::to_string(getpid()) + ".dat");
    LoadForm(e, w);
    ApplyPreset(p, w);
    EXPECT_TRUE(StartExperiment(e, w));
    start = MomentOf(e);
    for (int step = 0; step < p.steps && w.timerEnabled; ++step) {
      DoStep(e, w, record.string());
    }
    std::filesystem::remove(record);
  }
  ImpactTable Table() const { return MakeImpactTable(start, MomentOf(e)); }
};

TEST(ImpactTable, ReadyExperimentsKeepTheirMomentum) {
  for (const Preset& p : Presets()) {
    SCOPED_TRACE(p.id);
    const PresetRun run(p);
    const ImpactTable table = run.Table();
    // The forces are internal; with fixed masses only rounding changes the total, as in
    // tests/presets_test.cpp. The Lorentz masses of a step are those at its start, which lets the
    // total drift by (1 + γ²β²)·(γ − 1)/γ·(π/2)·dt/tc (derived there): at β = 0.9 and a contact
    // of some 4000 steps, 4.7/4000 = 1.2e-3.
    const double scale =
        std::fabs(At(table[kPx].before, kBall1)) + std::fabs(At(table[kPx].before, kBall2)) +
        std::fabs(At(table[kPy].before, kBall1)) + std::fabs(At(table[kPy].before, kBall2));
    const double tolerance = (run.w.check1 ? 1.5e-3 : 1e-10) * scale;
    for (const Row row : {kPx, kPy}) {
      EXPECT_NEAR(At(table[row].Change(), kTotal), 0, tolerance);
    }
  }
}

TEST(ImpactTable, BilliardBallsExchangeTheirVelocities) {
  const ImpactTable table = PresetRun(*PresetWithId("billiard-head-on")).Table();
  EXPECT_DOUBLE_EQ(At(table[kVx].before, kBall1), 2);
  EXPECT_DOUBLE_EQ(At(table[kVx].before, kBall2), 0);
  EXPECT_NEAR(At(table[kVx].after, kBall1), 0, 1e-3);
  EXPECT_NEAR(At(table[kVx].after, kBall2), 2, 1e-3);
  // 0.17 kg at 2 m/s: 0.34 kg·m/s and 0.34 J, passed on whole.
  EXPECT_DOUBLE_EQ(At(table[kPx].before, kTotal), 0.34);
  EXPECT_NEAR(At(table[kE].after, kBall2), 0.34, 1e-3);
  EXPECT_NEAR(At(table[kE].Change(), kTotal), 0, 1e-5);
}

TEST(ImpactTable, SoftImpactLosesKineticEnergy) {
  // 1 kg at 2 m/s on 1 kg at rest, restitution 0.45: the centre of mass keeps (2 kg·m/s)²/(2·2 kg)
  // = 1 J, the relative motion ½·0.5 kg·(0.9 m/s)² = 0.2025 J of its 1 J.
  const ImpactTable table = PresetRun(*PresetWithId("soft-viscous")).Table();
  EXPECT_DOUBLE_EQ(At(table[kE].before, kTotal), 2);
  EXPECT_NEAR(At(table[kE].after, kTotal), 1.2025, 0.02);
  EXPECT_LT(At(table[kE].Change(), kTotal), -0.75);
  EXPECT_NEAR(At(table[kVx].after, kBall1), 0.55, 0.01);
  EXPECT_NEAR(At(table[kVx].after, kBall2), 1.45, 0.01);
  // The centre of mass goes on at 1 m/s.
  EXPECT_NEAR(At(table[kVx].after, kTotal), 1, 1e-10);
}

TEST(ImpactTable, ObliqueImpactWithFrictionByHand) {
  // 1 kg at 5 m/s on 1 kg at rest, the line of centres n = (0.6, 0.8): ball 2 takes the normal
  // velocity vn = 3 m/s along n and, from the slipping friction's impulse Ks·vn = 0.3 kg·m/s,
  // 0.3 m/s along the tangent t = (0.8, −0.6); both spin up to 5·Ks·vn/(2R) = 1.5 rad/s.
  const ImpactTable table = PresetRun(*PresetWithId("oblique-friction")).Table();
  EXPECT_DOUBLE_EQ(At(table[kE].before, kTotal), 12.5);
  EXPECT_NEAR(At(table[kVx].after, kBall2), 1.8 + 0.24, 0.02);
  EXPECT_NEAR(At(table[kVy].after, kBall2), 2.4 - 0.18, 0.02);
  EXPECT_NEAR(At(table[kVx].after, kBall1), 5 - 1.8 - 0.24, 0.02);
  EXPECT_NEAR(At(table[kVy].after, kBall1), -2.4 + 0.18, 0.02);
  EXPECT_NEAR(At(table[kW].after, kBall1), 1.5, 0.02);
  EXPECT_NEAR(At(table[kW].after, kBall2), 1.5, 0.02);
  // Friction takes kinetic energy: what the spins gain is less than what the centres lose.
  EXPECT_LT(At(table[kE].Change(), kTotal), -0.5);
}

TEST(ImpactTable, LorentzMomentumTakesTheLorentzMass) {
  const PresetRun run(*PresetWithId("relativistic-impact"));
  const ImpactTable table = run.Table();
  // m = m0/√(1 − β²) at β = 2.6982e8 / 2.998e8 = 0.9.
  const double m0 = 1.675e-27, v = 2.6982e8;
  const double gamma = 1 / std::sqrt(1 - 0.81);
  EXPECT_NEAR(At(table[kPx].before, kBall1), gamma * m0 * v, 1e-9 * gamma * m0 * v);
}

}  // namespace
}  // namespace zunk
