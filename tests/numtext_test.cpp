/*
 * Checks the conversion of numbers to and from text under a decimal separator that is global
 * state. Tests set the separator they need, then pass texts to the parsing functions or values to
 * the writing ones. Bad text gives an empty optional from ParseReal but a thrown Failure from
 * ReadReal and ReadInt16.
 */
#include "core/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/checked.h"

namespace zunk {
namespace {

class NumberTexts : public ::testing::Test {
 protected:
  // The separator outlives a test; left at ',' it would break later tests that parse a point
  // without setting it, such as ReadsALongNumber.
  void TearDown() override { SetDecimalSeparator('.'); }
};

struct ParseCase {
  char separator;
  const char* text;
  std::optional<double> value;
};

TEST_F(NumberTexts, ReadsOnlyNumbersOfTheLocale) {
  const ParseCase cases[] = {
      {',', "1,7E-18", 1.7e-18},
      {',', "1E+28", 1e28},
      {',', "-0,7071", -0.7071},
      {',', "0,3", 0.3},
      {',', "3,2", 3.2},
      {',', ",5", 0.5},
      {',', "5,", 5.0},
      {',', " 12 ", 12.0},
      {',', "+4", 4.0},
      {',', "1.5", std::nullopt},  // the other locale's separator
      {',', "1,5,5", std::nullopt},
      {'.', "1,5", std::nullopt},  // never 15
      {'.', "1.5", 1.5},
      {'.', "1e999", std::nullopt},
      {'.', "1e-400", 0.0},  // too small to represent is no failure
      {'.', "0.000001e-320", 0.0},
      {'.', "1000000e-5", 10.0},
      {'.', "1 000", std::nullopt},
      {'.', "", std::nullopt},
      {'.', "   ", std::nullopt},
      {'.', "-", std::nullopt},
      {'.', "+", std::nullopt},
      {'.', ".", std::nullopt},
      {'.', "e5", std::nullopt},
      {'.', "1e", std::nullopt},
      {'.', "1e+", std::nullopt},
      {'.', "abc", std::nullopt},
      {'.', "nan", std::nullopt},
      {'.', "inf", std::nullopt},
      {'.', "-inf", std::nullopt},
      {'.', "infinity", std::nullopt},
      {'.', "0x10", std::nullopt},
      {'.', "1e40000", std::nullopt},
      {'.', "--1", std::nullopt},
      {'.', "1 2", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SetDecimalSeparator(c.separator);
    const std::optional<double> got = ParseReal(c.text);
    SCOPED_TRACE(std::string("text '") + c.text + "' separator " + c.separator);
    // ASSERT_EQ leaves the test at a mismatch, so the dereferences below never meet an empty
    // optional. Values must then match the literal exactly, not approximately.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(*got, *c.value);
    }
  }
}

TEST_F(NumberTexts, ReadsALongNumber) {
  const std::string digits(300, '1');
  // 300 ones make about 1.11e299, still within a double, and the ratio gives a relative tolerance.
  // 400 nines come near 1e400 and must be refused; a 1 in the 299th decimal place must read as
  // 1e-299.
  EXPECT_NEAR(*ParseReal(digits) / 1.1111111111111111e299, 1.0, 1e-15);
  EXPECT_FALSE(ParseReal(std::string(400, '9')).has_value());
  EXPECT_EQ(*ParseReal("0." + std::string(298, '0') + "1"), 1e-299);
}

// The range is checked after rounding: "32767,4" becomes 32767 and passes, although the number as
// typed lies above the limit.
TEST_F(NumberTexts, IntegerReadRoundsHalvesToEvenAndChecksTheRange) {
  SetDecimalSeparator(',');
  EXPECT_EQ(ReadInt16("2,5"), 2);
  EXPECT_EQ(ReadInt16("3,5"), 4);
  EXPECT_EQ(ReadInt16("-19,4"), -19);
  EXPECT_EQ(ReadInt16("-2,5"), -2);
  EXPECT_EQ(ReadInt16("32767"), 32767);
  EXPECT_EQ(ReadInt16("-32768"), -32768);
  EXPECT_EQ(ReadInt16("32767,4"), 32767);
  EXPECT_THROW(ReadInt16("32767,5"), Failure);  // rounds to 32768
  EXPECT_THROW(ReadInt16("40000"), Failure);
  EXPECT_THROW(ReadInt16("-32769"), Failure);
  EXPECT_THROW(ReadInt16(""), Failure);
  EXPECT_THROW(ReadReal("x"), Failure);
}

TEST_F(NumberTexts, WritesTheShortestTextThatReadsBack) {
  SetDecimalSeparator(',');
  EXPECT_EQ(RealText(0.0005), "0,0005");
  EXPECT_EQ(RealText(3.2), "3,2");
  EXPECT_EQ(RealText(100), "100");
  EXPECT_EQ(RealText(1e28), "1E+28");
  EXPECT_EQ(RealText(0), "0");
  SetDecimalSeparator('.');
  EXPECT_EQ(RealText(-0.7071), "-0.7071");
  EXPECT_EQ(IntText(-19), "-19");
  // 1/3 has no finite decimal form and 5e-324 is the smallest positive double. Equality is exact,
  // so losing one needed digit fails here.
  for (double x : {1.0 / 3, 2.625, 0.34142, 1.7e-18, 6.67e-11, 299800000.0, -1e-300, 5e-324}) {
    for (char separator : {'.', ','}) {
      SetDecimalSeparator(separator);
      EXPECT_EQ(*ParseReal(RealText(x)), x) << RealText(x);
    }
  }
}

// Rounding comes before the choice of the shortest text: 9.9996 to four digits is 10.00, written
// "10". Asking for 17 digits of 1/3 yields 16, since those already read back as the same double.
TEST_F(NumberTexts, RoundsToSignificantDigits) {
  struct Case {
    double x;
    int digits;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {-0.70710678, 4, '.', "-0.7071"},
      {-0.70715, 4, ',', "-0,7071"},  // 0.70715 is stored a little below its half
      {1.23456, 4, ',', "1,235"},
      {0.000123456, 4, '.', "0.0001235"},
      {98765.4, 4, '.', "98770"},
      {9.9996, 4, '.', "10"},
      {2.5, 4, '.', "2.5"},
      {0, 4, '.', "0"},
      {1.7e-18, 4, ',', "1,7E-18"},
      {-3.14159e28, 4, '.', "-3.142E+28"},
      {1.0 / 3, 17, '.', "0.3333333333333333"},
  };
  for (const Case& c : cases) {
    SetDecimalSeparator(c.separator);
    EXPECT_EQ(RoundedText(c.x, c.digits), c.text) << c.x;
  }
}

// LC_ALL outranks LC_NUMERIC, which outranks LANG, and an empty value passes the choice on: with
// LC_ALL empty, LC_NUMERIC ru_RU beats LANG en_US and gives a comma.
TEST_F(NumberTexts, TakesTheSeparatorFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    char separator;
  };
  const Case cases[] = {
      {"", "", "ru_RU.UTF-8", ','},
      {"", "", "en_US.UTF-8", '.'},
      {"C", "", "ru_RU.UTF-8", '.'},
      {"", "ru_RU.UTF-8", "en_US.UTF-8", ','},
      {"en_GB.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", '.'},
      {"", "", "de_DE@euro", ','},
      {"", "", "", '.'},
  };
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    setenv("LC_NUMERIC", c.lcNumeric, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(DecimalSeparatorFromEnvironment(), c.separator)
        << c.lcAll << "|" << c.lcNumeric << "|" << c.lang;
  }
}

}  // namespace
}  // namespace zunk
