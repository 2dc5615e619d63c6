// Bad texts typed into every input field, in both locales: each reads by the read rules or is
// refused with the input-error message; in a scale field during a run it stops the run with the
// step's own message, and the run goes on once the text is fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/dostep.h"
#include "core/experiment.h"
#include "core/numtext.h"
#include "setup/panel.h"
#include "setup/scales.h"
#include "setup/start.h"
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

enum class Read { kExponent, kScaled, kReal, kPosition, kInterval };

struct Field {
  int text;
  Read read;
  int power;  // the default exponent of a scaled field's row
  double (*stored)(const Experiment&);
};

// Every field that Start reads, in the order of its read groups.
const Field kFields[] = {
    {21, Read::kExponent, 0, [](const Experiment& e) -> double { return e.Pm; }},
    {22, Read::kExponent, 0, [](const Experiment& e) -> double { return e.Pq; }},
    {23, Read::kExponent, 0, [](const Experiment& e) -> double { return e.PD; }},
    {24, Read::kExponent, 0, [](const Experiment& e) -> double { return e.PC; }},
    {25, Read::kExponent, 0, [](const Experiment& e) -> double { return e.PKj; }},
    {27, Read::kExponent, 0, [](const Experiment& e) -> double { return e.PVX; }},
    {28, Read::kExponent, 0, [](const Experiment& e) -> double { return e.PVY; }},
    {1, Read::kScaled, 0, [](const Experiment& e) -> double { return e.m10; }},
    {2, Read::kScaled, -19, [](const Experiment& e) -> double { return e.q1; }},
    {3, Read::kScaled, 0, [](const Experiment& e) -> double { return e.D1; }},
    {4, Read::kScaled, 0, [](const Experiment& e) -> double { return e.C1; }},
    {5, Read::kScaled, 0, [](const Experiment& e) -> double { return e.Kj1; }},
    {6, Read::kReal, 0, [](const Experiment& e) -> double { return e.Ks; }},
    {7, Read::kScaled, 0, [](const Experiment& e) -> double { return e.VX1; }},
    {8, Read::kScaled, 0, [](const Experiment& e) -> double { return e.VY1; }},
    {9, Read::kPosition, 0, [](const Experiment& e) -> double { return e.X1; }},
    {10, Read::kPosition, 0, [](const Experiment& e) -> double { return e.Y1; }},
    {16, Read::kReal, 0, [](const Experiment& e) -> double { return e.T0; }},
    {26, Read::kReal, 0, [](const Experiment& e) -> double { return e.MF; }},
    {61, Read::kReal, 0, [](const Experiment& e) -> double { return e.MFq; }},
    {54, Read::kReal, 0, [](const Experiment& e) -> double { return e.dt; }},
    {55, Read::kInterval, 0, [](const Experiment& e) -> double { return e.NGraph; }},
    {56, Read::kInterval, 0, [](const Experiment& e) -> double { return e.NPic; }},
    {57, Read::kInterval, 0, [](const Experiment& e) -> double { return e.NFile; }},
    {11, Read::kScaled, 0, [](const Experiment& e) -> double { return e.m20; }},
    {12, Read::kScaled, -19, [](const Experiment& e) -> double { return e.q2; }},
    {13, Read::kScaled, 0, [](const Experiment& e) -> double { return e.D2; }},
    {14, Read::kScaled, 0, [](const Experiment& e) -> double { return e.C2; }},
    {15, Read::kScaled, 0, [](const Experiment& e) -> double { return e.Kj2; }},
    {17, Read::kScaled, 0, [](const Experiment& e) -> double { return e.VX2; }},
    {18, Read::kScaled, 0, [](const Experiment& e) -> double { return e.VY2; }},
    {19, Read::kPosition, 0, [](const Experiment& e) -> double { return e.X2; }},
    {20, Read::kPosition, 0, [](const Experiment& e) -> double { return e.Y2; }},
};

// The value a field stores from a text, or nothing when the read fails.
std::optional<double> Expected(const Field& f, const BadText& t) {
  switch (f.read) {
    case Read::kExponent:
      return t.integer;
    case Read::kInterval:
      if (!t.integer) {
        return std::nullopt;
      }
      return *t.integer < 1 ? 1 : *t.integer;  // an interval is at least one step
    case Read::kScaled:
      if (!t.real) {
        return std::nullopt;
      }
      return *t.real * std::pow(10.0, f.power);
    case Read::kReal:
    case Read::kPosition:  // in diameters of ball 1, which is 1 m on the default panel
      return t.real;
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
  for (const Field& f : kFields) {
    for (const BadText& t : BadTexts()) {
      const std::string text = InLocale(t.pattern, separator);
      SCOPED_TRACE(testing::Message() << "Text" << f.text << " = '" << text.substr(0, 24) << "'");
      const std::optional<double> want = Expected(f, t);

      Experiment e, started;
      HeadlessWindow w;
      LoadForm(started, w);
      LoadForm(e, w);
      ReadPanel(e, w);
      const double before = f.stored(e);
      w.SetText(f.text, text);
      if (want) {
        ASSERT_NO_THROW(ReadPanel(e, w));
        EXPECT_EQ(f.stored(e), *want);
      } else {
        EXPECT_THROW(ReadPanel(e, w), Failure);
        EXPECT_EQ(f.stored(e), before);  // a failed read stores nothing
      }

      // The reads wrote nothing into the window: it is the loaded one with the bad text.
      StartExperiment(started, w);
      if (!want) {
        EXPECT_EQ(w.messages, std::vector<std::string>{kInputErrorMessage});
        EXPECT_FALSE(w.timerEnabled);
        EXPECT_EQ(w.Text(f.text), text);
        EXPECT_EQ(started.fullStart, 1);
      } else if (w.messages.empty()) {
        EXPECT_TRUE(w.timerEnabled);
      } else {
        // A value that reads may still be one that the experiment cannot take.
        ASSERT_EQ(w.messages.size(), 1u);
        EXPECT_TRUE(w.messages[0] == kInputErrorMessage || w.messages[0] == kBufferOverflowMessage)
            << w.messages[0];
        EXPECT_FALSE(w.timerEnabled);
      }
    }
  }
}

struct ScaleField {
  int text;
  bool inverse;  // the record keeps 1/value
  double (*stored)(const Experiment&);
};

const ScaleField kScaleFields[] = {
    {29, true, [](const Experiment& e) -> double { return e.KMx; }},
    {26, false, [](const Experiment& e) -> double { return e.MF; }},
    {61, false, [](const Experiment& e) -> double { return e.MFq; }},
    {51, false, [](const Experiment& e) -> double { return e.Mt; }},
    {30, true, [](const Experiment& e) -> double { return e.KMv; }},
};

// The message of the second step of the default run when a scale reads as `value`. That step
// plots a graph point and draws no picture; ball 1 is about 0.8 m from the origin at 1 m/s, the
// gravity pulls with about 1e-11 N, there is no Coulomb force, and T/Mt is 0.0005/Mt.
const char* SecondStepMessage(const ScaleField& f, double value) {
  if (value == 0) {
    // 1/0 is no number; a graph ordinate or abscissa divided by 0 cannot be drawn.
    return f.inverse ? kSolutionErrorMessage : kIncompatibilityMessage;
  }
  if (std::fabs(value) < 1e-290) {
    // Every ordinate on that scale lies beyond single precision, except 0/MFq.
    return f.text == 61 ? nullptr : kIncompatibilityMessage;
  }
  return nullptr;
}

TEST_P(BadInput, ScaleFieldDuringARunStopsWithTheStepsMessageAndTheRunGoesOn) {
  const std::string recordFile = "/nonexistent/zunk.dat";  // Check2 stays clear: never written
  for (const ScaleField& f : kScaleFields) {
    for (const BadText& t : BadTexts()) {
      const std::string text = InLocale(t.pattern, GetParam());
      SCOPED_TRACE(testing::Message() << "Text" << f.text << " = '" << text.substr(0, 24) << "'");
      Experiment e;
      HeadlessWindow w;
      LoadForm(e, w);
      StartExperiment(e, w);
      DoStep(e, w, recordFile);
      ASSERT_TRUE(w.messages.empty());
      ASSERT_TRUE(w.timerEnabled);
      const std::string typed = w.Text(f.text);
      const double T = e.T;
      const double X1 = e.y[1];

      w.SetText(f.text, text);
      DoStep(e, w, recordFile);
      const char* message = t.real ? SecondStepMessage(f, *t.real) : kSolutionErrorMessage;
      if (message != nullptr) {
        EXPECT_EQ(w.messages, std::vector<std::string>{message});
        EXPECT_FALSE(w.timerEnabled);
        EXPECT_EQ(e.T, T);  // the step did not complete
        if (message == kSolutionErrorMessage) {
          EXPECT_EQ(e.y[1], X1);  // refused before the state moved
        }
      } else {
        EXPECT_TRUE(w.messages.empty());
        EXPECT_TRUE(w.timerEnabled);
        EXPECT_EQ(f.stored(e), f.inverse ? 1 / *t.real : *t.real);
        EXPECT_EQ(e.T, T + e.dt);
      }

      // Fixed and continued, the run goes on.
      const size_t shown = w.messages.size();
      const double stopped = e.T;
      w.SetText(f.text, typed);
      w.EnableTimer(true);
      DoStep(e, w, recordFile);
      EXPECT_EQ(w.messages.size(), shown);
      EXPECT_TRUE(w.timerEnabled);
      EXPECT_EQ(e.T, stopped + e.dt);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLocales, BadInput, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& p) {
                           return std::string(p.param == ',' ? "DecimalComma" : "DecimalPoint");
                         });

}  // namespace
}  // namespace zunk
