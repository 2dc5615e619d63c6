// Parameter files: the panel by name in a text that reads the same in every locale, loaded all or
// nothing, saved whole; the window's Open and Save through the window interface.
#include "setup/parameters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/numtext.h"
#include "setup/panel.h"
#include "tests/text_files.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int k = 0; k < times; ++k) {
    all += text;
  }
  return all;
}

// A snapshot for before-and-after comparison; fields are numbered from 1, so field n is at index n
// - 1.
std::vector<std::string> Texts(const Window& w) {
  std::vector<std::string> texts;
  for (int n = 1; n <= Window::kTextCount; ++n) {
    texts.push_back(w.Text(n));
  }
  return texts;
}

// Each test works in a new directory of its own, with the default panel already loaded in w_.
class Parameters : public ::testing::Test {
 protected:
  Parameters() {
    // mkdtemp replaces the six X characters in place, so the name has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/zunk-parameters-XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    LoadForm(e_, w_);
  }
  ~Parameters() override {
    SetDecimalSeparator('.');
    fs::remove_all(dir_);
  }
  fs::path dir_;
  Experiment e_;
  HeadlessWindow w_;
};

TEST_F(Parameters, TheDefaultPanelIsSavedByNameInTheTablesOrderWithADecimalPoint) {
  SetDecimalSeparator(',');  // the panel shows 3,2 and 0,0005; the file has 3.2 and 0.0005
  // The fixture filled w_ before the comma was set. A second window loaded now shows comma texts,
  // so the points in the expected file must come from the conversion.
  HeadlessWindow w;
  LoadForm(e_, w);
  const std::string text = ParameterText(w);
  const std::string expected =
      "# Zunk2: параметры опыта об ударе двух шаров\n"
      "m10=1\nq1=3.2\nD1=1\nC1=400\nKj1=0\nKs=0\nVX1=1\nVY1=0\nX1/D1=-0.7071\nY1/D1=0\n"
      "m20=1\nq2=0\nD2=1\nC2=400\nKj2=0\nT0=0.1\nVX2=0\nVY2=10\nX2/D1=0\nY2/D1=-0.7071\n"
      "m_exp=0\nq_exp=-19\nD_exp=0\nC_exp=0\nKj_exp=0\nMF=15\nVX_exp=0\nVY_exp=0\n"
      "dt=0.0005\nNGraph=1\nNPic=10\nNFile=10\nMFq=100\n"
      "Lorentz=0\nRecord=0\nPlacement=contact\n";
  EXPECT_EQ(text, expected);
}

// Saved under one locale, loaded under the other: every field reads back to the same number,
// written in the loading locale's form.
TEST_F(Parameters, AFileMadeInOneLocaleOpensUnchangedInTheOther) {
  for (const auto& [saving, loading] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
    SCOPED_TRACE(std::string("saved with '") + saving + "', loaded with '" + loading + "'");
    SetDecimalSeparator(saving);
    HeadlessWindow from;
    LoadForm(e_, from);
    // The speed, both check boxes and the placement are moved off their defaults, so that a value
    // lost in saving or loading shows up in the checks at the end.
    ASSERT_TRUE(ApplyNamed("VX1", RealText(-2.5e-3), from));
    ASSERT_TRUE(ApplyNamed("Lorentz", "1", from));
    ASSERT_TRUE(ApplyNamed("Record", "1", from));
    ASSERT_TRUE(ApplyNamed("Placement", "start", from));
    const fs::path file = dir_ / "one.zunk";
    SaveParameterFile(file, from);

    SetDecimalSeparator(loading);
    HeadlessWindow to;  // fields still hold their own names, check boxes clear, contact placement
    LoadParameterFile(file, to);
    for (const FieldInfo& f : kFields) {
      // Only input fields go into the file; the others keep the control name that a new window
      // starts with.
      if ((f.roles & kInput) == 0) {
        EXPECT_EQ(to.Text(f.number), "Text" + std::to_string(f.number));
        continue;
      }
      // Each text must be parsed under the locale that wrote it: "3,2" and "3.2" both give 3.2,
      // but neither parses under the other separator.
      SetDecimalSeparator(saving);
      const std::optional<double> was = ParseReal(from.Text(f.number));
      SetDecimalSeparator(loading);
      EXPECT_EQ(ParseReal(to.Text(f.number)), was) << f.name << " = " << to.Text(f.number);
    }
    EXPECT_EQ(to.Text(kVX1), loading == ',' ? "-0,0025" : "-0.0025");
    EXPECT_EQ(to.Text(kQ1), loading == ',' ? "3,2" : "3.2");
    EXPECT_TRUE(to.check1);
    EXPECT_TRUE(to.check2);
    EXPECT_TRUE(to.option1);
  }
}

TEST_F(Parameters, NamesLeftOutKeepTheirTextsAndCommentsAndBlankLinesAreIgnored) {
  w_.SetText(kM10, "7");
  w_.check1 = true;
  const fs::path file = dir_ / "part.zunk";
  Put(file, "# a class exercise\n\n  VX1 = 2.5 \r\n#m10=3\nPlacement=start\n");
  LoadParameterFile(file, w_);
  EXPECT_EQ(w_.Text(kVX1), "2.5");
  EXPECT_EQ(w_.Text(kM10), "7");
  EXPECT_TRUE(w_.check1);
  EXPECT_TRUE(w_.option1);
}

// Each bad file changes nothing and names the file, the line and why.
TEST_F(Parameters, ABadFileChangesNothingAndSaysWhereAndWhy) {
  const struct {
    const char* what;
    const char* text;
    const char* message;  // after "<file>:"
  } cases[] = {
      {"an unknown name", "m10=2\nmass=3\n", "2: неизвестное имя «mass»"},
      {"no equals sign", "m10=2\n\nVX1 2\n", "3: нет знака «=» в строке «VX1 2»"},
      {"a repeated name", "# two\nm10=2\nm10=3\n", "3: имя «m10» уже задано в строке 2"},
      {"not a number", "m10=2\nVX1=abc\n", "2: «abc» - не число (VX1, число пишется с точкой)"},
      {"a decimal comma", "q1=3,2\n", "1: «3,2» - не число (q1, число пишется с точкой)"},
      {"an empty value", "dt=\n", "1: «» - не число (dt, число пишется с точкой)"},
      {"a readout's name", "Fs=1\n", "1: неизвестное имя «Fs»"},
      {"a bad check box", "Lorentz=yes\n", "1: Lorentz: нужно 1 или 0, а не «yes»"},
      {"a bad placement", "Placement=middle\n",
       "1: Placement: нужно start или contact, а не «middle»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / "bad.zunk";
    Put(file, c.text);
    const std::vector<std::string> before = Texts(w_);
    try {
      LoadParameterFile(file, w_);
      ADD_FAILURE() << "loaded";
    } catch (const ParameterError& error) {
      EXPECT_EQ(std::string(error.what()), file.string() + ":" + c.message);
    }
    EXPECT_EQ(Texts(w_), before);
    EXPECT_FALSE(w_.check1);
    EXPECT_FALSE(w_.option1);
  }
}

// A file from another editor or another system: a byte order mark is no part of the first name,
// and whatever is echoed from the file reads on one line, escaped and cut to forty characters.
TEST_F(Parameters, WhatAMessageQuotesFromTheFileIsEscapedAndShort) {
  const fs::path bom = dir_ / "bom.zunk";
  Put(bom, "\xEF\xBB\xBFm10=2\nVX1=3\n");
  LoadParameterFile(bom, w_);
  EXPECT_EQ(w_.Text(kM10), "2");
  EXPECT_EQ(w_.Text(kVX1), "3");

  const std::string megabyte(1 << 19, '7');
  const struct {
    const char* what;
    std::string text;
    std::string message;  // after "<file>:"
  } cases[] = {
      {"an escape sequence", "m10=\x1B[31m\n",
       "1: «\\x1B[31m» - не число (m10, число пишется с точкой)"},
      {"NUL and DEL",
       std::string("VX1=1\0\x7F"
                   "2\n",
                   9),
       "1: «1\\x00\\x7F2» - не число (VX1, число пишется с точкой)"},
      {"a carriage return inside", "m10 2\r3\n", "1: нет знака «=» в строке «m10 2\\x0D3»"},
      {"bytes that are no UTF-8", "m\xFF\xC3(=1\n", "1: неизвестное имя «m\\xFF\\xC3(»"},
      {"an overlong slash and a surrogate", "\xC0\xAF\xED\xA0\x80=1\n",
       "1: неизвестное имя «\\xC0\\xAF\\xED\\xA0\\x80»"},
      {"a backslash", "a\\x41=1\n", "1: неизвестное имя «a\\\\x41»"},
      {"marks that turn the text", "\xE2\x80\xAEm10\xE2\x80\xA8=1\n",
       "1: неизвестное имя «\\u202Em10\\u2028»"},
      {"Cyrillic as it is", "масса=1\n", "1: неизвестное имя «масса»"},
      {"a byte order mark further on", "m10=1\n\xEF\xBB\xBFm20=1\n",
       "2: неизвестное имя «\\uFEFFm20»"},
      {"a value of half a megabyte", "m10=" + megabyte + "x\n",
       "1: «" + std::string(40, '7') + "…» - не число (m10, число пишется с точкой)"},
      {"letters are counted, not bytes", "D1=" + Repeated("ж", 41) + "\n",
       "1: «" + Repeated("ж", 40) + "…» - не число (D1, число пишется с точкой)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / "odd.zunk";
    Put(file, c.text);
    try {
      LoadParameterFile(file, w_);
      ADD_FAILURE() << "loaded";
    } catch (const ParameterError& error) {
      EXPECT_EQ(std::string(error.what()), file.string() + ":" + c.message);
    }
  }
}

TEST_F(Parameters, AFileThatCannotBeReadSaysSoWithItsPath) {
  const fs::path fifo = dir_ / "fifo.zunk";
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened the path would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir_ / "missing.zunk", "нет такого файла или папки"},
      {dir_, "это не обычный файл"},
      {fifo, "это не обычный файл"},  // and no wait for a writer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      LoadParameterFile(c.path, w_);
      ADD_FAILURE() << "loaded";
    } catch (const ParameterError& error) {
      // No line was reached, so the reason follows the path directly, without a line number.
      EXPECT_EQ(std::string(error.what()), c.path.string() + ": " + c.reason);
    }
  }
}

TEST_F(Parameters, SavingRefusesAFieldThatIsNotANumberAndLeavesTheOldFile) {
  const fs::path file = dir_ / "kept.zunk";
  Put(file, "m10=5\n");
  w_.SetText(kNPic, "ten");
  try {
    SaveParameterFile(file, w_);
    ADD_FAILURE() << "saved";
  } catch (const ParameterError& error) {
    EXPECT_EQ(std::string(error.what()), "поле NPic (Text56): «ten» - не число");
  }
  EXPECT_EQ(Slurp(file), "m10=5\n");
}

TEST_F(Parameters, SavingReplacesTheFileWholeAndRefusesWhatIsNoRegularFile) {
  const fs::path file = dir_ / "new.zunk";
  Put(file, "old\n");
  SaveParameterFile(file, w_);
  EXPECT_EQ(Slurp(file), ParameterText(w_));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "a temporary file was left beside it";

  const fs::path fifo = dir_ / "fifo.zunk";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  try {
    SaveParameterFile(fifo, w_);
    ADD_FAILURE() << "saved";
  } catch (const ParameterError& error) {
    EXPECT_EQ(std::string(error.what()), fifo.string() + ": это не обычный файл");
  }
  try {
    SaveParameterFile(dir_ / "missing" / "a.zunk", w_);
    ADD_FAILURE() << "saved";
  } catch (const ParameterError& error) {
    EXPECT_NE(std::string(error.what()).find((dir_ / "missing").string()), std::string::npos);
  }
  // A file its owner made read-only stays as it is, though its folder would allow the rename.
  // Root may write any file.
  if (geteuid() != 0) {
    const fs::path kept = dir_ / "kept.zunk";
    Put(kept, "old\n");
    fs::permissions(kept, fs::perms::owner_read);
    try {
      SaveParameterFile(kept, w_);
      ADD_FAILURE() << "saved";
    } catch (const ParameterError& error) {
      EXPECT_EQ(std::string(error.what()), kept.string() + ": нет доступа");
    }
    EXPECT_EQ(Slurp(kept), "old\n");
  }
}

// The window's Open: a good file stops the run and fills the panel; a bad one shows why in a
// message box and changes nothing, the run included.
TEST_F(Parameters, OpeningInTheWindowStopsTheRunOnlyForAGoodFile) {
  const fs::path good = dir_ / "good.zunk", bad = dir_ / "bad.zunk";
  Put(good, "VX1=3\n");
  Put(bad, "VX1=3\nVY1=x\n");
  w_.timerEnabled = true;
  const std::vector<std::string> before = Texts(w_);
  EXPECT_FALSE(OpenParameters(bad, w_));
  EXPECT_EQ(w_.messages, std::vector<std::string>{
                             bad.string() + ":2: «x» - не число (VY1, число пишется с точкой)"});
  EXPECT_EQ(Texts(w_), before);
  EXPECT_TRUE(w_.timerEnabled);

  EXPECT_TRUE(OpenParameters(good, w_));
  EXPECT_EQ(w_.Text(kVX1), "3");
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_EQ(w_.messages.size(), 1u);

  w_.SetText(kDt, "");
  EXPECT_FALSE(SaveParameters(dir_ / "c.zunk", w_));
  EXPECT_EQ(w_.messages.back(), "поле dt (Text54): «» - не число");
  EXPECT_FALSE(fs::exists(dir_ / "c.zunk"));
}

}  // namespace
}  // namespace zunk
