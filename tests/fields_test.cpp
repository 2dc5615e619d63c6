// The table of the text fields: which ones Start and the step read, under which names, and how
// each input reads.
#include "view/fields.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

using Named = std::pair<Field, std::string_view>;

// The parameters by the names of the parameter files, row by row of the panel.
const Named kInputs[] = {
    {kM10, "m10"},       {kM20, "m20"},    {kMExp, "m_exp"},    // rest masses
    {kQ1, "q1"},         {kQ2, "q2"},      {kQExp, "q_exp"},    // charges
    {kD1, "D1"},         {kD2, "D2"},      {kDExp, "D_exp"},    // diameters
    {kC1, "C1"},         {kC2, "C2"},      {kCExp, "C_exp"},    // stiffnesses
    {kKj1, "Kj1"},       {kKj2, "Kj2"},    {kKjExp, "Kj_exp"},  // internal friction
    {kKs, "Ks"},         {kT0, "T0"},      {kDt, "dt"},         // dry friction and time
    {kVX1, "VX1"},       {kVX2, "VX2"},    {kVXExp, "VX_exp"},  // X velocities
    {kVY1, "VY1"},       {kVY2, "VY2"},    {kVYExp, "VY_exp"},  // Y velocities
    {kX1D1, "X1/D1"},    {kY1D1, "Y1/D1"},                      // centre of ball 1, in D1
    {kX2D1, "X2/D1"},    {kY2D1, "Y2/D1"},                      // centre of ball 2, in D1
    {kNGraph, "NGraph"}, {kNPic, "NPic"},  {kNFile, "NFile"},   // output intervals
    {kMF, "MF"},         {kMFq, "MFq"},                         // force scales
};
const Named kScales[] = {{kMx, "Mx"}, {kMv, "Mv"}, {kMt, "Mt"}, {kMF, "MF"}, {kMFq, "MFq"}};

std::set<int> WithRole(FieldRole role) {
  std::set<int> fields;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & role) != 0) {
      fields.insert(f.number);
    }
  }
  return fields;
}

// The fields of the role are exactly these, under these names, and found by them.
void ExpectExactly(FieldRole role, std::span<const Named> named) {
  std::set<int> numbers;
  for (const auto& [n, name] : named) {
    numbers.insert(n);
    EXPECT_EQ(FieldOf(n).name, name);
    EXPECT_EQ(FieldNamed(name, role), &FieldOf(n)) << name;
  }
  EXPECT_EQ(numbers.size(), named.size());
  EXPECT_EQ(WithRole(role), numbers);
}

TEST(Fields, InputsAndScalesAreTheNamedOnesAndFoundByName) {
  ExpectExactly(kInput, kInputs);
  ExpectExactly(kScale, kScales);
  EXPECT_EQ(FieldNamed("VX1", kReadout), &FieldOf(kShownVX1));  // the readout's own entry
  for (const char* unknown : {"m30", "Text1", "x1/d1", "", "Mx, м/см"}) {
    EXPECT_EQ(FieldNamed(unknown, kInput), nullptr) << unknown;
  }
  EXPECT_EQ(FieldNamed("Mx", kInput), nullptr);  // a scale, but no input
  EXPECT_EQ(FieldNamed("dt", kScale), nullptr);
}

TEST(Fields, NamesAreUniqueWithinARole) {
  for (const FieldRole role : {kInput, kScale, kReadout}) {
    std::set<std::string_view> names;
    for (const FieldInfo& f : kFields) {
      if ((f.roles & role) != 0) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name << " in role " << role;
      }
    }
  }
}

// With several fields Start cannot use, the focus goes to the first that it reads: the powers
// of ten, then ball 1, the run's settings, ball 2; a value that overflows counts as well.
TEST(Fields, TheFocusGoesToTheFirstFieldThatFailed) {
  const struct {
    std::vector<std::pair<Field, const char*>> typed;
    Field focused;
  } cases[] = {
      {{{kVX2, "x"}, {kM10, "x"}}, kM10},         {{{kM20, "x"}, {kNPic, "x"}}, kNPic},
      {{{kDt, ""}, {kQExp, "1e9"}}, kQExp},       // beyond 16 bits
      {{{kM10, "1e300"}, {kMExp, "300"}}, kM10},  // 10^600 kg
      {{{kX2D1, "1e300"}, {kD1, "1e10"}}, kX2D1},
  };
  for (const auto& c : cases) {
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    for (const auto& [field, text] : c.typed) {
      w.SetText(field, text);
    }
    StartExperiment(e, w);
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_TRUE(w.messages[0].starts_with(std::string(kInputErrorMessage) + "\r\n"));
    EXPECT_EQ(w.focused, c.focused) << FieldOf(c.focused).name;
  }
}

// The window's tooltips come from the table: each field says what it means.
TEST(Fields, EveryFieldHasATip) {
  for (const FieldInfo& f : kFields) {
    EXPECT_GT(std::string_view(f.tip).size(), 10u) << "Text" << f.number;
  }
}

// Typed into one field at a time after the load, a text that is no number makes Start refuse the
// panel exactly at the inputs, and a step of a started run fail exactly at the scales.
TEST(Fields, StartReadsTheInputsAndTheStepTheScalesAndNothingElse) {
  const std::string kNoRecordFile = "/nonexistent/zunk.dat";
  for (int n = 1; n <= Window::kTextCount; ++n) {
    SCOPED_TRACE(FieldOf(n).name);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    w.SetText(n, "x");
    StartExperiment(e, w);
    const bool input = (FieldOf(n).roles & kInput) != 0;
    EXPECT_EQ(w.messages.size(), input ? 1u : 0u);
    EXPECT_TRUE(!input || w.messages[0].starts_with(std::string(kInputErrorMessage) + "\r\n"));
    EXPECT_EQ(w.focused, input ? n : 0);  // the field the message is about gets the focus

    Experiment run;
    HeadlessWindow stepped;
    LoadForm(run, stepped);
    StartExperiment(run, stepped);
    ASSERT_TRUE(stepped.timerEnabled);
    stepped.SetText(n, "x");
    DoStep(run, stepped, kNoRecordFile);
    const bool scale = (FieldOf(n).roles & kScale) != 0;
    EXPECT_EQ(stepped.messages,
              scale ? std::vector<std::string>{kSolutionErrorMessage} : std::vector<std::string>{});
  }
}

using Member = std::variant<Real Experiment::*, Int16 Experiment::*>;

double Stored(const Experiment& e, const Member& m) {
  return std::visit([&e](auto p) -> double { return e.*p; }, m);
}

// An input typed, with another field of its row where the rule takes one: the power of a
// mantissa, D1 for a position.
struct ReadCase {
  Field field;
  const char* text;
  Member stored;
  double value;
  Field other{};
  const char* otherText = nullptr;
};

TEST(Fields, EachInputReadsByItsRule) {
  const ReadCase cases[] = {
      // Mantissas times ten to the power of their row.
      {kM10, "2.5", &Experiment::m10, 2500, kMExp, "3"},
      {kM20, "4", &Experiment::m20, 0.04, kMExp, "-2"},
      {kQ1, "1.6", &Experiment::q1, 1.6e-18, kQExp, "-18"},
      {kQ2, "-4.8", &Experiment::q2, -4.8e-20, kQExp, "-20"},
      {kD1, "2", &Experiment::D1, 0.2, kDExp, "-1"},
      {kD2, "0.5", &Experiment::D2, 5, kDExp, "1"},
      {kC1, "4", &Experiment::C1, 4000, kCExp, "3"},
      {kC2, "2.5", &Experiment::C2, 250, kCExp, "2"},
      {kKj1, "1.5", &Experiment::Kj1, 0.015, kKjExp, "-2"},
      {kKj2, "3", &Experiment::Kj2, 30, kKjExp, "1"},
      {kVX1, "0.2", &Experiment::VX1, 2, kVXExp, "1"},
      {kVX2, "-3", &Experiment::VX2, -0.3, kVXExp, "-1"},
      {kVY1, "5", &Experiment::VY1, 0.5, kVYExp, "-1"},
      {kVY2, "3", &Experiment::VY2, 30, kVYExp, "1"},
      // Powers rounded half to even.
      {kMExp, "2.5", &Experiment::Pm, 2},
      {kQExp, "-19.5", &Experiment::Pq, -20},
      {kDExp, "1.5", &Experiment::PD, 2},
      {kCExp, "3.5", &Experiment::PC, 4},
      {kKjExp, "-2.5", &Experiment::PKj, -2},
      {kVXExp, "1.6", &Experiment::PVX, 2},
      {kVYExp, "-1.5", &Experiment::PVY, -2},
      // Reals as typed.
      {kKs, "0.3", &Experiment::Ks, 0.3},
      {kT0, "0.25", &Experiment::T0, 0.25},
      {kDt, "0.001", &Experiment::dt, 0.001},
      {kMF, "2.5", &Experiment::MF, 2.5},
      {kMFq, "40", &Experiment::MFq, 40},
      // Positions in diameters of ball 1, for ball 2 as well (D2 stays 1 m).
      {kX1D1, "-0.75", &Experiment::X1, -1.5, kD1, "2"},
      {kY1D1, "0.5", &Experiment::Y1, 1.5, kD1, "3"},
      {kX2D1, "0.5", &Experiment::X2, 1, kD1, "2"},
      {kY2D1, "-0.25", &Experiment::Y2, -1, kD1, "4"},
      // Intervals: integers, below one step taken as one.
      {kNGraph, "0.5", &Experiment::NGraph, 1},
      {kNPic, "-3", &Experiment::NPic, 1},
      {kNFile, "2.5", &Experiment::NFile, 2},
  };
  std::set<int> covered;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << FieldOf(c.field).name << " = " << c.text);
    covered.insert(c.field);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    if (c.otherText != nullptr) {
      w.SetText(c.other, c.otherText);
    }
    w.SetText(c.field, c.text);
    // The show-only pass: Start reads and scales but leaves the balls where the panel puts them
    // instead of moving them back by T0.
    e.fullStart = 0;
    StartExperiment(e, w);
    ASSERT_TRUE(w.messages.empty()) << w.messages.front();
    EXPECT_DOUBLE_EQ(Stored(e, c.stored), c.value);
  }
  EXPECT_EQ(covered, WithRole(kInput));
}

}  // namespace
}  // namespace zunk
