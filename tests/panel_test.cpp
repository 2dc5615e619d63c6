#include "setup/panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/numtext.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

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

  Experiment e;
  HeadlessWindow w;
};

TEST_F(Panel, LoadWritesTheDefaultExperimentInEitherLocale) {
  struct TextDefault {
    int field;
    const char* text;
  };
  const TextDefault texts[] = {
      {1, "1"},  {11, "1"},  {21, "0"},   {12, "0"},  {22, "-19"}, {3, "1"},   {13, "1"},
      {23, "0"}, {4, "400"}, {14, "400"}, {24, "0"},  {5, "0"},    {15, "0"},  {25, "0"},
      {6, "0"},  {7, "1"},   {17, "0"},   {27, "0"},  {8, "0"},    {18, "10"}, {28, "0"},
      {19, "0"}, {10, "0"},  {55, "1"},   {56, "10"}, {57, "10"},  {26, "15"}, {61, "100"},
  };
  struct RealDefault {
    int field;
    double value;
  };
  const RealDefault reals[] = {{2, 3.2}, {16, 0.1}, {9, -0.7071}, {20, -0.7071}, {54, 0.0005}};

  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    Experiment fresh;
    HeadlessWindow window;
    window.option1 = true;
    window.picture1.Line(0, 0, 200, 200, Rgb{250, 0, 0});
    window.picture2.Line(0, 0, 200, 200, Rgb{0, 0, 250});
    ASSERT_FALSE(Blank(window.picture1));
    ASSERT_FALSE(Blank(window.picture2));
    SetDecimalSeparator(separator);

    LoadForm(fresh, window);

    std::set<int> written;
    for (const TextDefault& d : texts) {
      EXPECT_EQ(window.Text(d.field), d.text) << "Text" << d.field;
      written.insert(d.field);
    }
    for (const RealDefault& d : reals) {
      // Read back in the same locale: a decimal comma where the locale has one.
      EXPECT_EQ(ParseReal(window.Text(d.field)), std::optional<double>(d.value))
          << "Text" << d.field << " = " << window.Text(d.field);
      written.insert(d.field);
    }
    for (int n = 1; n <= Window::kTextCount; ++n) {
      if (!written.contains(n)) {
        EXPECT_EQ(window.Text(n), "Text" + std::to_string(n));
      }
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
    EXPECT_EQ(fresh.G, 1e-12 * 66.7);  // the power of ten first, then the product
    EXPECT_DOUBLE_EQ(fresh.G, 6.67e-11);
    EXPECT_EQ(fresh.Vsv, 1e8 * 2.998);
    EXPECT_DOUBLE_EQ(fresh.Vsv, 2.998e8);
  }
}

struct IntegerCase {
  char separator;
  const char* text;
  std::optional<int> value;  // nothing: the read fails
};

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
    e.Pm = 99;
    w.SetText(21, c.text);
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
    for (const int exponent : {21, 22, 23, 24, 25, 27, 28}) {
      w.SetText(exponent, "5");
    }
    w.SetText(6, c.text);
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
    w.SetText(1, c.mantissa);
    w.SetText(21, c.exponent);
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

TEST_F(Panel, PositionsAreInDiametersOfBallOneForBothBalls) {
  Load(',');
  w.SetText(3, "2");
  w.SetText(23, "-2");
  w.SetText(13, "5");
  w.SetText(9, "-0,5");
  w.SetText(19, "1");
  w.SetText(20, "3");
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

TEST_F(Panel, IntervalsBelowOneStepBecomeOneAndKeepTheirText) {
  const MinimumCase cases[] = {{"0", 1}, {"-5", 1}, {"1", 1}, {"7", 7}, {"0,4", 1}};
  for (const MinimumCase& c : cases) {
    SCOPED_TRACE(c.text);
    Load(',');
    for (const int field : {55, 56, 57}) {
      w.SetText(field, c.text);
    }
    ReadRunSettings(e, w);
    EXPECT_EQ(e.NGraph, c.value);
    EXPECT_EQ(e.NPic, c.value);
    EXPECT_EQ(e.NFile, c.value);
    for (const int field : {55, 56, 57}) {
      EXPECT_EQ(w.Text(field), c.text);
    }
  }
}

TEST_F(Panel, StartRefusesAFieldThatIsNoNumber) {
  struct BadField {
    int field;
    const char* text;
  };
  const BadField cases[] = {{21, ""},  {28, ""},  {7, "abc"}, {16, "nan"}, {54, "inf"},
                            {19, "-"}, {56, "+"}, {11, "1k"}, {6, "0.3"},  {57, "40000"}};
  for (const BadField& c : cases) {
    SCOPED_TRACE("Text" + std::to_string(c.field) + " = \"" + c.text + "\"");
    Experiment fresh;
    HeadlessWindow window;
    SetDecimalSeparator(',');
    LoadForm(fresh, window);
    window.SetText(c.field, c.text);
    StartExperiment(fresh, window);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Введите правильно данные"});
    EXPECT_EQ(window.Text(c.field), c.text);
    EXPECT_FALSE(window.timerEnabled);
  }
}

// The fields of each group in the order of reading; a failed read keeps what came before it.
TEST_F(Panel, ValuesReadBeforeAFailureStayStored) {
  struct Case {
    int failingField;
    std::vector<Real Experiment::*> stored;
    std::vector<Real Experiment::*> kept;
  };
  const Case cases[] = {
      {4,
       {&Experiment::m10, &Experiment::q1, &Experiment::D1},
       {&Experiment::C1, &Experiment::Kj1, &Experiment::Ks, &Experiment::X1, &Experiment::T0,
        &Experiment::m20}},
      {55,
       {&Experiment::m10, &Experiment::Y1, &Experiment::T0, &Experiment::MF, &Experiment::dt},
       {&Experiment::m20, &Experiment::X2, &Experiment::V1}},
      {20,
       {&Experiment::T0, &Experiment::m20, &Experiment::VY2, &Experiment::X2},
       {&Experiment::Y2, &Experiment::V1, &Experiment::Xmax}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Text" + std::to_string(c.failingField));
    Experiment fresh;
    HeadlessWindow window;
    LoadForm(fresh, window);
    // Every value of the panel differs from the marker.
    window.SetText(10, "2");
    window.SetText(26, "3");
    for (const int field : {1, 11}) {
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
