// The ready experiments: each runs from its panel for its documented steps with no message but the
// question on Eq, keeps its momentum, keeps its forces on the graph and reaches the outcome that
// physics predicts for it.
#include "setup/presets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;
using std::numbers::pi;

constexpr double kCoulomb = 9e9;                // N·m²/C²
constexpr double kG = 66.7e-12;                 // N·m²/kg²
constexpr double kLight = 2.998e8;              // m/s
constexpr double kPlanck = 6.62607015e-34;      // J·s
constexpr double kElectronVolt = 1.602177e-19;  // J

TEST(Presets, AreNamedAndTheirTextsParse) {
  ASSERT_GE(Presets().size(), 8u);
  std::set<std::string> ids;
  for (const Preset& p : Presets()) {
    const std::string id = p.id;
    EXPECT_TRUE(ids.insert(id).second) << id << " twice";
    EXPECT_FALSE(id.empty());
    // For the command line: lower-case ASCII letters, digits and hyphens.
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    })) << id;
    EXPECT_EQ(PresetWithId(id), &p);
    // Russian texts: UTF-8 Cyrillic letters are two bytes led by 0xD0 or 0xD1.
    const auto russian = [](const std::string& text) {
      return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
    };
    EXPECT_TRUE(russian(p.title)) << id;
    EXPECT_TRUE(russian(p.description)) << id;
    EXPECT_NO_THROW(ParseParameters(p.parameters, p.id)) << id;
    EXPECT_GT(p.steps, 0) << id;
  }
  EXPECT_EQ(PresetWithId("no-such-experiment"), nullptr);
}

// What the step leaves of one ball: the mass in use, the centre, the velocity and the spin.
struct Ball {
  double m, x, y, vx, vy, w;
};
struct State {
  double t;
  Ball b1, b2;
};

State Snapshot(const Experiment& e) {
  return {e.T, {e.m1, e.X1, e.Y1, e.VX1, e.VY1, e.w1}, {e.m2, e.X2, e.Y2, e.VX2, e.VY2, e.w2}};
}

// Ball 2 as seen from ball 1.
struct Relative {
  double x, y, vx, vy;
  double r() const { return std::hypot(x, y); }
  double v() const { return std::hypot(vx, vy); }
};
Relative Rel(const State& s) {
  return {s.b2.x - s.b1.x, s.b2.y - s.b1.y, s.b2.vx - s.b1.vx, s.b2.vy - s.b1.vy};
}

// The angle between two directions, 0..π.
double AngleBetween(double ax, double ay, double bx, double by) {
  return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
}

// A preset run from its panel as the window runs it: Load, the preset, Start, then a tick at a
// time while the timer stays on, at most the documented steps.
struct Trial {
  Experiment e;
  HeadlessWindow w;
  State start{};               // the state the motion begins from
  std::vector<State> history;  // after each step
  int steps = 0;
  double peakForce = 0;    // the largest |Fx| or |Fy| [N]
  double peakCoulomb = 0;  // the largest |Fq| [N]

  explicit Trial(const Preset& p) {
    const fs::path record =
        fs::temp_directory_path() / ("zunk_presets_" + std::to_string(getpid()) + ".dat");
    LoadForm(e, w);
    ApplyPreset(p, w);
    StartExperiment(e, w);
    start = Snapshot(e);
    history.reserve(p.steps);
    while (steps < p.steps && w.timerEnabled) {
      DoStep(e, w, record.string());
      ++steps;
      history.push_back(Snapshot(e));
      peakForce = std::max({peakForce, std::fabs(e.Fx), std::fabs(e.Fy)});
      peakCoulomb = std::max<double>(peakCoulomb, std::fabs(e.Fq));
    }
    fs::remove(record);
  }

  const State& end() const { return history.back(); }
  double Reduced() const { return start.b1.m * start.b2.m / (start.b1.m + start.b2.m); }
  // The balance E - E0 + Ej + Es + Em + Eq as the readout shows it at the last graph point.
  double Balance() const { return ReadReal(w.Text(kShownBalance)); }
  // The kinetic energy of the start, ½·m·v² with the masses in use, as E0 has it [J].
  double E0() const {
    const auto kinetic = [](const Ball& b) { return b.m * (b.vx * b.vx + b.vy * b.vy) / 2; };
    return kinetic(start.b1) + kinetic(start.b2);
  }
  double MinDistance() const {
    double d = Rel(start).r();
    for (const State& s : history) {
      d = std::min(d, Rel(s).r());
    }
    return d;
  }
  // The least distance of the centres: the vertex of the parabola through the smallest sampled
  // distance and its two neighbours.
  double ClosestApproach() const {
    size_t k = 1;
    for (size_t i = 1; i + 1 < history.size(); ++i) {
      if (Rel(history[i]).r() < Rel(history[k]).r()) {
        k = i;
      }
    }
    const double a = Rel(history[k - 1]).r(), b = Rel(history[k]).r(), c = Rel(history[k + 1]).r();
    return b - (c - a) * (c - a) / (8 * (a - 2 * b + c));
  }
  // The times at which the centres come within LR0 and part again, interpolated between steps;
  // negative when it does not happen.
  double Touch() const { return Crossing(true); }
  double Release() const { return Crossing(false); }

 private:
  double Crossing(bool inward) const {
    const double contact = e.LR0;
    State last = start;
    for (const State& s : history) {
      const double a = Rel(last).r(), b = Rel(s).r();
      if (inward ? (a > contact && b <= contact) : (a <= contact && b > contact)) {
        return last.t + (s.t - last.t) * (a - contact) / (a - b);
      }
      last = s;
    }
    return -1;
  }
};

// Total momentum [kg·m/s].
double Px(const State& s) {
  return s.b1.m * s.b1.vx + s.b2.m * s.b2.vx;
}
double Py(const State& s) {
  return s.b1.m * s.b1.vy + s.b2.m * s.b2.vy;
}
// The scale of the momenta in play, Σ m·|v|.
double MomentumScale(const State& s) {
  return s.b1.m * std::hypot(s.b1.vx, s.b1.vy) + s.b2.m * std::hypot(s.b2.vx, s.b2.vy);
}

// The two-body hyperbola of a pair under κ/r², κ = k·q1·q2 (repulsion) or −G·m1·m2 (attraction),
// from the start state by its energy and angular momentum: the speed at infinity, the impact
// parameter b, a = κ/(μ·v∞²), the deflection of the relative velocity in the centre-of-mass frame
// (Rutherford: tan(θ/2) = |a|/b), the closest approach and the speed there.
struct Encounter {
  double vInfinity, b, a, theta, rMin, vMin;
};
Encounter EncounterOf(const Trial& run, double kappa) {
  const Relative r0 = Rel(run.start);
  const double mu = run.Reduced();
  const double energy = mu * r0.v() * r0.v() / 2 + kappa / r0.r();
  Encounter c{};
  c.vInfinity = std::sqrt(2 * energy / mu);
  c.b = std::fabs(r0.x * r0.vy - r0.y * r0.vx) / c.vInfinity;
  c.a = kappa / (mu * c.vInfinity * c.vInfinity);
  c.theta = 2 * std::atan(std::fabs(c.a) / c.b);
  c.rMin = c.a + std::sqrt(c.a * c.a + c.b * c.b);
  c.vMin = c.vInfinity * c.b / c.rMin;
  return c;
}

// A run starts and ends at a finite distance r, where the far field has yet to turn the relative
// velocity by about |a|·b/(2r²) (the transverse impulse of κ/r² along a straight line beyond r).
double TailAngle(const Encounter& c, double r) {
  return std::fabs(c.a) * c.b / (2 * r * r);
}

// Em and Eq sum the work of the central force with its value at the end of each step, a rule of
// first order: each step errs by half the change of force times the change of distance. The
// distance changes by at most v·dt a step, v the largest speed, and the force, rising to F(rMin)
// and falling again, changes by 2·F(rMin) in all: the sum stays below dt·v·F(rMin).
double WorkSumBound(const Trial& run, const Encounter& c, double kappa) {
  const double speed = std::max({c.vMin, c.vInfinity, Rel(run.start).v()});
  return run.e.dt * speed * std::fabs(kappa) / (c.rMin * c.rMin);
}

// The contact of two springs in series on the reduced mass: k [N/m] and ω [1/s].
double SeriesStiffness(const Experiment& e) {
  return e.C1 * e.C2 / (e.C1 + e.C2);
}
double ContactOmega(const Trial& run) {
  return std::sqrt(SeriesStiffness(run.e) / run.Reduced());
}

// The outcome of a preset, asserted against physics, and the tolerances of the common checks.
struct Case {
  const char* id;
  void (*outcome)(const Trial&);
  // The change of total momentum allowed, relative to Σ m·|v| at the start.
  double (*momentumTolerance)(const Trial&);
  // The largest |E − E0 + Ej + Es + Em + Eq| allowed at the end [J]; negative where energy
  // leaves by a way the balance does not count.
  double (*balanceTolerance)(const Trial&);
};

// With fixed masses the two balls get equal and opposite increments in every evaluation, so the
// momentum changes only by rounding: a few ulps of the exchanged momentum per step, below 1e-11
// over 10^5 steps.
double Rounding(const Trial&) {
  return 1e-10;
}

// A kink of the force law (touch and release) inside a step costs the fourth-order step its
// accuracy there: its stages weigh a ramp of force like Simpson's rule, which misses the ramp's
// impulse by up to 1/24 of slope·dt². Ball i accelerates at the slope k·v/m_i, v the speed of
// approach, so a kink errs by at most k·v·dt²/(24·m_i) ≤ (ω·dt)²/24·v, with ω² = k/μ and μ ≤ m_i;
// two kinks by (ω·dt)²/12 of v, and the energy by twice that relative error.
double KinkTolerance(const Trial& run) {
  const double omegaDt = ContactOmega(run) * run.e.dt;
  return omegaDt * omegaDt / 12;
}

// The Lorentz masses of a step are those at its start, so a step gives ball i the momentum
// m_i·Δv_i instead of ∫m dv: over the contact each ball is off by about ½·Δv·(γ − 1)·m0, Δv the
// change of velocity in one step, at most (π/2)·v0·dt/tc for a half-sine force. Relative to the
// momentum γ·m0·v0 this is (γ − 1)/γ·(π/2)·dt/tc of the speed.
double LorentzLag(const Trial& run) {
  const double beta = run.start.b1.vx / kLight;
  const double gamma = 1 / std::sqrt(1 - beta * beta);
  const double contact = run.Release() - run.Touch();
  return (gamma - 1) / gamma * (pi / 2) * run.e.dt / contact;
}
double LorentzGain(const Trial& run) {  // γ²β² = d(ln m)/d(ln v)
  const double beta = run.start.b1.vx / kLight;
  return beta * beta / (1 - beta * beta);
}

void BilliardOutcome(const Trial& run) {
  // Equal masses, central and elastic: the velocities are exchanged.
  const double v0 = run.start.b1.vx;
  const double tolerance = KinkTolerance(run) * v0;
  EXPECT_NEAR(run.end().b1.vx, 0, tolerance);
  EXPECT_NEAR(run.end().b2.vx, v0, tolerance);
  EXPECT_EQ(run.end().b1.vy, 0);
  EXPECT_EQ(run.end().b2.vy, 0);
}

// Spin about the z axis is counted anticlockwise, as the step counts w.
double AngularMomentum(const State& s, const Experiment& e) {
  const auto orbital = [](const Ball& b) { return b.m * (b.x * b.vy - b.y * b.vx); };
  const double j1 = 0.4 * s.b1.m * e.R10 * e.R10, j2 = 0.4 * s.b2.m * e.R20 * e.R20;
  return orbital(s.b1) + orbital(s.b2) + j1 * s.b1.w + j2 * s.b2.w;
}

void FrictionOutcome(const Trial& run) {
  // Ball 1 along X meets ball 2 at rest: the line of centres at first touch makes the angle φ
  // with the velocity, sin φ = |ΔY|/LR0.
  const double v0 = run.start.b1.vx;
  const double radius = run.e.R10;
  const double sinPhi = std::fabs(run.start.b2.y - run.start.b1.y) / run.e.LR0;
  const double vn = v0 * std::sqrt(1 - sinPhi * sinPhi), vt = v0 * sinPhi;
  const double ks = run.e.Ks, m = run.start.b1.m;
  // The normal impulse of an elastic impact of equal balls is m·vn, the friction Ks times it. It
  // slows the slip by 7·Ks·vn (2/m on the centres and 5/m on the two spins, J = 2/5·m·R²), so the
  // surfaces slip all through the contact when that stays below vt.
  ASSERT_LT(7 * ks * vn, vt);
  const double spin = 5 * ks * vn / (2 * radius);  // J·w = R·Ks·m·vn
  // The normal impulse falls short of m·vn as the line of centres turns in the contact (by
  // vt·tc/LR0 ≈ 0.006 rad), the compression shortens the lever (δ/2R ≈ 0.15 %) and the friction
  // waits for the 0.1 mm static zone (< 0.1 % of the impulse): together below 1 %.
  EXPECT_NEAR(std::fabs(run.end().b1.w), spin, 0.01 * spin);
  // Equal balls under the same torque turn alike, in the same sense.
  EXPECT_NEAR(run.end().b2.w, run.end().b1.w, 1e-9 * spin);
  // Friction is internal: the orbital angular momentum it takes, Ks·m·vn·LR0, goes into the
  // spins. The lever of the spins, R1 + R2, and the distance of the centres, LR, differ only by
  // the compression gained in one step, at most vn·dt of LR0.
  const double l0 = AngularMomentum(run.start, run.e);
  EXPECT_NEAR(AngularMomentum(run.end(), run.e), l0, ks * m * vn * vn * run.e.dt);
}

// The friction of a step is the one the previous step found, while Es takes it with the slip of
// the current step: over the contact the dissipated energy is off by about one step's share of
// it, Es·dt/tc.
double FrictionBalance(const Trial& run) {
  const double contact = run.Release() - run.Touch();
  return run.e.Es * run.e.dt / contact;
}

void SoftOutcome(const Trial& run) {
  // Each ball is a spring C beside a damper Kj; two equal ones in series act on the reduced mass
  // μ as k = C/2 beside c = Kj/2. The contact never pulls, so the balls part when the force
  // k·δ + c·δ' falls to zero, before the spring is relaxed. For δ = v0/ωd·e^(−ζωt)·sin(ωd·t)
  // that is at tan(ωd·t*) = −2ζ√(1 − ζ²)/(1 − 2ζ²), and the restitution is −δ'(t*)/v0.
  ASSERT_EQ(run.e.C1, run.e.C2);
  ASSERT_EQ(run.e.Kj1, run.e.Kj2);
  ASSERT_EQ(run.start.b1.m, run.start.b2.m);
  const double v0 = run.start.b1.vx;
  const double k = run.e.C1 / 2, c = run.e.Kj1 / 2, mu = run.Reduced();
  const double omega = std::sqrt(k / mu), zeta = c / (2 * std::sqrt(k * mu));
  const double omegaD = omega * std::sqrt(1 - zeta * zeta);
  const double parting =
      (pi - std::atan(2 * zeta * std::sqrt(1 - zeta * zeta) / (1 - 2 * zeta * zeta))) / omegaD;
  const double restitution =
      std::exp(-zeta * omega * parting) *
      (zeta * omega / omegaD * std::sin(omegaD * parting) - std::cos(omegaD * parting));
  ASSERT_LT(restitution, 0.6);  // well below an elastic impact
  // The damping takes the rate of deformation over the part of the step elapsed, half a step
  // late: the restitution errs by about ζ·ω·dt of itself.
  const double tolerance = zeta * omega * run.e.dt * restitution * v0;
  EXPECT_NEAR(run.end().b1.vx, v0 * (1 - restitution) / 2, tolerance);
  EXPECT_NEAR(run.end().b2.vx, v0 * (1 + restitution) / 2, tolerance);
  // They part still pressed by δ* = −c·δ'/k: the energy ½·k·δ*² of the springs goes nowhere the
  // balance counts, while Ej keeps adding the damping over the rest of the overlap, δ*/v a time,
  // at 2·Kj·(v/2)² = k·δ*·v: the balance ends at +½·k·δ*². The parting and the end of the
  // overlap each fall inside a step, which moves either sum by up to one step's damping,
  // Kj·v²/2·dt.
  const double parted = restitution * v0;
  const double squeeze = c * parted / k;
  EXPECT_NEAR(run.Balance(), k * squeeze * squeeze / 2, run.e.Kj1 * parted * parted * run.e.dt);
}

void SpringsOutcome(const Trial& run) {
  // Half a period of the reduced mass on the two stiffnesses in series.
  const double contact = pi * std::sqrt(run.Reduced() / SeriesStiffness(run.e));
  // The half period does not depend on the amplitude, so a kink's error of velocity leaves it:
  // what moves the crossings is a shift of phase of order (ω·dt)²·dt at a kink, and the linear
  // interpolation, whose error is of third order as the force vanishes at the crossing.
  const double omegaDt = ContactOmega(run) * run.e.dt;
  EXPECT_NEAR(run.Release() - run.Touch(), contact, omegaDt * omegaDt * run.e.dt);
  // And they part as in an elastic impact.
  const double m1 = run.start.b1.m, m2 = run.start.b2.m, v0 = run.start.b1.vx;
  const double tolerance = KinkTolerance(run) * v0;
  EXPECT_NEAR(run.end().b1.vx, (m1 - m2) / (m1 + m2) * v0, tolerance);
  EXPECT_NEAR(run.end().b2.vx, 2 * m1 / (m1 + m2) * v0, tolerance);
}

double CoulombKappa(const Trial& run) {
  return kCoulomb * run.e.q1 * run.e.q2;
}
double GravityKappa(const Trial& run) {
  return -kG * run.start.b1.m * run.start.b2.m;
}

// The deflection of the relative velocity, the scattering angle in the centre-of-mass frame.
void ExpectDeflection(const Trial& run, const Encounter& c) {
  const Relative r0 = Rel(run.start), r1 = Rel(run.end());
  ASSERT_GT(run.MinDistance(), run.e.LR0);  // the balls never touch
  const double measured = AngleBetween(r0.vx, r0.vy, r1.vx, r1.vy);
  // The far field beyond the ends of the run; half as much again for the straight-line estimate.
  const double tolerance = 1.5 * (TailAngle(c, r0.r()) + TailAngle(c, r1.r()));
  EXPECT_NEAR(measured, c.theta, tolerance);
}

void AlphaOutcome(const Trial& run) {
  ExpectDeflection(run, EncounterOf(run, CoulombKappa(run)));
}

void PlanetsOutcome(const Trial& run) {
  const Encounter c = EncounterOf(run, GravityKappa(run));
  ExpectDeflection(run, c);
  // The parabola through three steps around the closest approach misses it by the fourth-order
  // term, of order (vMin·dt/rMin)⁴ ≈ 1.4e-9 of rMin, and the step keeps the orbit far better.
  EXPECT_NEAR(run.ClosestApproach(), c.rMin, 1e-8 * c.rMin);
}

double FieldBalance(const Trial& run, double kappa) {
  return WorkSumBound(run, EncounterOf(run, kappa), kappa);
}

void ProtonsOutcome(const Trial& run) {
  // Head-on: all the kinetic energy of the relative motion goes into k·e²/r at the turning point.
  const Relative r0 = Rel(run.start);
  const double kappa = CoulombKappa(run), mu = run.Reduced();
  ASSERT_EQ(r0.y, 0);
  const double energy = mu * r0.v() * r0.v() / 2 + kappa / r0.r();
  const double rMin = kappa / energy;
  // The classical orbit is that of protons only where the Sommerfeld parameter η = κ/(ħ·v) is
  // large, the wavelength of the relative motion well within rMin (rMin = 2·η·ƛ): near η = 1
  // they would tunnel rather than turn.
  EXPECT_GT(kappa / (kPlanck / (2 * pi) * r0.v()), 10);
  // The parabola through three steps around the turning point misses it by the fourth-order
  // term, of order (v·dt/rMin)⁴ ≈ 5e-12 of rMin.
  EXPECT_NEAR(run.ClosestApproach(), rMin, 1e-9 * rMin);
  // They fly apart again, at the speed that the energy leaves at the final distance. The step
  // errs by (v·dt/rMin)⁵ ≈ 8e-15 a step where the force is strongest: over a thousand such steps
  // the speed stays within 1e-10 of itself.
  const Relative r1 = Rel(run.end());
  EXPECT_GT(r1.vx, 0);
  EXPECT_NEAR(r1.v(), std::sqrt(2 * (energy - kappa / r1.r()) / mu), 1e-10 * r0.v());
}

// The time at which the line of centres has turned a full turn, interpolated between steps [s].
double Revolution(const Trial& r) {
  double turned = 0;
  State last = r.start;
  for (const State& s : r.history) {
    const Relative p = Rel(last), q = Rel(s);
    const double step = std::atan2(p.x * q.y - p.y * q.x, p.x * q.x + p.y * q.y);
    if (turned + step >= 2 * pi) {
      return last.t + (s.t - last.t) * (2 * pi - turned) / step;
    }
    turned += step;
    last = s;
  }
  return -1;
}

void MoonOutcome(const Trial& run) {
  // Kepler's third law for the semi-major axis a of the start state (vis viva).
  const Relative r0 = Rel(run.start);
  const double gm = kG * (run.start.b1.m + run.start.b2.m);
  const double a = 1 / (2 / r0.r() - r0.v() * r0.v() / gm);
  const double period = 2 * pi * std::sqrt(a * a * a / gm);
  // The orbit is circular: the eccentricity of the start state is that of the typed digits.
  const double h = r0.x * r0.vy - r0.y * r0.vx;
  const double ex = r0.vy * h / gm - r0.x / r0.r(), ey = -r0.vx * h / gm - r0.y / r0.r();
  const double eccentricity = std::hypot(ex, ey);
  ASSERT_LT(eccentricity, 1e-4);
  // The period: the time at which the line from the Earth to the Moon has turned a full turn.
  const double measured = Revolution(run);
  // The line turns evenly to within the eccentricity, so the interpolation errs by less than
  // e·dt; the fourth-order step loses (ω·dt)⁵/120 of a radian a step, far below (ω·dt)⁴ of the
  // period over the orbit.
  const double omegaDt = 2 * pi / period * run.e.dt;
  EXPECT_NEAR(measured, period, eccentricity * run.e.dt + std::pow(omegaDt, 4) * period);
  // And the distance keeps within a·(1 ± e); the drift of the step is below (ω·dt)⁴·a ≈ 2 cm, the
  // rounding of coordinates of 4e8 m below 1e-7 m, both far within 1e-8·a.
  double farthest = 0;
  for (const State& s : run.history) {
    farthest = std::max(farthest, std::fabs(Rel(s).r() - a));
  }
  EXPECT_LE(farthest, (eccentricity + 1e-8) * a);
}

// The distance hardly changes, so the work of gravity adds next to nothing; the kinetic energy is
// kept to the fourth-order error, (ω·dt)⁴ ≈ 5e-11 of it over one orbit of 2358 steps.
double MoonBalance(const Trial& run) {
  return 1e-10 * run.E0();
}

void RelativisticOutcome(const Trial& run) {
  // A central elastic impact of equal rest masses exchanges the velocities at any speed (the
  // only other solution of the conservation laws is no impact), and the mass goes with the speed:
  // ball 2 leaves with m0/√(1 − v0²/c²).
  const double v0 = run.start.b1.vx, m0 = run.e.m20;
  const double moving = m0 / std::sqrt(1 - v0 * v0 / (kLight * kLight));
  ASSERT_GT(v0, 0.8 * kLight);
  const double lag = LorentzLag(run);
  EXPECT_NEAR(run.end().b1.vx, 0, lag * v0);
  EXPECT_NEAR(run.end().b2.vx, v0, lag * v0);
  EXPECT_NEAR(run.end().b2.m, moving, LorentzGain(run) * lag * moving);
  EXPECT_NEAR(run.end().b1.m, m0, lag * m0);
  EXPECT_NEAR(run.start.b1.m, moving, 1e-12 * moving);
}

const Case kCases[] = {
    {"billiard-head-on", BilliardOutcome, Rounding,
     [](const Trial& r) { return 2 * KinkTolerance(r) * r.E0(); }},
    {"oblique-friction", FrictionOutcome, Rounding, FrictionBalance},
    // The balance keeps counting the damping while the clipped contact force is zero.
    {"soft-viscous", SoftOutcome, Rounding, [](const Trial&) { return -1.0; }},
    {"springs-contact-time", SpringsOutcome, Rounding,
     [](const Trial& r) { return 2 * KinkTolerance(r) * r.E0(); }},
    {"alpha-gold", AlphaOutcome, Rounding,
     [](const Trial& r) { return FieldBalance(r, CoulombKappa(r)); }},
    {"protons-head-on", ProtonsOutcome, Rounding,
     [](const Trial& r) { return FieldBalance(r, CoulombKappa(r)); }},
    {"planets-flyby", PlanetsOutcome, Rounding,
     [](const Trial& r) { return FieldBalance(r, GravityKappa(r)); }},
    {"moon-orbit", MoonOutcome, Rounding, MoonBalance},
    // Momentum p = m·v and energy E = m·v²/2 with m ∝ v^(γ²β²) near v0.
    {"relativistic-impact", RelativisticOutcome,
     [](const Trial& r) { return (1 + LorentzGain(r)) * LorentzLag(r); },
     [](const Trial& r) { return (2 + LorentzGain(r)) * LorentzLag(r) * r.E0(); }},
};

// A number that a description quotes, and the quantity it states, in the unit of the text: from
// the run, or from the physics of its start where the run does not measure it (the outcomes above
// hold the run to the physics). The digits quoted give the rounding: "0,4" is within 0,05. A
// formula's numbers state no quantity: its value is null.
struct Quote {
  const char* id;
  const char* text;  // as the description has it; its first number is the one checked
  double (*value)(const Trial&);
};

double Contact(const Trial& r) {
  return r.Release() - r.Touch();
}
// The deflection of the relative velocity over the run [°].
double Deflection(const Trial& r) {
  const Relative r0 = Rel(r.start), r1 = Rel(r.end());
  return AngleBetween(r0.vx, r0.vy, r1.vx, r1.vy) * 180 / pi;
}
// The impact parameter of the start [m].
double ImpactParameter(const Trial& r) {
  const Relative r0 = Rel(r.start);
  return std::fabs(r0.x * r0.vy - r0.y * r0.vx) / r0.v();
}
const Quote kQuotes[] = {
    {"billiard-head-on", "со скоростью 2 м/с налетает",
     [](const Trial& r) { return r.start.b1.vx; }},
    {"billiard-head-on", "за 0,4 мс", [](const Trial& r) { return Contact(r) * 1e3; }},
    {"billiard-head-on", "уходит со скоростью 2 м/с", [](const Trial& r) { return r.end().b2.vx; }},
    {"oblique-friction", "со скоростью 5 м/с", [](const Trial& r) { return r.start.b1.vx; }},
    {"oblique-friction", "углом 53°",
     [](const Trial& r) { return std::asin(ImpactParameter(r) / r.e.LR0) * 180 / pi; }},
    {"oblique-friction", "Ks = 0,1", [](const Trial& r) { return double(r.e.Ks); }},
    {"oblique-friction", "w = 5·Ks·vn/(2R)", nullptr},
    {"oblique-friction", "= 1,5 рад/с", [](const Trial& r) { return std::fabs(r.end().b1.w); }},
    {"soft-viscous", "со скоростью 2 м/с бьёт", [](const Trial& r) { return r.start.b1.vx; }},
    {"soft-viscous", "со скоростью 0,9 м/с", [](const Trial& r) { return Rel(r.end()).vx; }},
    {"soft-viscous", "вместо 2 м/с", [](const Trial& r) { return -Rel(r.start).vx; }},
    {"soft-viscous", "около 0,45",
     [](const Trial& r) { return -Rel(r.end()).vx / Rel(r.start).vx; }},
    {"soft-viscous", "VX1 = 0,55 м/с", [](const Trial& r) { return r.end().b1.vx; }},
    {"soft-viscous", "VX2 = 1,45 м/с", [](const Trial& r) { return r.end().b2.vx; }},
    {"soft-viscous", "а 0,073 Дж", [](const Trial& r) { return r.Balance(); }},
    {"soft-viscous", "3,6 % от E0", [](const Trial& r) { return r.Balance() / r.E0() * 100; }},
    {"springs-contact-time", "= 0,073 с", Contact},
    {"springs-contact-time", "−0,6 и", [](const Trial& r) { return r.end().b1.vx; }},
    {"springs-contact-time", "и 0,4 м/с", [](const Trial& r) { return r.end().b2.vx; }},
    {"alpha-gold", "энергией 5 МэВ", [](const Trial& r) { return r.E0() / kElectronVolt / 1e6; }},
    {"alpha-gold", "расстоянии 20 фм", [](const Trial& r) { return ImpactParameter(r) * 1e15; }},
    {"alpha-gold", "(b = 6·D1)", [](const Trial& r) { return ImpactParameter(r) / r.e.D1; }},
    {"alpha-gold", "около 97°", Deflection},
    {"alpha-gold", "tg(θ/2) = k·q1·q2/(μ·v²·b)", nullptr},
    {"protons-head-on", "около 52 эВ", [](const Trial& r) { return r.E0() / 2 / kElectronVolt; }},
    {"protons-head-on", "(100 км/с)", [](const Trial& r) { return r.start.b1.vx / 1e3; }},
    {"protons-head-on", "расстоянии 13 пм",
     [](const Trial& r) { return r.ClosestApproach() * 1e12; }},
    // Of the relative motion, h/(μ·v): the wavelength whose ratio to the distance decides.
    {"protons-head-on", "протонов, 4 пм",
     [](const Trial& r) { return kPlanck / (r.Reduced() * Rel(r.start).v()) * 1e12; }},
    {"planets-flyby", "скоростью 5,2 км/с", [](const Trial& r) { return Rel(r.start).v() / 1e3; }},
    {"planets-flyby", "до 2,3 диаметра",
     [](const Trial& r) { return r.ClosestApproach() / r.e.D1; }},
    {"planets-flyby", "на 61°", Deflection},
    {"moon-orbit", "384 400 км", [](const Trial& r) { return Rel(r.start).r() / 1e3; }},
    {"moon-orbit", "27,3 суток", [](const Trial& r) { return Revolution(r) / 86400; }},
    {"moon-orbit", "2π·√(r³/(G·(m1 + m2)))", nullptr},
    {"relativistic-impact", "0,9·c", [](const Trial& r) { return r.start.b1.vx / kLight; }},
    {"relativistic-impact", "m0/√(1 − v²/c²)", nullptr},
    // The mass at 0.9·c, which ball 1 has at the start; the outcome holds ball 2 to it at the end.
    {"relativistic-impact", "2,29·m0", [](const Trial& r) { return r.start.b1.m / r.e.m10; }},
};

// The first number of a text from `from` on, as a description writes it (a decimal comma, groups
// of three digits apart, a minus sign), with half a unit of its last digit and where it stands
// [bytes]. A digit after a letter or a digit is part of a name (m0, q1, D1).
struct Number {
  double value, half;
  std::size_t begin, end;
};
bool Digit(const std::string& text, std::size_t k) {
  return k < text.size() && text[k] >= '0' && text[k] <= '9';
}
std::optional<Number> NumberFrom(const std::string& text, std::size_t from) {
  const std::string minus = "−";
  std::size_t k = from;
  while (
      k < text.size() &&
      !(Digit(text, k) && (k == 0 || std::isalnum(static_cast<unsigned char>(text[k - 1])) == 0))) {
    ++k;
  }
  if (k == text.size()) {
    return std::nullopt;
  }
  const bool negative =
      k >= minus.size() && text.compare(k - minus.size(), minus.size(), minus) == 0;
  Number n{0, 0.5, negative ? k - minus.size() : k, k};
  std::string digits;
  int decimals = -1;
  while (true) {
    if (Digit(text, k)) {
      digits += text[k++];
      decimals += decimals >= 0 ? 1 : 0;
    } else if (k < text.size() && text[k] == ',' && decimals < 0 && Digit(text, k + 1)) {
      digits += '.';
      decimals = 0;
      ++k;
    } else if (k < text.size() && text[k] == ' ' && decimals < 0 && Digit(text, k + 1) &&
               Digit(text, k + 3) && !Digit(text, k + 4)) {
      ++k;  // 384 400
    } else {
      break;
    }
  }
  n.end = k;
  n.value = std::stod(digits) * (negative ? -1 : 1);
  n.half = 0.5 * std::pow(10.0, -std::max(decimals, 0));
  return n;
}

// At the window's 1 ms timer, each reaches the end of its course within 5 s of Start, with the
// fewest steps per tick of the fast ladder (1, 2, 4, … 256) that do it.
TEST(Presets, StepsPerTickReachTheEventWithinFiveSeconds) {
  constexpr double kTimerSeconds = 0.001, kWithin = 5;
  for (const Preset& p : Presets()) {
    SCOPED_TRACE(p.id);
    EXPECT_GE(p.stepsPerTick, 1);
    EXPECT_LE(p.stepsPerTick, 256);
    EXPECT_EQ(p.stepsPerTick & (p.stepsPerTick - 1), 0) << "a power of two";
    const auto seconds = [&p](int perTick) {
      return std::ceil(static_cast<double>(p.steps) / perTick) * kTimerSeconds;
    };
    EXPECT_LE(seconds(p.stepsPerTick), kWithin);
    if (p.stepsPerTick > 1) {
      EXPECT_GT(seconds(p.stepsPerTick / 2), kWithin);
    }
  }
}

TEST(Presets, EveryNumberADescriptionQuotesIsInTheTableOfQuotes) {
  for (const Preset& p : Presets()) {
    SCOPED_TRACE(p.id);
    const std::string description = p.description;
    std::vector<bool> quoted(description.size(), false);
    for (const Quote& q : kQuotes) {
      if (p.id != std::string(q.id)) {
        continue;
      }
      const std::size_t at = description.find(q.text);
      if (at == std::string::npos) {
        ADD_FAILURE() << "not in the description: " << q.text;
        continue;
      }
      std::fill_n(quoted.begin() + static_cast<std::ptrdiff_t>(at), std::strlen(q.text), true);
    }
    for (std::optional<Number> n = NumberFrom(description, 0); n;
         n = NumberFrom(description, n->end)) {
      EXPECT_TRUE(quoted[n->begin])
          << "unchecked: " << description.substr(n->begin, n->end - n->begin);
    }
  }
}

TEST(Presets, EachHasItsCase) {
  ASSERT_EQ(std::size(kCases), Presets().size());
  for (const Case& c : kCases) {
    EXPECT_NE(PresetWithId(c.id), nullptr) << c.id;
  }
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.id;
}

class PresetRun : public ::testing::TestWithParam<Case> {};

TEST_P(PresetRun, RunsItsStepsAndReachesItsOutcome) {
  const Case& c = GetParam();
  const Preset* preset = PresetWithId(c.id);
  ASSERT_NE(preset, nullptr);
  const Trial run(*preset);

  // All the documented steps, with no message but the question on Eq (answered Yes).
  EXPECT_EQ(run.steps, preset->steps);
  EXPECT_TRUE(run.w.timerEnabled);
  for (const std::string& m : run.w.messages) {
    EXPECT_EQ(m, kEqReturnQuestion);
    EXPECT_TRUE(run.e.q1 != 0 && run.e.q2 != 0);
  }
  ASSERT_EQ(run.history.size(), static_cast<size_t>(preset->steps));

  // The graph: the run fits its 14 units of time, and the force curves stay within its ±4 units
  // while reaching at least half a unit, so that they show.
  EXPECT_LE(run.steps * run.e.dt, 14 * run.e.Mt * (1 + 1e-12));
  EXPECT_LE(run.peakForce / run.e.MF, 4);
  EXPECT_GE(run.peakForce / run.e.MF, 0.5);
  EXPECT_LE(run.peakCoulomb / run.e.MFq, 4);
  if (run.e.q1 != 0 && run.e.q2 != 0) {
    EXPECT_GE(run.peakCoulomb / run.e.MFq, 0.5);
  }

  // The forces are internal: the total momentum stays.
  const double dp = c.momentumTolerance(run) * MomentumScale(run.start);
  EXPECT_NEAR(Px(run.end()), Px(run.start), dp);
  EXPECT_NEAR(Py(run.end()), Py(run.start), dp);

  // Where no energy leaves uncounted, the balance shown at the end is small.
  const double balance = c.balanceTolerance(run);
  if (balance >= 0) {
    EXPECT_LE(std::fabs(run.Balance()), balance) << "E0 = " << run.E0();
  }

  c.outcome(run);

  // The numbers that its description quotes, to their last digit.
  for (const Quote& q : kQuotes) {
    if (q.value != nullptr && q.id == std::string(c.id)) {
      const std::optional<Number> n = NumberFrom(q.text, 0);
      ASSERT_TRUE(n.has_value()) << q.text;
      EXPECT_NEAR(q.value(run), n->value, n->half * (1 + 1e-9)) << q.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ready, PresetRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           std::string name = p.param.id;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The README's table of ready experiments lists each one, in the menu's order, by its id and
// title: a preset added, renamed or retitled fails here until the table follows.
TEST(Presets, TheReadmeTableListsEveryOneInOrder) {
  const std::filesystem::path readme =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  ASSERT_TRUE(in) << readme;
  std::vector<std::pair<std::string, std::string>> listed;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) {
      inSection = line == "### Ready experiments";
    }
    // | `id` | title | what it shows | outcome |
    if (!inSection || !line.starts_with("| `")) {
      continue;
    }
    const std::size_t idEnd = line.find('`', 3);
    const std::size_t titleStart = line.find("| ", idEnd) + 2;
    const std::size_t titleEnd = line.find(" |", titleStart);
    listed.emplace_back(line.substr(3, idEnd - 3), line.substr(titleStart, titleEnd - titleStart));
  }
  std::vector<std::pair<std::string, std::string>> presets;
  for (const Preset& p : Presets()) {
    presets.emplace_back(p.id, p.title);
  }
  EXPECT_EQ(listed, presets);
}

}  // namespace
}  // namespace zunk
