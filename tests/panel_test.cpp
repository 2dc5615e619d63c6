/*
 * Drives the setup panel through a headless window, from the default texts to the stored values
 * and the refusal of bad input. LoadForm fills the window, a test may overwrite single texts, and
 * then either the reading functions are called directly, where a bad field throws Failure, or
 * StartExperiment is run, which turns the failure into a message. Exponents are read before the
 * mantissas they scale, and ball 1 before ball 2, whose position is measured in the diameter of
 * ball 1.
 */
#include "setup/panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/numtext.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// Compares with the surface's own background colour, so a cleared picture counts as blank whatever
// that colour is. One differing pixel is enough to end the search.
bool Blank(const RasterSurface& s) {
  for (const Rgb& p : s.Pixels()) {
    if (p != s.Background()) {
      return false;
    }
  }
  return true;
}

class Panel : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator('.'); }

  // A freshly loaded window in the given locale.
  void Load(char separator) {
    SetDecimalSeparator(separator);
    LoadForm(e, w);
  }

  // GoogleTest builds a new fixture for each test, but the loops inside a test reuse this pair,
  // which is why they call Load again for every row to bring the default texts back.
  Experiment e;
  HeadlessWindow w;
};

TEST_F(Panel, LoadWritesTheDefaultExperimentInEitherLocale) {
  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    Experiment fresh;
    HeadlessWindow window;
    // The window is dirtied first, so that the checks after LoadForm prove a reset. The two
    // ASSERT_FALSE lines make sure the strokes really left pixels; otherwise the later blank
    // checks would pass without any clearing.
    window.option1 = true;
    window.picture1.Line(0, 0, 200, 200, Rgb{250, 0, 0});
    window.picture2.Line(0, 0, 200, 200, Rgb{0, 0, 250});
    ASSERT_FALSE(Blank(window.picture1));
    ASSERT_FALSE(Blank(window.picture2));
    SetDecimalSeparator(separator);

    LoadForm(fresh, window);

    for (const FieldInfo& f : kFields) {
      const std::string text = window.Text(f.number);
      if (!f.initial) {
        EXPECT_EQ(text, "Text" + std::to_string(f.number));
        continue;
      }
      // Whole defaults must appear as plain digits, so they are compared as text. Fractions go
      // through ParseReal instead, where an unreadable text gives an empty optional and fails the
      // comparison too.
      if (*f.initial == std::trunc(*f.initial)) {
        EXPECT_EQ(text, std::to_string(static_cast<long long>(*f.initial))) << f.name;
        continue;
      }
      // A fraction reads back in the same locale: a decimal comma where the locale has one.
      EXPECT_EQ(ParseReal(text), f.initial) << f.name << " = " << text;
      EXPECT_NE(text.find(separator), std::string::npos) << f.name << " = " << text;
    }
    EXPECT_FALSE(window.option1);
    EXPECT_FALSE(window.check1);
    EXPECT_FALSE(window.check2);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Blank(window.picture1));
    EXPECT_TRUE(Blank(window.picture2));
    EXPECT_EQ(fresh.interval, 1);
    EXPECT_EQ(fresh.fullStart, 1);
    // The exact comparison fixes the order of the multiplication, because another order may differ
    // in the last bit. The EXPECT_DOUBLE_EQ after it allows that small difference from the plain
    // literal.
    EXPECT_EQ(fresh.G, 1e-12 * 66.7);  // the power of ten first, then the product
    EXPECT_DOUBLE_EQ(fresh.G, 6.67e-11);
    EXPECT_EQ(fresh.Vsv, 1e8 * 2.998);
    EXPECT_DOUBLE_EQ(fresh.Vsv, 2.998e8);
  }
}

// The loaded panel as Start reads it: two 1 kg balls of 1 m, ball 1 with two elementary charges
// at 1 m/s along X, ball 2 uncharged at 10 m/s along Y, placed where they touch.
TEST_F(Panel, TheLoadedPanelReadsAsTheDefaultImpact) {
  Load(',');
  // The order matters: ReadBall1 multiplies by the powers that ReadExponents stored, and ReadBall2
  // needs D1 from ReadBall1 to turn its relative position into metres.
  ReadExponents(e, w);
  ReadBall1(e, w);
  ReadRunSettings(e, w);
  ReadBall2(e, w);
  EXPECT_EQ(e.m10, 1);
  EXPECT_EQ(e.m20, 1);
  EXPECT_EQ(e.D1, 1);
  EXPECT_EQ(e.D2, 1);
  EXPECT_DOUBLE_EQ(e.q1, 3.2e-19);
  EXPECT_EQ(e.q2, 0);
  EXPECT_EQ(e.C1, 400);
  EXPECT_EQ(e.C2, 400);
  EXPECT_EQ(e.Kj1, 0);
  EXPECT_EQ(e.Kj2, 0);
  EXPECT_EQ(e.Ks, 0);
  EXPECT_EQ(e.VX1, 1);
  EXPECT_EQ(e.VY1, 0);
  EXPECT_EQ(e.VX2, 0);
  EXPECT_EQ(e.VY2, 10);
  // (−0.7071, 0) and (0, −0.7071): 0.7071·√2 = 0.99999 apart, the contact distance (D1 + D2)/2.
  EXPECT_NEAR(std::hypot(e.X2 - e.X1, e.Y2 - e.Y1), 1, 2e-5);
  EXPECT_EQ(e.X2, 0);
  EXPECT_EQ(e.Y1, 0);
  EXPECT_EQ(e.T0, 0.1);
  EXPECT_EQ(e.dt, 0.0005);
  EXPECT_EQ(e.NGraph, 1);
  EXPECT_EQ(e.NPic, 10);
  EXPECT_EQ(e.NFile, 10);
  EXPECT_EQ(e.MF, 15);
  EXPECT_EQ(e.MFq, 100);
}

struct IntegerCase {
  char separator;
  const char* text;
  std::optional<int> value;  // nothing: the read fails
};

// Halves go to the even neighbour before the range check, so the two ends behave differently:
// "32767,5" becomes 32768 and fails, while "-32768,5" becomes -32768 and is accepted.
TEST_F(Panel, IntegerReadRoundsHalvesToEvenAndMustFitSixteenBits) {
  const IntegerCase cases[] = {
      {',', "2,5", 2},         {',', "3,5", 4},      {',', "-19,4", -19},
      {',', "-19", -19},       {',', "1E2", 100},    {',', "32767", 32767},
      {',', "32767,4", 32767}, {',', "32767,5", {}}, {',', "-32768,5", -32768},
      {',', "40000", {}},      {',', "2.5", {}},     {',', "", {}},
      {',', "x", {}},          {',', "nan", {}},     {',', "inf", {}},
      {',', "-", {}},          {'.', "2.5", 2},      {'.', "3.5", 4},
      {'.', "-19.4", -19},     {'.', "2,5", {}},     {'.', "40000", {}},
      {'.', "+", {}},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator) + " \"" + c.text + "\"");
    Load(c.separator);
    // A marker that no row expects. If it is still there after the throw, the failed read stored
    // nothing.
    e.Pm = 99;
    w.SetText(kMExp, c.text);
    if (c.value) {
      ReadExponents(e, w);
      EXPECT_EQ(e.Pm, *c.value);
    } else {
      EXPECT_THROW(ReadExponents(e, w), Failure);
      EXPECT_EQ(e.Pm, 99);
    }
  }
}

struct RealCase {
  char separator;
  const char* text;
  std::optional<double> value;
};

TEST_F(Panel, RealReadTakesTheLocaleSeparatorAndNoExponentField) {
  const RealCase cases[] = {
      {',', "0,3", 0.3},    {',', "1,7E-18", 1.7e-18},
      {',', "1E+28", 1e28}, {',', "-0,7071", -0.7071},
      {',', "0.3", {}},     {',', "", {}},
      {',', "abc", {}},     {',', "nan", {}},
      {',', "inf", {}},     {',', "-", {}},
      {',', "1E400", {}},   {'.', "0.3", 0.3},
      {'.', "0,3", {}},     {'.', "-inf", {}},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator) + " \"" + c.text + "\"");
    Load(c.separator);
    // Ks has no power of ten, so the exponents of the other rows must not touch it.
    for (const FieldInfo& f : kFields) {
      if (f.rule == ReadRule::kPower) {
        // Were one of these powers applied to Ks, "0,3" would come out as 30000.
        w.SetText(f.number, "5");
      }
    }
    w.SetText(kKs, c.text);
    ReadExponents(e, w);
    e.Ks = 99;
    if (c.value) {
      ReadBall1(e, w);
      EXPECT_EQ(e.Ks, *c.value);
    } else {
      EXPECT_THROW(ReadBall1(e, w), Failure);
      EXPECT_EQ(e.Ks, 99);
    }
  }
}

struct ScaledCase {
  const char* mantissa;
  const char* exponent;
  std::optional<double> value;
};

// The exponents here all fit sixteen bits, so ReadExponents accepts them and a failure shows up
// only in ReadBall1. "1E300" with "10" would be 1e310, above the largest double of about 1.8e308.
// A zero mantissa does not rescue "400", as the power is already infinite.
TEST_F(Panel, ScaledReadMustGiveAFiniteNumber) {
  const ScaledCase cases[] = {
      {"1,5", "2", 150},   {"3,2", "-19", 3.2e-19},
      {"1", "308", 1e308}, {"1", "-400", 0},  // too small to represent is no failure
      {"1E300", "10", {}}, {"0", "400", {}},  // the power itself leaves the range of a double
      {"-2", "309", {}},
  };
  for (const ScaledCase& c : cases) {
    SCOPED_TRACE(std::string(c.mantissa) + " * 10 ^ " + c.exponent);
    Load(',');
    w.SetText(kM10, c.mantissa);
    w.SetText(kMExp, c.exponent);
    ReadExponents(e, w);
    e.m10 = 99;
    if (c.value) {
      ReadBall1(e, w);
      EXPECT_DOUBLE_EQ(e.m10, *c.value);
    } else {
      EXPECT_THROW(ReadBall1(e, w), Failure);
      EXPECT_EQ(e.m10, 99);
    }
  }
}

// D1 is 2 · 10^-2 = 0.02 and D2, under the same exponent, 0.05. X2 must be 1 · 0.02 = 0.02 and Y2
// 3 · 0.02 = 0.06; scaling by ball 2's own diameter would give 0.05 and 0.15.
TEST_F(Panel, PositionsAreInDiametersOfBallOneForBothBalls) {
  Load(',');
  w.SetText(kD1, "2");
  w.SetText(kDExp, "-2");
  w.SetText(kD2, "5");
  w.SetText(kX1D1, "-0,5");
  w.SetText(kX2D1, "1");
  w.SetText(kY2D1, "3");
  ReadExponents(e, w);
  ReadBall1(e, w);
  ReadRunSettings(e, w);
  ReadBall2(e, w);
  EXPECT_DOUBLE_EQ(e.D1, 0.02);
  EXPECT_DOUBLE_EQ(e.D2, 0.05);
  EXPECT_DOUBLE_EQ(e.X1, -0.01);
  EXPECT_DOUBLE_EQ(e.X2, 0.02);
  EXPECT_DOUBLE_EQ(e.Y2, 0.06);
}

struct MinimumCase {
  const char* text;
  int value;
};

// The minimum applies after rounding: "0,4" becomes 0 and is then raised to 1. The raised value
// goes only into the Experiment and is not written back to the window.
TEST_F(Panel, IntervalsBelowOneStepBecomeOneAndKeepTheirText) {
  const MinimumCase cases[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"7", 7}, {"0,4", 1}};
  for (const MinimumCase& c : cases) {
    SCOPED_TRACE(c.text);
    Load(',');
    for (const Field field : {kNGraph, kNPic, kNFile}) {
      w.SetText(field, c.text);
    }
    ReadRunSettings(e, w);
    EXPECT_EQ(e.NGraph, c.value);
    EXPECT_EQ(e.NPic, c.value);
    EXPECT_EQ(e.NFile, c.value);
    for (const Field field : {kNGraph, kNPic, kNFile}) {
      EXPECT_EQ(w.Text(field), c.text);
    }
  }
}

// The message names the field by its label and says what it takes, in the user's form of numbers.
TEST_F(Panel, StartRefusesAFieldThatIsNoNumberAndSaysWhatItTakes) {
  // Reads "a whole number from -32768 to 32767". The other endings mean "a number, for example
  // 1,5", with the example in the current separator, and "too large a value".
  const std::string integer = "целое число от -32768 до 32767";
  const struct {
    char separator;
    Field field;
    const char* text;
    std::string second;  // the message's second line
  } cases[] = {
      {',', kMExp, "", "* 10 ^ (m_exp): " + integer},
      {',', kVYExp, "", "* 10 ^ (VY_exp): " + integer},
      {',', kVX1, "abc", "VX1: число, например 1,5"},
      {',', kT0, "nan", "T0, с: число, например 1,5"},
      {',', kDt, "inf", "шаг, с: число, например 1,5"},
      {',', kX2D1, "-", "X2/D1: число, например 1,5"},
      {',', kNPic, "+", "Рисунок: " + integer},
      {',', kM20, "1k", "m20: число, например 1,5"},
      {',', kKs, "0.3", "Ks: число, например 1,5"},
      {',', kNFile, "40000", "Файл: " + integer},
      {'.', kQ2, "0,5", "q2: число, например 1.5"},
      {'.', kMF, "", "MF, н/см: число, например 1.5"},
      {'.', kNGraph, "-32769", "График: " + integer},
      // A number that its power of ten or D1 carries beyond the doubles.
      {'.', kMExp, "400", "m10 · 10 ^ 400: слишком большое значение"},
      {'.', kD1, "1e300", "X1/D1 · D1: слишком большое значение"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(FieldOf(c.field).name) + " = \"" + c.text + "\"");
    Experiment fresh;
    HeadlessWindow window;
    SetDecimalSeparator(c.separator);
    LoadForm(fresh, window);
    window.SetText(c.field, c.text);
    // A large D1 is a valid number by itself; only a product with it can overflow. A position of
    // 1e10 diameters gives 1e10 · 1e300 = 1e310, so the message names X1/D1 rather than D1.
    if (c.field == kD1) {
      window.SetText(kX1D1, "1e10");
    }
    StartExperiment(fresh, window);
    // Comparing the whole list also proves that a single message appears. The typed text stays in
    // the field and the timer stays off, so a refused start does not set the run going.
    EXPECT_EQ(window.messages, std::vector<std::string>{"Введите правильно данные\r\n" + c.second});
    EXPECT_EQ(window.Text(c.field), c.text);
    EXPECT_FALSE(window.timerEnabled);
  }
}

// The fields of each group in the order of reading; a failed read keeps what came before it.
TEST_F(Panel, ValuesReadBeforeAFailureStayStored) {
  struct Case {
    Field failingField;
    // Pointers to members let each row list its own fields, applied to the new Experiment of that
    // row.
    std::vector<Real Experiment::*> stored;
    std::vector<Real Experiment::*> kept;
  };
  const Case cases[] = {
      {kC1,
       {&Experiment::m10, &Experiment::q1, &Experiment::D1},
       {&Experiment::C1, &Experiment::Kj1, &Experiment::Ks, &Experiment::X1, &Experiment::T0,
        &Experiment::m20}},
      {kNGraph,
       {&Experiment::m10, &Experiment::Y1, &Experiment::T0, &Experiment::MF, &Experiment::dt},
       {&Experiment::m20, &Experiment::X2, &Experiment::V1}},
      {kY2D1,
       {&Experiment::T0, &Experiment::m20, &Experiment::VY2, &Experiment::X2},
       {&Experiment::Y2, &Experiment::V1, &Experiment::Xmax}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldOf(c.failingField).name);
    Experiment fresh;
    HeadlessWindow window;
    LoadForm(fresh, window);
    // Every value of the panel differs from the marker.
    window.SetText(kY1D1, "2");
    window.SetText(kMF, "3");
    for (const Field field : {kM10, kM20}) {
      window.SetText(field, "4");
    }
    window.SetText(c.failingField, "x");
    for (const auto field : c.stored) {
      fresh.*field = 77;
    }
    for (const auto field : c.kept) {
      fresh.*field = 77;
    }
    StartExperiment(fresh, window);
    EXPECT_EQ(window.messages.size(), 1u);
    for (const auto field : c.stored) {
      EXPECT_NE(fresh.*field, 77);
    }
    for (const auto field : c.kept) {
      EXPECT_EQ(fresh.*field, 77);
    }
  }
}

}  // namespace
}  // namespace zunk
