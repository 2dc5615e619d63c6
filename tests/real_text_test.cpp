// The real-number text of the readouts at the edges of its two forms.
#include <gtest/gtest.h>

#include <string>

#include "core/numtext.h"

namespace zunk {
namespace {

class RealTexts : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator('.'); }
};

// Written out plainly from 10^-5 up to below 10^15, with the exponent form beyond, always with the
// fewest digits that read back to the same value.
TEST_F(RealTexts, PlainBetweenTheBoundsExponentFormBeyond) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1e15, "1E+15"},
      {999999999999999.0, "999999999999999"},
      {1e14, "100000000000000"},
      {123456789012345.67, "123456789012345,67"},
      {100.25, "100,25"},
      {0.1, "0,1"},
      {1e-5, "0,00001"},
      {-2.5e-5, "-0,000025"},
      {9.99e-6, "9,99E-06"},
      {1.5e300, "1,5E+300"},
      {-1e-300, "-1E-300"},
      {5e-324, "5E-324"},
      {-0.0, "-0"},
  };
  SetDecimalSeparator(',');
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.value), c.text) << c.value;
  }
  SetDecimalSeparator('.');
  EXPECT_EQ(RealText(-2.5e-5), "-0.000025");
  EXPECT_EQ(RealText(9.99e-6), "9.99E-06");
}

}  // namespace
}  // namespace zunk
