// The error estimate from the twins at dt/2 and dt/4: against hand-worked values, on runs whose
// convergence is known from their physics, and as its CSV.
#include "run/accuracy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "tests/text_files.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

constexpr std::size_t kX1 = 1;  // the column of X1
static_assert(std::string_view(kQuantities[kX1].quantity) == "X1");

// Three runs whose column X1 ends at the given values, every other column at 0.
struct Ends {
  RunOutcome run, half, quarter;
};

Ends WithX1(double x1, double x2, double x4) {
  Ends ends;
  long long ticks = 100;
  for (auto [outcome, x] : {std::pair{&ends.run, x1}, {&ends.half, x2}, {&ends.quarter, x4}}) {
    outcome->row.assign(HistoryColumns().size(), 0.0);
    outcome->row[kX1] = x;
    outcome->ticks = ticks;
    outcome->reached = true;
    ticks *= 2;
  }
  return ends;
}

TEST(AccuracyEstimateTest, HandWorkedOrdersErrorsAndNotes) {
  constexpr double kC = 1e-3;
  const double eps = std::numeric_limits<double>::epsilon();
  const double bound = 1 / (1 - std::pow(2.0, -0.5));  // 3.41: the extrapolation at order 0.5
  struct Case {
    const char* what;
    double x1, x2, x4;
    std::optional<double> order;
    double error;  // the estimate expected, or the least bound
    const char* note;
  } cases[] = {
      // x = 1 + C·h^p at h = 1, 1/2, 1/4: the estimate is C itself, the true error.
      {"fourth order", 1 + kC, 1 + kC / 16, 1 + kC / 256, 4, kC, ""},
      {"first order", 1 + kC, 1 + kC / 2, 1 + kC / 4, 1, kC, ""},
      {"order 0.6", 1 + kC, 1 + kC * std::pow(2.0, -0.6), 1 + kC * std::pow(2.0, -1.2), 0.6, kC,
       ""},
      // Differences of a few roundings: the bound is at rounding, no order is observed.
      {"rounding", 1, 1 + eps, 1, std::nullopt, 0, "rounding"},
      // The differences change sides: no asymptotic convergence to extrapolate.
      {"sides change", 1 + kC, 1, 1 + kC / 4, 2, bound * kC, "irregular"},
      // Order 7: the twins agree far better than the run with the first; the bound holds C.
      {"too high", 1 + kC, 1 + kC / 128, 1 + kC / 128 / 128, 7, kC, "irregular"},
      // Order 0.25: the bound from the larger difference at order 0.5.
      {"too low", 1 + kC, 1 + kC * 0.8409, 1 + kC * 0.8409 * 0.8409, 0.25, bound * 0.159 * kC,
       "irregular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ends ends = WithX1(c.x1, c.x2, c.x4);
    const std::vector<AccuracyRow> rows = EstimateRows(ends.run, ends.half, ends.quarter);
    ASSERT_EQ(rows.size(), HistoryColumns().size());
    const AccuracyRow& x1 = rows[kX1];
    EXPECT_EQ(x1.quantity, "X1 [m]");
    EXPECT_EQ(x1.value, c.x1);
    EXPECT_EQ(x1.note, c.note);
    ASSERT_EQ(x1.order.has_value(), c.order.has_value());
    if (c.order) {
      EXPECT_NEAR(*x1.order, *c.order, 1e-3);
    }
    ASSERT_TRUE(x1.error);
    if (*c.note == '\0') {
      EXPECT_NEAR(*x1.error, c.error, 1e-6 * c.error);
    } else {
      EXPECT_GE(*x1.error, c.error * (1 - 1e-3));
    }
    // The columns that stayed at 0 are exact.
    EXPECT_EQ(rows[0].note, "rounding");
    EXPECT_EQ(rows[0].error, 0.0);
  }
}

TEST(AccuracyEstimateTest, ATwinThatStoppedLeavesABoundOrNoError) {
  Ends ends = WithX1(1 + 1e-3, 1 + 1e-3 / 16, 1 + 1e-3 / 256);
  ends.quarter.reached = false;
  std::vector<AccuracyRow> rows = EstimateRows(ends.run, ends.half, ends.quarter);
  EXPECT_EQ(rows[kX1].note, "twin-stopped");
  EXPECT_FALSE(rows[kX1].order);
  ASSERT_TRUE(rows[kX1].error);
  EXPECT_GE(*rows[kX1].error, 1e-3);  // at least the true error of order 4
  ends.half.reached = false;
  rows = EstimateRows(ends.run, ends.half, ends.quarter);
  EXPECT_EQ(rows[kX1].note, "twin-stopped");
  EXPECT_FALSE(rows[kX1].error);
  EXPECT_FALSE(rows[kX1].order);
  // A run without a step has nothing to estimate.
  EXPECT_TRUE(EstimateRows(RunOutcome{}, ends.half, ends.quarter).empty());
}

TEST(AccuracyEstimateTest, CsvNamesEveryColumnAsTheHistoryDoesWithADecimalPoint) {
  SetDecimalSeparator(',');
  Ends ends = WithX1(0.5 + 1e-3, 0.5 + 1e-3 / 16, 0.5 + 1e-3 / 256);
  const std::string text = AccuracyCsv(EstimateRows(ends.run, ends.half, ends.quarter));
  SetDecimalSeparator('.');
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), HistoryColumns().size() + 1);
  EXPECT_EQ(lines[0], "quantity,value,error,order,note");
  std::string names;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (k > 1) {  // built up: GCC 12 warns wrongly on "," + std::string at -O3
      names += ',';
    }
    names += lines[k].substr(0, lines[k].find(','));
  }
  EXPECT_EQ(names + "\n", HistoryHeader());
  EXPECT_EQ(lines[1 + kX1], "X1 [m],0.501,0.001,4.00,");
  EXPECT_EQ(lines[1], "T [s],0,0,,rounding");  // no order observed: an empty field
}

// The panel of a ready experiment, or of the default one, with settings on top.
RunSetup RunOf(const char* preset, std::initializer_list<std::pair<const char*, const char*>> set,
               long long steps) {
  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  if (preset != nullptr) {
    ApplyPreset(*PresetWithId(preset), w);
  }
  for (const auto& [name, text] : set) {
    EXPECT_TRUE(ApplyNamed(name, text, w)) << name;
  }
  return RunSetup{TakePanel(w), steps, {}, kYes};
}

const AccuracyRow& Row(const AccuracyEstimate& estimate, std::string_view quantity) {
  for (const AccuracyRow& row : estimate.rows) {
    if (row.quantity == quantity) {
      return row;
    }
  }
  throw std::invalid_argument(std::string(quantity));
}

// Two uncharged balls 7 m apart, one moving at 1 m/s: their pull on each other changes the speed
// by 1e-11 m/s in the run, so every difference of the twins is rounding.
RunSetup UniformMotion(long long steps) {
  return RunOf(nullptr,
               {{"Placement", "start"},
                {"q1", "0"},
                {"X1/D1", "-5"},
                {"Y1/D1", "0"},
                {"X2/D1", "0"},
                {"Y2/D1", "5"},
                {"VX1", "1"},
                {"VY2", "0"}},
               steps);
}

TEST(AccuracyRunTest, UniformMotionIsExactToRounding) {
  const std::optional<AccuracyEstimate> estimate = EstimateAccuracy(UniformMotion(400));
  ASSERT_TRUE(estimate);
  EXPECT_TRUE(estimate->stops.empty());
  for (const char* q : {"X1 [m]", "VX1 [m/s]", "Y2 [m]", "T [s]"}) {
    const AccuracyRow& row = Row(*estimate, q);
    EXPECT_EQ(row.note, "rounding") << q;
    EXPECT_FALSE(row.order) << q;
    EXPECT_LT(*row.error, 1e-12 * std::max(1.0, std::fabs(row.value))) << q;
  }
  EXPECT_NEAR(Row(*estimate, "X1 [m]").value, -5 + 400 * 0.0005, 1e-12);
}

TEST(AccuracyRunTest, ReverseComesAtTheRunsTimeInTheTwins) {
  // Forth 200 ticks and back 200: the ball is where it started, in every twin alike.
  RunSetup setup = UniformMotion(400);
  setup.reversesAfterTick[200] = 1;
  const std::optional<AccuracyEstimate> estimate = EstimateAccuracy(setup);
  ASSERT_TRUE(estimate);
  const AccuracyRow& x1 = Row(*estimate, "X1 [m]");
  EXPECT_NEAR(x1.value, -5, 1e-12);
  EXPECT_EQ(x1.note, "rounding");
  EXPECT_EQ(Row(*estimate, "VX1 [m/s]").note, "rounding");
}

TEST(AccuracyRunTest, TheMoonsOrbitConvergesAtFourthOrder) {
  const std::optional<AccuracyEstimate> estimate =
      EstimateAccuracy(RunOf("moon-orbit", {{"NGraph", "1"}}, 1200));
  ASSERT_TRUE(estimate);
  for (const char* q : {"VX2 [m/s]", "Y2 [m]", "Em [J]"}) {
    const AccuracyRow& row = Row(*estimate, q);
    EXPECT_EQ(row.note, "") << q;
    ASSERT_TRUE(row.order) << q;
    EXPECT_NEAR(*row.order, 4, 0.3) << q;
  }
}

TEST(AccuracyRunTest, TheSoftImpactConvergesAtFirstOrder) {
  // The contact ends inside a step: the velocities after it are off by a share of one step's
  // change, which halves with dt.
  const std::optional<AccuracyEstimate> estimate =
      EstimateAccuracy(RunOf("soft-viscous", {{"NGraph", "1"}}, 10000));
  ASSERT_TRUE(estimate);
  for (const char* q : {"VX1 [m/s]", "VX2 [m/s]", "X2 [m]"}) {
    const AccuracyRow& row = Row(*estimate, q);
    EXPECT_EQ(row.note, "") << q;
    ASSERT_TRUE(row.order) << q;
    EXPECT_NEAR(*row.order, 1, 0.2) << q;
    EXPECT_GT(*row.error, 1e-6) << q;
  }
}

TEST(AccuracyRunTest, ATwinWhoseGraphIntervalCannotBeScaledIsReportedStopped) {
  // NGraph = 10000 fits the field, four times it does not: the twin at dt/4 cannot keep the
  // run's graph times and stops before its first step; the run and the other twin are whole.
  const std::optional<AccuracyEstimate> estimate = EstimateAccuracy(UniformMotion(40));
  ASSERT_TRUE(estimate);
  RunSetup setup = UniformMotion(40);
  setup.panel.texts[kNGraph] = "10000";
  const std::optional<AccuracyEstimate> stopped = EstimateAccuracy(setup);
  ASSERT_TRUE(stopped);
  ASSERT_EQ(stopped->stops.size(), 1u);
  EXPECT_EQ(stopped->stops[0],
            "the twin at dt/4 stopped after 0 of 160 ticks: NGraph × 4 = 40000 is above 32767");
  const AccuracyRow& x1 = Row(*stopped, "X1 [m]");
  EXPECT_EQ(x1.note, "twin-stopped");
  EXPECT_EQ(x1.value, Row(*estimate, "X1 [m]").value);
  EXPECT_TRUE(x1.error);
}

TEST(AccuracyRunTest, TwinsGoToTheTimeOfARunThatStoppedEarly) {
  // The trail's buffer holds 4·T0 of picture points and a margin: the default experiment stops
  // with the buffer's message near tick 980. The twins' margins are larger, and they go on to
  // the run's time.
  const RunSetup setup = RunOf(nullptr, {}, 2000);
  const RunOutcome run = RunTwin(setup, 1, setup.steps);
  EXPECT_FALSE(run.reached);
  EXPECT_LT(run.ticks, 2000);
  EXPECT_EQ(run.message, kBufferFullMessage);
  const std::optional<AccuracyEstimate> estimate = EstimateAccuracy(setup);
  ASSERT_TRUE(estimate);
  EXPECT_TRUE(estimate->stops.empty());
  EXPECT_EQ(Row(*estimate, "X1 [m]").value, run.row[kX1]);
  EXPECT_TRUE(Row(*estimate, "X1 [m]").error);
  // Given all the run's ticks, the twin stops with the same message, further on.
  const RunOutcome half = RunTwin(setup, 2, setup.steps);
  EXPECT_FALSE(half.reached);
  EXPECT_GT(half.ticks, 2 * run.ticks);
  EXPECT_EQ(half.message, kBufferFullMessage);
}

TEST(AccuracyRunTest, WithProgressARunOrATwinThatStopsEarlyStillEnds) {
  // The run stops on the buffer's message near tick 980 of 2000; the twin at dt/4 cannot scale
  // NGraph and stops before its first tick. Told of the progress, the estimate ends all the same,
  // as it does untold.
  RunSetup twinStops = UniformMotion(40);
  twinStops.panel.texts[kNGraph] = "10000";
  for (const RunSetup& setup : {RunOf(nullptr, {}, 2000), twinStops}) {
    double last = 0;
    const std::optional<AccuracyEstimate> told = EstimateAccuracy(setup, [&last](double done) {
      last = done;
      return true;
    });
    const std::optional<AccuracyEstimate> untold = EstimateAccuracy(setup);
    ASSERT_TRUE(told && untold);
    EXPECT_LT(last, 1.0);
    EXPECT_EQ(told->stops, untold->stops);
    ASSERT_EQ(told->rows.size(), untold->rows.size());
    for (std::size_t k = 0; k < told->rows.size(); ++k) {
      EXPECT_EQ(told->rows[k].value, untold->rows[k].value) << told->rows[k].quantity;
      EXPECT_EQ(told->rows[k].error, untold->rows[k].error) << told->rows[k].quantity;
    }
  }
}

TEST(AccuracyRunTest, ProgressCancels) {
  int told = 0;
  const auto cancelled = EstimateAccuracy(UniformMotion(5000), [&told](double done) {
    EXPECT_GE(done, 0.0);
    EXPECT_LE(done, 1.0);
    return ++told < 3;
  });
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(told, 3);
}

// The measured goal on every ready experiment, at its own steps with a graph point each step:
// against the true error, taken from a twin at dt/8, a regular order's estimate is within a
// factor of 2, and a bound is never below half of it. The planets' flyby is the exception that
// three runs cannot see (the README says why).
class AccuracyGoalTest : public ::testing::TestWithParam<Preset> {};

TEST_P(AccuracyGoalTest, EstimateHoldsAgainstARunAtAnEighthOfTheStep) {
  const Preset& preset = GetParam();
  const RunSetup setup = RunOf(preset.id, {{"NGraph", "1"}}, preset.steps);
  const std::optional<AccuracyEstimate> estimate = EstimateAccuracy(setup);
  ASSERT_TRUE(estimate);
  EXPECT_TRUE(estimate->stops.empty());
  const RunOutcome eighth = RunTwin(setup, 8, preset.steps);
  ASSERT_TRUE(eighth.reached) << eighth.message;
  for (std::size_t k = 0; k < estimate->rows.size(); ++k) {
    const AccuracyRow& row = estimate->rows[k];
    const double truth = std::fabs(row.value - eighth.row[k]);
    ASSERT_TRUE(row.error) << row.quantity;
    if (row.note.empty()) {
      EXPECT_LE(*row.error, 2 * truth) << row.quantity << " order " << *row.order;
      EXPECT_GE(*row.error, truth / 2) << row.quantity << " order " << *row.order;
    } else {
      EXPECT_GE(*row.error, truth / 2) << row.quantity << " " << row.note;
    }
  }
}

std::vector<Preset> MeasuredPresets() {
  std::vector<Preset> presets;
  for (const Preset& preset : Presets()) {
    if (std::string_view(preset.id) != "planets-flyby") {
      presets.push_back(preset);
    }
  }
  return presets;
}

INSTANTIATE_TEST_SUITE_P(ReadyExperiments, AccuracyGoalTest, ::testing::ValuesIn(MeasuredPresets()),
                         [](const ::testing::TestParamInfo<Preset>& param) {
                           std::string name = param.param.id;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace zunk
