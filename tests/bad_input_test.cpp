// Bad texts typed into every input field, in both locales: each reads by the read rules or is
// refused with the input-error message; in a scale field during a run it stops the run with the
// step's own message, and the run goes on once the text is fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/checked.h"
#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/scales.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// A text as typed: '#' stands for the decimal separator of the locale, '~' for the other one, so
// that one row says the same in both locales.
struct BadText {
  std::string pattern;
  std::optional<double> real;  // the real read, nothing when it fails
  std::optional<int> integer;  // the integer read
};

std::string InLocale(const std::string& pattern, char separator) {
  const char other = separator == ',' ? '.' : ',';
  std::string text = pattern;
  for (char& c : text) {
    if (c == '#') {
      c = separator;
    } else if (c == '~') {
      c = other;
    }
  }
  return text;
}

const std::string kOnes(300, '1');                              // a 300-digit number
const std::string kTiny = "0#" + std::string(297, '0') + "1";   // 300 characters: 1e-298
const double kOnesValue = std::strtod(kOnes.c_str(), nullptr);  // rounded by the C library

std::vector<BadText> BadTexts() {
  return {
      {"", {}, {}},
      {"   ", {}, {}},
      {"abc", {}, {}},
      {"12x", {}, {}},
      {"nan", {}, {}},
      {"NaN", {}, {}},
      {"inf", {}, {}},
      {"-inf", {}, {}},
      {"Infinity", {}, {}},
      {"1e999", {}, {}},  // beyond the range of a double
      {"-1E999", {}, {}},
      {"1e40000", {}, {}},
      {"1e-400", 0.0, 0},  // too small to represent is no failure
      {"-", {}, {}},
      {"+", {}, {}},
      {"#", {}, {}},
      {"1#2#3", {}, {}},       // two decimal separators
      {"1~5", {}, {}},         // the other locale's separator
      {"1~000", {}, {}},       // the group separator of a decimal-point locale
      {"1 000", {}, {}},       // a blank between digits
      {"1\u00a0000", {}, {}},  // the group separator of ru_RU, a no-break space
      {"0x10", {}, {}},
      {"1e", {}, {}},
      {kOnes, kOnesValue, {}},  // a double, far outside 16 bits
      {kTiny, 1e-298, 0},
      {"40000", 40000.0, {}},
      {"-19#4", -19.4, -19},
      {"2#5", 2.5, 2},  // halves go to the even neighbour
  };
}

using Member = std::variant<Real Experiment::*, Int16 Experiment::*>;

double Stored(const Experiment& e, const Member& m) {
  return std::visit([&e](auto p) -> double { return e.*p; }, m);
}

// Where Start stores each input; the table says how it reads.
const std::map<Field, Member> kStoredIn = {
    {kMExp, &Experiment::Pm},       {kQExp, &Experiment::Pq},   {kDExp, &Experiment::PD},
    {kCExp, &Experiment::PC},       {kKjExp, &Experiment::PKj}, {kVXExp, &Experiment::PVX},
    {kVYExp, &Experiment::PVY},     {kM10, &Experiment::m10},   {kQ1, &Experiment::q1},
    {kD1, &Experiment::D1},         {kC1, &Experiment::C1},     {kKj1, &Experiment::Kj1},
    {kKs, &Experiment::Ks},         {kVX1, &Experiment::VX1},   {kVY1, &Experiment::VY1},
    {kX1D1, &Experiment::X1},       {kY1D1, &Experiment::Y1},   {kT0, &Experiment::T0},
    {kMF, &Experiment::MF},         {kMFq, &Experiment::MFq},   {kDt, &Experiment::dt},
    {kNGraph, &Experiment::NGraph}, {kNPic, &Experiment::NPic}, {kNFile, &Experiment::NFile},
    {kM20, &Experiment::m20},       {kQ2, &Experiment::q2},     {kD2, &Experiment::D2},
    {kC2, &Experiment::C2},         {kKj2, &Experiment::Kj2},   {kVX2, &Experiment::VX2},
    {kVY2, &Experiment::VY2},       {kX2D1, &Experiment::X2},   {kY2D1, &Experiment::Y2},
};

// The value an input stores from a text, or nothing when the read fails; `loaded` is the record
// as read from the loaded panel, which gives the powers of ten of the rows and D1.
std::optional<double> Expected(const FieldInfo& f, const Experiment& loaded, const BadText& t) {
  switch (f.rule) {
    case ReadRule::kPower:
      return t.integer;
    case ReadRule::kInterval:
      if (!t.integer) {
        return std::nullopt;
      }
      return *t.integer < 1 ? 1 : *t.integer;  // an interval is at least one step
    case ReadRule::kMantissa:
      if (!t.real) {
        return std::nullopt;
      }
      return *t.real * std::pow(10.0, static_cast<double>(loaded.*f.power));
    case ReadRule::kPosition:
      if (!t.real) {
        return std::nullopt;
      }
      return *t.real * loaded.D1;
    case ReadRule::kReal:
      return t.real;
    case ReadRule::kNone:
      break;
  }
  return std::nullopt;
}

void ReadPanel(Experiment& e, const Window& w) {
  ReadExponents(e, w);
  ReadBall1(e, w);
  ReadRunSettings(e, w);
  ReadBall2(e, w);
}

// Each locale in a test of its own.
class BadInput : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { SetDecimalSeparator(GetParam()); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_P(BadInput, EveryPanelFieldReadsByTheRulesOrStartRefusesIt) {
  const char separator = GetParam();
  size_t inputs = 0;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) == 0) {
      continue;
    }
    ++inputs;
    ASSERT_TRUE(kStoredIn.contains(f.number)) << f.name;
    const Member& member = kStoredIn.at(f.number);
    for (const BadText& t : BadTexts()) {
      const std::string text = InLocale(t.pattern, separator);
      SCOPED_TRACE(testing::Message() << f.name << " = '" << text.substr(0, 24) << "'");

      Experiment e, started;
      HeadlessWindow w;
      LoadForm(started, w);
      LoadForm(e, w);
      ReadPanel(e, w);
      const std::optional<double> want = Expected(f, e, t);
      const double before = Stored(e, member);
      w.SetText(f.number, text);
      if (want) {
        ASSERT_NO_THROW(ReadPanel(e, w));
        EXPECT_EQ(Stored(e, member), *want);
      } else {
        EXPECT_THROW(ReadPanel(e, w), Failure);
        EXPECT_EQ(Stored(e, member), before);  // a failed read stores nothing
      }

      // The reads wrote nothing into the window: it is the loaded one with the bad text.
      StartExperiment(started, w);
      if (!want) {
        ASSERT_EQ(w.messages.size(), 1u);
        EXPECT_TRUE(w.messages[0].starts_with(std::string(kInputErrorMessage) + "\r\n"));
        EXPECT_FALSE(w.timerEnabled);
        EXPECT_EQ(w.Text(f.number), text);
        EXPECT_EQ(started.fullStart, 1);
      } else if (w.messages.empty()) {
        EXPECT_TRUE(w.timerEnabled);
      } else {
        // A value that reads may still be one that the experiment cannot take.
        ASSERT_EQ(w.messages.size(), 1u);
        EXPECT_TRUE(w.messages[0].starts_with(kInputErrorMessage) ||
                    w.messages[0] == kBufferOverflowMessage)
            << w.messages[0];
        EXPECT_FALSE(w.timerEnabled);
      }
    }
  }
  EXPECT_EQ(inputs, kStoredIn.size());  // no record member for a field Start does not read
}

// Where the step stores each scale it reads.
struct ScaleMember {
  Real Experiment::*stored;
  bool inverse;  // the record keeps 1/value
};

const std::map<Field, ScaleMember> kScaleStoredIn = {
    {kMx, {&Experiment::KMx, true}},   {kMF, {&Experiment::MF, false}},
    {kMFq, {&Experiment::MFq, false}}, {kMt, {&Experiment::Mt, false}},
    {kMv, {&Experiment::KMv, true}},
};

// The message of the second step of the default run when a scale reads as `value`. That step
// plots a graph point and draws no picture; ball 1 is about 0.8 m from the origin at 1 m/s, the
// gravity pulls with about 1e-11 N, there is no Coulomb force, and T/Mt is 0.0005/Mt.
const char* SecondStepMessage(Field field, double value) {
  if (value == 0) {
    // 1/0 is no number; a graph ordinate or abscissa divided by 0 cannot be drawn.
    return kScaleStoredIn.at(field).inverse ? kSolutionErrorMessage : kIncompatibilityMessage;
  }
  if (std::fabs(value) < 1e-290) {
    // Every ordinate on that scale lies beyond single precision, except 0/MFq.
    return field == kMFq ? nullptr : kIncompatibilityMessage;
  }
  return nullptr;
}

TEST_P(BadInput, ScaleFieldDuringARunStopsWithTheStepsMessageAndTheRunGoesOn) {
  const std::string recordFile = "/nonexistent/zunk.dat";  // Check2 stays clear: never written
  size_t scales = 0;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kScale) == 0) {
      continue;
    }
    ++scales;
    ASSERT_TRUE(kScaleStoredIn.contains(f.number)) << f.name;
    const ScaleMember& member = kScaleStoredIn.at(f.number);
    for (const BadText& t : BadTexts()) {
      const std::string text = InLocale(t.pattern, GetParam());
      SCOPED_TRACE(testing::Message() << f.name << " = '" << text.substr(0, 24) << "'");
      Experiment e;
      HeadlessWindow w;
      LoadForm(e, w);
      StartExperiment(e, w);
      DoStep(e, w, recordFile);
      ASSERT_TRUE(w.messages.empty());
      ASSERT_TRUE(w.timerEnabled);
      const std::string typed = w.Text(f.number);
      const double T = e.T;
      const double X1 = e.y[sv::kX1];

      w.SetText(f.number, text);
      DoStep(e, w, recordFile);
      const char* message = t.real ? SecondStepMessage(f.number, *t.real) : kSolutionErrorMessage;
      if (message != nullptr) {
        EXPECT_EQ(w.messages, std::vector<std::string>{message});
        EXPECT_FALSE(w.timerEnabled);
        EXPECT_EQ(e.T, T);  // the step did not complete
        if (message == kSolutionErrorMessage) {
          EXPECT_EQ(e.y[sv::kX1], X1);  // refused before the state moved
        }
      } else {
        EXPECT_TRUE(w.messages.empty());
        EXPECT_TRUE(w.timerEnabled);
        EXPECT_EQ(e.*member.stored, member.inverse ? 1 / *t.real : *t.real);
        EXPECT_EQ(e.T, T + e.dt);
      }

      // Fixed and continued, the run goes on.
      const size_t shown = w.messages.size();
      const double stopped = e.T;
      w.SetText(f.number, typed);
      w.EnableTimer(true);
      DoStep(e, w, recordFile);
      EXPECT_EQ(w.messages.size(), shown);
      EXPECT_TRUE(w.timerEnabled);
      EXPECT_EQ(e.T, stopped + e.dt);
    }
  }
  EXPECT_EQ(scales, kScaleStoredIn.size());
}

INSTANTIATE_TEST_SUITE_P(BothLocales, BadInput, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& p) {
                           return std::string(p.param == ',' ? "DecimalComma" : "DecimalPoint");
                         });

}  // namespace
}  // namespace zunk
