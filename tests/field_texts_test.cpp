// The fields' texts: a number handed over reads as RealText wrote it at that moment, whenever and
// on whichever thread it is read, and a field tells when its text may have changed.
#include "core/field_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>

#include "core/numtext.h"

namespace zunk {
namespace {

class Fields : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator('.'); }
  FieldTexts texts;
};

// The separator is the one of the moment the number was set, not of the moment it is read: a
// decimal comma set here reads as such on a thread of its own, which has a point.
TEST_F(Fields, ANumberReadsAsItWouldHaveBeenWrittenWhenSet) {
  SetDecimalSeparator(',');
  texts.SetNumber(31, 0.0005);
  texts.SetNumber(32, -2.5e-18);
  texts.SetNumber(33, 1e15);
  SetDecimalSeparator('.');
  EXPECT_EQ(texts.Get(31), "0,0005");
  std::string elsewhere;
  std::thread([&] { elsewhere = texts.Get(32) + " " + texts.Get(33); }).join();
  EXPECT_EQ(elsewhere, "-2,5E-18 1E+15");
  texts.SetNumber(31, 0.0005);
  EXPECT_EQ(texts.Get(31), "0.0005");
  // Many numbers at once take the separator read once for all of them.
  EXPECT_TRUE(texts.SetNumber(31, 0.0005, ','));
  EXPECT_EQ(texts.Get(31), "0,0005");
}

TEST_F(Fields, TextsAndNumbersReplaceEachOther) {
  texts.Set(1, "Text1");
  texts.SetNumber(1, 12.5);
  EXPECT_EQ(texts.Get(1), "12.5");
  texts.Set(1, "abc");
  EXPECT_EQ(texts.Get(1), "abc");
  texts.SetNumber(1, 12.5);
  EXPECT_EQ(texts.Get(1), "12.5");
}

// A field says when its text stays: the same text set again, the same double (bit for bit, so that
// 0 and -0, which read "0" and "-0", differ) with the same separator. Its version changes exactly
// where it says its text may have changed, and no other field's does.
TEST_F(Fields, AFieldTellsWhenItsTextMayHaveChanged) {
  const std::uint64_t other = texts.Version(3);
  std::uint64_t version = texts.Version(2);
  const auto expect = [&](bool said, bool changed, int line) {
    EXPECT_EQ(said, changed) << "line " << line;
    EXPECT_EQ(texts.Version(2) != version, changed) << "line " << line;
    version = texts.Version(2);
  };
  expect(texts.Set(2, "1,5"), true, __LINE__);
  expect(texts.Set(2, "1,5"), false, __LINE__);
  expect(texts.SetNumber(2, 0.0), true, __LINE__);
  expect(texts.SetNumber(2, 0.0), false, __LINE__);
  EXPECT_EQ(texts.Get(2), "0");
  expect(texts.SetNumber(2, 0.0), false, __LINE__);
  expect(texts.SetNumber(2, -0.0), true, __LINE__);
  EXPECT_EQ(texts.Get(2), "-0");
  SetDecimalSeparator(',');
  expect(texts.SetNumber(2, -0.0), true, __LINE__);
  expect(texts.SetNumber(2, 0.25), true, __LINE__);
  EXPECT_EQ(texts.Get(2), "0,25");
  expect(texts.Set(2, "x"), true, __LINE__);
  expect(texts.SetNumber(2, 0.25), true, __LINE__);
  expect(texts.Set(2, "0,25"), false, __LINE__);
  EXPECT_EQ(texts.Version(3), other);
  EXPECT_NE(version, 0u);
}

// A run keeps the version of each scale it read, and may go on in another window (a copy of its
// window, one on another thread): a version seen anywhere in the process is never given to
// another text, also past the first block of versions a window takes.
TEST_F(Fields, NoTwoTextsOfTheProcessShareAVersion) {
  std::set<std::uint64_t> given;
  const auto fresh = [&](const FieldTexts& t, int n) {
    EXPECT_TRUE(given.insert(t.Version(n)).second) << "field " << n << " '" << t.Get(n) << "'";
  };
  texts.Set(1, "a");
  fresh(texts, 1);
  FieldTexts copy = texts;
  EXPECT_EQ(copy.Version(1), texts.Version(1));
  EXPECT_EQ(copy.Get(1), "a");
  FieldTexts elsewhere;
  for (int k = 0; k < 70'000; ++k) {
    texts.SetNumber(2, k);
    fresh(texts, 2);
    copy.SetNumber(2, -k - 1);
    fresh(copy, 2);
    if (k % 1000 == 0) {
      std::thread([&] { elsewhere.Set(3, std::to_string(k)); }).join();
      fresh(elsewhere, 3);
    }
  }
}

}  // namespace
}  // namespace zunk
