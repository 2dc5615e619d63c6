/*
 * Checks the text record of one experiment step and the file that collects such records. The text
 * is built from an Experiment filled by hand and compared byte for byte under both decimal
 * separators. The path tests try folders with and without write access. The append tests pass
 * short literals instead of built records, so they do not depend on the text format, and they
 * provoke failures with real permissions, locks and limits.
 */
#include "view/record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/checked.h"
#include "core/numtext.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

// The default experiment a moment after the impact began, as a step would leave it.
Experiment RecordStep() {
  Experiment e;
  // The number after "T=" comes from Tc; T itself is not set here.
  e.Tc = 0.0005;
  e.Alfa12 = 45;
  e.m1 = 1;
  e.J1 = 0.1;
  e.V1 = 1;
  e.w1 = 0;
  e.X1 = -0.8071;
  e.Y1 = 0;
  e.VX1 = 1;
  e.VY1 = 0;
  e.m2 = 1;
  e.J2 = 0.1;
  e.V2 = 10;
  e.w2 = 0.5;
  e.X2 = 0;
  e.Y2 = -1.7071;
  e.VX2 = 0;
  e.VY2 = 10;
  e.F = 2.5;
  e.Fcj = 2.5;
  // The one value here that prints with an exponent, expected as 6.67E-11 with a capital E, while
  // 0.0005 stays in plain notation.
  e.Fm = 6.67e-11;
  e.Fq = 0;
  e.Fs = -0.25;
  e.Vs = 0.125;
  e.E0 = 50.5;
  e.E = 50.5;
  return e;
}

class RecordText : public ::testing::Test {
 protected:
  // The separator outlives a test, and the test below ends with a comma set.
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(RecordText, FourLinesAndAnEmptyOneInBothLocales) {
  Experiment e = RecordStep();
  // Old text in Rec shows that building replaces it instead of adding to it.
  e.Rec = "the text of an earlier message";
  BuildRecord(e);
  // The literals join, so the piece starting with "    E=" continues the F line; only "\r\n" ends
  // a line.
  EXPECT_EQ(e.Rec,
            "T= 0.0005    Alfa= 45\r\n"
            "m1= 1    J1= 0.1    V1= 1    w1= 0    X1= -0.8071    Y1= 0    VX1= 1    VY1= 0\r\n"
            "m2= 1    J2= 0.1    V2= 10    w2= 0.5    X2= 0    Y2= -1.7071    VX2= 0    VY2= 10\r\n"
            "F= 2.5    Fc+Fj= 2.5    Fm= 6.67E-11    Fq= 0    Fs= -0.25    Vs= 0.125    E0= 50.5"
            "    E= 50.5\r\n"
            "\r\n");
  SetDecimalSeparator(',');
  BuildRecord(e);
  EXPECT_EQ(e.Rec,
            "T= 0,0005    Alfa= 45\r\n"
            "m1= 1    J1= 0,1    V1= 1    w1= 0    X1= -0,8071    Y1= 0    VX1= 1    VY1= 0\r\n"
            "m2= 1    J2= 0,1    V2= 10    w2= 0,5    X2= 0    Y2= -1,7071    VX2= 0    VY2= 10\r\n"
            "F= 2,5    Fc+Fj= 2,5    Fm= 6,67E-11    Fq= 0    Fs= -0,25    Vs= 0,125    E0= 50,5"
            "    E= 50,5\r\n"
            "\r\n");
}

TEST(RecordFile, LiesBesideTheProgram) {
  const fs::path file = DefaultRecordFile();
  EXPECT_TRUE(file.is_absolute());
  EXPECT_EQ(file.filename(), "zunk.dat");
  EXPECT_TRUE(fs::exists(file.parent_path() / "record_test"));  // the build folder can be written
}

// Installed where the user cannot write, the program keeps its records among the user's
// documents, in a folder of its own.
TEST(RecordFile, GoesToTheDocumentsWhenTheProgramsFolderCannotBeWritten) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char name[] = "/tmp/zunk-home-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path home = name;
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);  // no user-dirs.dirs: ~/Documents
  // A missing folder counts as unwritable for root too, so the loop always has a case.
  std::vector<fs::path> unwritable = {home / "no-such-folder"};
  if (geteuid() != 0) {  // permissions do not bind root
    fs::create_directory(home / "read-only");
    fs::permissions(home / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    unwritable.push_back(home / "read-only");
  }
  for (const fs::path& folder : unwritable) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(RecordFileFor(folder), (home / "Documents" / "Zunk2" / "zunk.dat").string());
    EXPECT_FALSE(fs::exists(home / "Documents"));  // made by the first record
  }
  // A writable folder takes the file directly, although the Documents path would be available.
  EXPECT_EQ(RecordFileFor(home), (home / "zunk.dat").string());
  setenv("HOME", oldHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  fs::permissions(home, fs::perms::owner_all);
  if (fs::exists(home / "read-only")) {
    fs::permissions(home / "read-only", fs::perms::owner_all);
  }
  fs::remove_all(home);
}

// Binary mode keeps "\r\n" as stored. A file that cannot be opened reads as an empty string, like
// an empty file.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Append : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zunk-record-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    // A test that ends early may leave the folder without write permission, and its contents could
    // not be deleted then.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Append, CreatesTheFileThenAppendsToIt) {
  const std::string file = dir_ / "zunk.dat";
  AppendRecord(file, "one\r\n\r\n");
  EXPECT_EQ(Contents(file), "one\r\n\r\n");
  AppendRecord(file, "two\r\n\r\n");
  EXPECT_EQ(Contents(file), "one\r\n\r\ntwo\r\n\r\n");
}

TEST_F(Append, FailsWithoutAFolderAndWorksOnceItExists) {
  const fs::path missing = dir_ / "missing";
  EXPECT_THROW(AppendRecord(missing / "zunk.dat", "one\r\n"), Failure);
  EXPECT_FALSE(fs::exists(missing));
  fs::create_directory(missing);
  AppendRecord(missing / "zunk.dat", "one\r\n");
  EXPECT_EQ(Contents(missing / "zunk.dat"), "one\r\n");

  // The temporary stream closes at the end of the statement, so "kept" is on disk before the plain
  // file is used as if it were a folder.
  std::ofstream(dir_ / "plain") << "kept";
  EXPECT_THROW(AppendRecord(dir_ / "plain" / "zunk.dat", "one\r\n"), Failure);
  EXPECT_EQ(Contents(dir_ / "plain"), "kept");
}

TEST_F(Append, FailsWithoutWritePermission) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind root";
  }
  const fs::path file = dir_ / "zunk.dat";
  AppendRecord(file, "one\r\n");
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_THROW(AppendRecord(file, "two\r\n"), Failure);
  EXPECT_EQ(Contents(file), "one\r\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  // Creating a file needs write permission on the folder, whereas appending to an existing one
  // needs it on the file.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(AppendRecord(dir_ / "new.dat", "one\r\n"), Failure);
  fs::permissions(dir_, fs::perms::owner_all);
  AppendRecord(dir_ / "new.dat", "one\r\n");
  EXPECT_EQ(Contents(dir_ / "new.dat"), "one\r\n");
}

TEST_F(Append, FailsOnAFullDisk) {
  // On Linux this device can be opened but refuses every write for lack of space.
  EXPECT_THROW(AppendRecord("/dev/full", "one\r\n"), Failure);
}

// Another program that keeps the file locked gets a moment, not for ever: then the record fails
// and the file stays as it was.
TEST_F(Append, AFileLockedByAnotherProgramFailsAfterAMoment) {
  const std::string file = dir_ / "zunk.dat";
  AppendRecord(file, "one\r\n\r\n");
  // A flock lock belongs to the open file, not the process, so this second descriptor competes
  // with AppendRecord as another program would. Read access is enough to take it.
  const int other = open(file.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  EXPECT_THROW(AppendRecord(file, "two\r\n\r\n"), Failure);
  EXPECT_EQ(Contents(file), "one\r\n\r\n");
  // Closing the only descriptor releases the lock.
  close(other);
  AppendRecord(file, "two\r\n\r\n");
  EXPECT_EQ(Contents(file), "one\r\n\r\ntwo\r\n\r\n");
}

// A file size limit lets the write in only partly, as a nearly full disk does: the part that got
// in is taken back, so the file keeps whole records only.
TEST_F(Append, APartlyWrittenRecordIsTakenBack) {
  const std::string file = dir_ / "zunk.dat";
  AppendRecord(file, "one\r\n\r\n");  // 7 bytes
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // With 7 bytes present, 5 of the new record's 19 fit below 12. Only the soft limit drops, so it
  // can be raised again without privileges.
  small.rlim_cur = 12;
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead. It
  // must be ignored before the limit drops.
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(AppendRecord(file, "a longer record\r\n\r\n"), Failure);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Contents(file), "one\r\n\r\n");
  AppendRecord(file, "two\r\n\r\n");
  EXPECT_EQ(Contents(file), "one\r\n\r\ntwo\r\n\r\n");
}

}  // namespace
}  // namespace zunk
