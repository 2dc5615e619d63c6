// The five scales are read from their fields at every step: an edited text counts from the next
// step on, a text that is not a number fails every step that reads it, and the locale's decimal
// separator decides what a text says.
#include <gtest/gtest.h>

#include <string>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

// Recording stays off, so no record file is written.
const std::string kNoRecordFile = "/nonexistent/zunk.dat";

class ScaleFields : public ::testing::Test {
 protected:
  ScaleFields() {
    LoadForm(e_, w_);
    StartExperiment(e_, w_);
  }
  void TearDown() override { SetDecimalSeparator('.'); }

  // One step; true when it completed without a message.
  bool Step() {
    const size_t messages = w_.messages.size();
    const double t = e_.T;
    DoStep(e_, w_, kNoRecordFile);
    return w_.messages.size() == messages && e_.T > t;
  }

  Experiment e_;
  HeadlessWindow w_;
};

TEST_F(ScaleFields, AnEditedTextCountsFromTheNextStep) {
  ASSERT_TRUE(Step());
  const double kmx = e_.KMx;
  const std::string mx = w_.Text(kMx);
  w_.SetText(kMx, "2");
  w_.SetText(kMv, "4");
  ASSERT_TRUE(Step());
  EXPECT_EQ(e_.KMx, 0.5);
  EXPECT_EQ(e_.KMv, 0.25);
  w_.SetText(kMx, mx);
  ASSERT_TRUE(Step());
  EXPECT_EQ(e_.KMx, kmx);
  EXPECT_EQ(e_.KMv, 0.25);
}

TEST_F(ScaleFields, ATextThatIsNoNumberFailsAtEveryStep) {
  w_.SetText(kMF, "15");
  ASSERT_TRUE(Step());
  w_.SetText(kMF, "15x");
  EXPECT_FALSE(Step());
  EXPECT_FALSE(Step());
  EXPECT_EQ(w_.messages.size(), 2u);
  EXPECT_EQ(w_.messages.back(), kSolutionErrorMessage);
  w_.SetText(kMF, "15");
  EXPECT_TRUE(Step());
  EXPECT_EQ(e_.MF, 15.0);
}

TEST_F(ScaleFields, TheSeparatorOfTheLocaleDecides) {
  // Whole numbers read alike in both locales.
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kScale) != 0) {
      w_.SetText(f.number, "1");
    }
  }
  SetDecimalSeparator(',');
  w_.SetText(kMF, "1,5");
  ASSERT_TRUE(Step());
  EXPECT_EQ(e_.MF, 1.5);
  SetDecimalSeparator('.');
  EXPECT_FALSE(Step());
  SetDecimalSeparator(',');
  EXPECT_TRUE(Step());
  EXPECT_EQ(e_.MF, 1.5);
}

}  // namespace
}  // namespace zunk
