#include "view/readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/checked.h"
#include "core/numtext.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// Keeps the numbers of the fields in the order they are written.
class RecordingWindow : public HeadlessWindow {
 public:
  void SetText(int n, std::string_view text) override {
    written.push_back(n);
    HeadlessWindow::SetText(n, text);
  }
  void SetNumber(int n, double x) override {
    written.push_back(n);
    HeadlessWindow::SetNumber(n, x);
  }
  void SetNumbers(std::span<const int> fields, std::span<const double> values) override {
    written.insert(written.end(), fields.begin(), fields.end());
    HeadlessWindow::SetNumbers(fields, values);
  }
  std::vector<int> written;
};

TEST(HeadlessWindow, TextsStartAsTheirNamesAndHaveNumbers1To65) {
  HeadlessWindow w;
  EXPECT_EQ(w.Text(kM10), "Text1");
  EXPECT_EQ(w.Text(kShownAngle12), "Text65");
  w.SetText(kShownBalance, "0,25");
  EXPECT_EQ(w.Text(kShownBalance), "0,25");
  EXPECT_THROW(w.Text(0), Failure);
  EXPECT_THROW(w.SetText(66, "x"), Failure);
}

TEST(HeadlessWindow, MessagesAreKeptAndQuestionsAnsweredInTurn) {
  HeadlessWindow w;
  std::vector<std::string> shown;
  w.onMessage = [&shown](std::string_view text) { shown.emplace_back(text); };
  w.answers = {kNo};
  w.Message("a");
  EXPECT_EQ(w.Ask("b"), kNo);
  EXPECT_EQ(w.Ask("c"), kYes);  // the default answer once the script runs out
  EXPECT_EQ(w.messages, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(shown, w.messages);
}

// A step with binary-exact values: Ev = (1·3·3 + 2·2·2)/2 = 8.5, no spin, so E = 8.5; the
// momentum (1·3, 2·(−2)) has the magnitude 5.
Experiment ReadoutStep() {
  Experiment e;
  e.m1 = 1;
  e.m2 = 2;
  e.VX1 = 3;
  e.V1 = 3;
  e.VY2 = -2;
  e.V2 = 2;
  e.E0 = 8;
  e.Tc = 0.0005;
  e.MFq = 100;
  e.Alfa = std::atan(1.0);
  return e;
}

TEST(Readouts, TheTwentyEightFieldsInTheirOrder) {
  Experiment e = ReadoutStep();
  RecordingWindow w;
  UpdateReadouts(e, w);
  const std::vector<int> order = {
      kShownVX1,     kShownFcj,    kShownVX2, kShownFs, kShownVY1, kShownFm,     kShownVY2,
      kShownFq,      kShownV1,     kShownEw,  kShownV2, kShownEv,  kShownW1,     kShownEs,
      kShownW2,      kShownEj,     kShownM1,  kShownEm, kShownM2,  kShownEq,     kShownKD,
      kShownBalance, kShownAngle1, kShownT,   kMFq,     kShownE,   kShownAngle2, kShownAngle12};
  EXPECT_EQ(w.written, order);
  EXPECT_EQ(e.Ev, 8.5);
  EXPECT_EQ(e.Ew, 0);
  EXPECT_EQ(e.KD, 5);
  const std::pair<Field, const char*> shown[] = {
      {kShownVX1, "3"}, {kShownVY2, "-2"},      {kShownM2, "2"},     {kShownEv, "8.5"},
      {kShownKD, "5"},  {kShownBalance, "0.5"}, {kShownAngle1, "0"}, {kShownT, "0.0005"},
      {kMFq, "100"},    {kShownE, "8.5"},       {kShownAngle2, "0"}, {kShownAngle12, "45"},
  };
  for (const auto& [n, text] : shown) {
    EXPECT_EQ(w.Text(n), text) << FieldOf(n).name;
  }
}

TEST(Readouts, VelocityAnglesAreFoldedIntoAQuadrant) {
  struct Case {
    double vx, vy, degrees;
  };
  // π taken as 3.14159 makes the degrees a little large; the cut to 0.001 hides it here.
  const Case cases[] = {
      {0, 5, 0},  // moving along Y shows 0, not 90
      {2, 2, 45}, {2, 1, 26.565}, {-2, 1, 26.565}, {-2, -2, 45}, {1, 0, 0}, {1e-3, 1e3, 90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    Experiment e = ReadoutStep();
    e.VX1 = c.vx;
    e.VY1 = c.vy;
    e.VX2 = c.vx;
    e.VY2 = c.vy;
    HeadlessWindow w;
    UpdateReadouts(e, w);
    EXPECT_EQ(e.Angle1, c.degrees);
    EXPECT_EQ(e.Angle2, c.degrees);
    EXPECT_EQ(w.Text(kShownAngle1), RealText(c.degrees));
    EXPECT_EQ(w.Text(kShownAngle2), RealText(c.degrees));
  }
}

TEST(Readouts, TheBalanceIsSummedFromTheLeft) {
  Experiment e = ReadoutStep();
  e.E0 = 6.5;  // E − E0 = 2
  e.Ej = 1;
  e.Es = 1e16;
  e.Em = -1e16;
  e.Eq = 1;
  HeadlessWindow w;
  UpdateReadouts(e, w);
  // 2 + 1 = 3; 3 + 10¹⁶ rounds to 10¹⁶ + 4; − 10¹⁶ gives 4; + 1 gives 5. Taking Em and Eq
  // before Ej and Es, as the label reads, would give 4.
  EXPECT_EQ(w.Text(kShownBalance), "5");
}

TEST(Readouts, TheCoulombScaleGoesBackIntoItsField) {
  Experiment e = ReadoutStep();
  HeadlessWindow w;
  w.SetText(kMFq, "1E2");
  e.MFq = ReadReal(w.Text(kMFq));
  UpdateReadouts(e, w);
  EXPECT_EQ(w.Text(kMFq), "100");
}

TEST(Readouts, ANonFiniteValueFailsWithTheFieldsBeforeItWritten) {
  Experiment e = ReadoutStep();
  e.Ej = 1e308;
  e.Es = 1e308;  // the balance overflows
  HeadlessWindow w;
  EXPECT_THROW(UpdateReadouts(e, w), Failure);
  EXPECT_EQ(w.Text(kShownEj), RealText(1e308));
  EXPECT_EQ(w.Text(kShownKD), "5");
  EXPECT_EQ(w.Text(kShownBalance), "Text58");
  EXPECT_EQ(w.Text(kShownAngle12), "Text65");

  Experiment heavy = ReadoutStep();
  heavy.m1 = 1e300;
  heavy.V1 = 1e10;  // Ev overflows before any field is written
  HeadlessWindow w2;
  EXPECT_THROW(UpdateReadouts(heavy, w2), Failure);
  EXPECT_EQ(w2.Text(kShownVX1), "Text31");
}

}  // namespace
}  // namespace zunk
