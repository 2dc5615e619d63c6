// The mechanics on plain doubles with the exception flags tested once: the same numbers as the
// checked route, step for step, and the checked route's verdict whenever something is not finite.
#include "core/fast_mechanics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/contact.h"
#include "core/mechanics_fields.h"
#include "core/numtext.h"
#include "core/runge_kutta.h"
#include "core/unchecked.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

struct Session {
  Experiment e;
  HeadlessWindow w;
};

// The panel's defaults with some fields changed, and Start pressed.
std::unique_ptr<Session> Started(const Texts& texts, bool lorentz) {
  auto run = std::make_unique<Session>();
  LoadForm(run->e, run->w);
  for (const auto& [field, text] : texts) {
    run->w.SetText(field, text);
  }
  run->w.check1 = lorentz;
  StartExperiment(run->e, run->w);
  EXPECT_TRUE(run->w.messages.empty());
  return run;
}

// Where the checked route of a step stops: 0 when it completes, 1 in the integration or the
// friction (the solution message), 2 in the masses and energies (the light-speed message).
int CheckedRoute(Experiment& e, bool lorentz) {
  try {
    RungeKuttaStep(e);
    ContactFriction(e);
  } catch (const Failure&) {
    return 1;
  }
  try {
    MassesAndEnergy(e, lorentz);
  } catch (const Failure&) {
    return 2;
  }
  return 0;
}

// Every field the mechanics touch, bit for bit (so that −0 and +0 differ).
std::vector<std::uint64_t> Fields(Experiment& e) {
  std::vector<std::uint64_t> bits;
#define ZUNK_TAKE(name) bits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(e.name)));
  ZUNK_MECHANICS_FIELDS(ZUNK_TAKE)
#undef ZUNK_TAKE
  for (int k = 0; k < Array46::kSize; ++k) {
#define ZUNK_TAKE(name) \
  bits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(e.name[k])));
    ZUNK_MECHANICS_ARRAYS(ZUNK_TAKE)
#undef ZUNK_TAKE
  }
#define ZUNK_TAKE(name) bits.push_back(static_cast<std::uint64_t>(e.name));
  ZUNK_MECHANICS_INDICES(ZUNK_TAKE)
#undef ZUNK_TAKE
  return bits;
}

// What a failed step exposes: the step's inputs, its kept fields and the state vector.
std::vector<std::uint64_t> ExposedFields(Experiment& e) {
  std::vector<std::uint64_t> bits;
#define ZUNK_TAKE(name) bits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(e.name)));
  ZUNK_INPUT_FIELDS(ZUNK_TAKE)
  ZUNK_KEPT_FIELDS(ZUNK_TAKE)
#undef ZUNK_TAKE
  for (int k = 0; k < Array46::kSize; ++k) {
#define ZUNK_TAKE(name) \
  bits.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(e.name[k])));
    ZUNK_KEPT_ARRAYS(ZUNK_TAKE)
#undef ZUNK_TAKE
  }
  return bits;
}

// Whether every field the mechanics touch holds a finite number, as a record always does.
bool AllFinite(Experiment& e) {
  bool finite = true;
#define ZUNK_TEST(name) finite = finite && std::isfinite(static_cast<double>(e.name));
  ZUNK_MECHANICS_FIELDS(ZUNK_TEST)
#undef ZUNK_TEST
  for (int k = 0; k < Array46::kSize; ++k) {
#define ZUNK_TEST(name) finite = finite && std::isfinite(static_cast<double>(e.name[k]));
    ZUNK_MECHANICS_ARRAYS(ZUNK_TEST)
#undef ZUNK_TEST
  }
  return finite;
}

struct Setting {
  const char* name;
  Texts texts;
  bool lorentz;
};

const Setting kSettings[] = {
    {"the default impact", {}, false},
    {"dry and internal friction", {{6, "0.5"}, {5, "50"}, {15, "20"}}, false},
    {"opposite charges", {{2, "3.2"}, {12, "-3.2"}, {22, "-5"}}, false},
    {"heavy balls", {{21, "10"}}, false},
    {"Lorentz masses", {{27, "8"}, {7, "2"}, {18, "2.5"}, {28, "8"}}, true},
};

TEST(FastMechanics, ComputesBitForBitWhatTheCheckedRouteComputes) {
  for (const auto& x : kSettings) {
    SCOPED_TRACE(x.name);
    auto fast = Started(x.texts, x.lorentz);
    auto checked = Started(x.texts, x.lorentz);
    int contactSteps = 0;
    for (int step = 0; step < 1500; ++step) {
      ASSERT_TRUE(FastMechanics(fast->e, x.lorentz)) << step;
      ASSERT_EQ(CheckedRoute(checked->e, x.lorentz), 0) << step;
      ASSERT_EQ(Fields(fast->e), Fields(checked->e)) << step;
      contactSteps += fast->e.LR <= fast->e.LR0 ? 1 : 0;
      fast->e.T = fast->e.T + fast->e.dt;
      checked->e.T = checked->e.T + checked->e.dt;
    }
    if (!x.lorentz) {
      EXPECT_GT(contactSteps, 0);
    }
  }
}

// Ways to make the next step meet a value that is not finite, and where the checked route stops.
struct FailingState {
  const char* name;
  std::function<void(Experiment&)> set;
  bool lorentz;
  int region;
};

// The distance of the centres as the first evaluation computes it.
double StartDistance(const Experiment& e) {
  const double dX = e.y[sv::kX2] - e.y[sv::kX1], dY = e.y[sv::kY2] - e.y[sv::kY1];
  return std::sqrt(dX * dX + dY * dY);
}

const FailingState kFailingStates[] = {
    {"coinciding centres",
     [](Experiment& e) {
       e.y[sv::kX2] = e.y[sv::kX1];
       e.y[sv::kY2] = e.y[sv::kY1];
     },
     false, 1},
    {"a massless ball", [](Experiment& e) { e.m2 = 0; }, false, 1},
    {"a ball faster than light", [](Experiment& e) { e.y[sv::kVX1] = 1e9; }, true, 2},
    // The first evaluation's share of the approach overflows; the later ones, with a larger
    // approach, would not. The value is never used, and still the step must fail at its store.
    {"a first share of the approach that overflows",
     [](Experiment& e) {
       e.C2 = 1e300;
       e.Kj2 = 0;
       e.Ce2 = 1e300;
       e.DR2p = 1;
       e.LRc = StartDistance(e) + 1e-10;
     },
     false, 1},
};

TEST(FastMechanics, WhenAValueIsNotFiniteTheCheckedRouteGivesTheVerdict) {
  for (const auto& x : kFailingStates) {
    SCOPED_TRACE(x.name);
    auto fast = Started({}, x.lorentz);
    auto checked = Started({}, x.lorentz);
    // Into the contact, where every branch of the mechanics runs.
    while (fast->e.LR > fast->e.LR0 || fast->e.T < 0.01) {
      ASSERT_TRUE(FastMechanics(fast->e, x.lorentz));
      ASSERT_EQ(CheckedRoute(checked->e, x.lorentz), 0);
      fast->e.T = fast->e.T + fast->e.dt;
      checked->e.T = checked->e.T + checked->e.dt;
      ASSERT_LT(fast->e.T, 1.0);
    }
    x.set(fast->e);
    x.set(checked->e);
    const auto before = ExposedFields(fast->e);

    ASSERT_FALSE(FastMechanics(fast->e, x.lorentz));
    EXPECT_EQ(ExposedFields(fast->e), before);
    EXPECT_TRUE(AllFinite(fast->e));

    EXPECT_EQ(CheckedRoute(fast->e, x.lorentz), x.region);
    EXPECT_EQ(CheckedRoute(checked->e, x.lorentz), x.region);
    EXPECT_EQ(ExposedFields(fast->e), ExposedFields(checked->e));
    if (x.region == 0) {
      EXPECT_EQ(Fields(fast->e), Fields(checked->e));
    }
  }
}

TEST(FastMechanics, AnOverflowThatNoFieldKeepsTakesTheCheckedRouteToTheSameResult) {
  // Centres 1e-300 m apart across and 1e10 m along: dY/dX overflows, and the angle of the line of
  // centres is still a right angle.
  auto fast = Started({}, false);
  auto checked = Started({}, false);
  for (Experiment* e : {&fast->e, &checked->e}) {
    e->D1 = 1e-297;
    for (int k : {sv::kX1, sv::kY1, sv::kVX1, sv::kVX2, sv::kVY1, sv::kVY2}) {
      e->y[k] = 0;
    }
    e->y[sv::kX2] = 1e-300;
    e->y[sv::kY2] = 1e10;
  }
  ASSERT_FALSE(FastMechanics(fast->e, false));
  ASSERT_EQ(CheckedRoute(fast->e, false), 0);
  ASSERT_EQ(CheckedRoute(checked->e, false), 0);
  EXPECT_EQ(Fields(fast->e), Fields(checked->e));
  EXPECT_DOUBLE_EQ(fast->e.Alfa, std::atan(HUGE_VAL));
}

TEST(FastMechanics, FlagsRaisedBeforeTheStepAreNotItsConcern) {
  auto fast = Started({}, false);
  auto checked = Started({}, false);
  volatile double huge = 1e308;
  volatile double overflow = huge * 10;
  volatile double invalid = overflow - overflow;
  EXPECT_TRUE(std::isnan(invalid));
  EXPECT_TRUE(FastMechanics(fast->e, false));
  ASSERT_EQ(CheckedRoute(checked->e, false), 0);
  EXPECT_EQ(Fields(fast->e), Fields(checked->e));
}

// Random experiments over wide ranges of every power of ten, each run until its checked route
// fails or for 300 steps: the fast route, with the checked route behind it as DoStep takes them,
// must reach the same verdict at the same step with the same fields.
TEST(FastMechanics, RandomExperimentsReachTheCheckedRoutesVerdicts) {
  std::mt19937 random(20261222);
  auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto power = [&random](int low, int high) {
    return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
  };
  int started = 0, failed = 0;
  for (int experiment = 0; experiment < 300; ++experiment) {
    const bool lorentz = experiment % 3 == 0;
    Texts texts = {{21, power(-200, 200)},
                   {22, power(-150, 100)},
                   {23, power(-50, 50)},
                   {24, power(-10, 300)},
                   {25, power(-10, 300)},
                   {27, power(-3, 12)},
                   {28, power(-3, 12)},
                   {6, RealText(uniform(0, 1))},
                   {54, RealText(std::pow(10.0, uniform(-6, -2)))}};
    for (int field : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20}) {
      texts.emplace_back(field, RealText(uniform(field % 10 == 9 ? -3 : 0, 10)));
    }
    auto fast = std::make_unique<Session>();
    auto checked = std::make_unique<Session>();
    bool ran = true;
    for (Session* run : {fast.get(), checked.get()}) {
      LoadForm(run->e, run->w);
      for (const auto& [field, text] : texts) {
        run->w.SetText(field, text);
      }
      run->w.check1 = lorentz;
      StartExperiment(run->e, run->w);
      ran = ran && run->w.messages.empty() && run->w.timerEnabled;
    }
    if (!ran) {
      continue;
    }
    ++started;
    SCOPED_TRACE(testing::Message() << "experiment " << experiment);
    for (int step = 0; step < 300; ++step) {
      const bool vouched = FastMechanics(fast->e, lorentz);
      if (!vouched) {
        ASSERT_TRUE(AllFinite(fast->e)) << step;
      }
      const int fastRegion = vouched ? 0 : CheckedRoute(fast->e, lorentz);
      const int checkedRegion = CheckedRoute(checked->e, lorentz);
      ASSERT_EQ(fastRegion, checkedRegion) << step;
      if (checkedRegion != 0) {
        ASSERT_EQ(ExposedFields(fast->e), ExposedFields(checked->e)) << step;
        ++failed;
        break;
      }
      ASSERT_EQ(Fields(fast->e), Fields(checked->e)) << step;
      fast->e.T = fast->e.T + fast->e.dt;
      checked->e.T = checked->e.T + checked->e.dt;
    }
  }
  // Both kinds of run must be well represented for the comparison to mean something.
  EXPECT_GT(started, 100);
  EXPECT_GT(failed, 20);
  EXPECT_GT(started - failed, 20);
}

}  // namespace
}  // namespace zunk
