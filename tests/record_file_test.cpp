// The record file loses nothing: a killed recorder leaves only whole records, a record that cannot
// be written stops the run and leaves the file as it was, the next record after the cause is gone
// is written again, and runs append.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "tests/text_files.h"
#include "view/headless_window.h"
#include "view/record.h"

extern char** environ;

namespace zunk {
namespace {

namespace fs = std::filesystem;

// The keys of the four lines of a record, in order.
const std::vector<std::vector<std::string_view>> kKeys = {
    {"T= ", "    Alfa= "},
    {"m1= ", "    J1= ", "    V1= ", "    w1= ", "    X1= ", "    Y1= ", "    VX1= ", "    VY1= "},
    {"m2= ", "    J2= ", "    V2= ", "    w2= ", "    X2= ", "    Y2= ", "    VX2= ", "    VY2= "},
    {"F= ", "    Fc+Fj= ", "    Fm= ", "    Fq= ", "    Fs= ", "    Vs= ", "    E0= ", "    E= "},
};

// The values of one line with the given keys, or nothing when it is not such a line.
std::optional<std::vector<double>> ParseLine(std::string_view line,
                                             const std::vector<std::string_view>& keys) {
  std::vector<double> values;
  for (const std::string_view key : keys) {
    if (!line.starts_with(key)) {
      return std::nullopt;
    }
    line.remove_prefix(key.size());
    const size_t end = line.find(' ');
    const std::optional<double> value = ParseReal(line.substr(0, end));
    if (!value) {
      return std::nullopt;
    }
    values.push_back(*value);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  if (!line.empty()) {
    return std::nullopt;
  }
  return values;
}

// What identifies a record: its time (the value of "T= ") and the mass of ball 1 ("m1= ").
struct RecordKey {
  double T, m1;
};

// The records of a file that holds whole records only, or nothing when any part of it is not a
// whole record.
std::optional<std::vector<RecordKey>> Records(std::string_view text) {
  std::vector<RecordKey> records;
  while (!text.empty()) {
    RecordKey key{};
    for (const std::vector<std::string_view>& keys : kKeys) {
      const size_t end = text.find("\r\n");
      if (end == std::string_view::npos) {
        return std::nullopt;
      }
      const std::optional<std::vector<double>> values = ParseLine(text.substr(0, end), keys);
      if (!values) {
        return std::nullopt;
      }
      if (&keys == &kKeys[0]) {
        key.T = (*values)[0];
      } else if (&keys == &kKeys[1]) {
        key.m1 = (*values)[0];
      }
      text.remove_prefix(end + 2);
    }
    if (!text.starts_with("\r\n")) {
      return std::nullopt;
    }
    text.remove_prefix(2);
    records.push_back(key);
  }
  return records;
}

// The times of the records of a file that holds whole records only.
std::optional<std::vector<double>> RecordTimes(std::string_view text) {
  const std::optional<std::vector<RecordKey>> records = Records(text);
  if (!records) {
    return std::nullopt;
  }
  std::vector<double> times;
  for (const RecordKey& r : *records) {
    times.push_back(r.T);
  }
  return times;
}

class RecordFile : public ::testing::Test {
 protected:
  RecordFile() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zunk_record_file_" + std::to_string(getpid()) + "_" + info->name());
    fs::create_directories(folder_);
  }
  ~RecordFile() override {
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

// The words of a zunk2-batch run recording the default experiment to `file` at every step (from
// the second on), far longer than any test waits.
std::vector<std::string> RecorderWords(const fs::path& file) {
  return {ZUNK_BATCH_PATH, "--set",   "Check2=1",   "--set",    "Text57=1",   "--set",
          "Text56=10000",  "--steps", "1000000000", "--record", file.string()};
}

// The environment of this process, with LC_ALL=C.
std::vector<std::string> RecorderEnvironment() {
  std::vector<std::string> variables{"LC_ALL=C"};
  for (char** v = environ; *v != nullptr; ++v) {
    if (!std::string_view(*v).starts_with("LC_ALL=")) {
      variables.emplace_back(*v);
    }
  }
  return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& w : words) {
    pointers.push_back(w.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

pid_t StartRecorder(const fs::path& file) {
  std::vector<std::string> words = RecorderWords(file);
  std::vector<std::string> variables = RecorderEnvironment();
  pid_t pid = 0;
  if (posix_spawn(&pid, ZUNK_BATCH_PATH, nullptr, nullptr, Pointers(words).data(),
                  Pointers(variables).data()) != 0) {
    return -1;
  }
  return pid;
}

TEST_F(RecordFile, KilledWhileRecordingLeavesWholeRecordsAndRunsAppend) {
  const fs::path file = folder_ / "zunk.dat";
  std::string before;
  size_t records = 0;
  // Killed at once, after some records, and after many: the moment falls anywhere in a record.
  for (const std::uintmax_t size : {1u, 20'000u, 400'000u}) {
    SCOPED_TRACE(testing::Message() << "killed past " << size << " bytes");
    const pid_t pid = StartRecorder(file);
    ASSERT_GT(pid, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool exited = false;
    while (!exited && (!fs::exists(file) || fs::file_size(file) < before.size() + size)) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the recorder writes nothing";
      exited = waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(exited) << "the recorder ended by itself";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::string after = Slurp(file);
    ASSERT_TRUE(after.starts_with(before)) << "an earlier run's records were changed";
    const std::optional<std::vector<double>> times = RecordTimes(after);
    ASSERT_TRUE(times.has_value())
        << "not only whole records; the file ends with '"
        << after.substr(after.size() > 300 ? after.size() - 300 : 0) << "'";
    EXPECT_GT(times->size(), records);
    records = times->size();
    before = after;
  }
}

// A headless run recording to `file`, with the default panel: records in steps 11, 21, 31, …
class HeadlessRun {
 public:
  explicit HeadlessRun(fs::path file) : file_(std::move(file)) {
    LoadForm(e, w);
    w.check2 = true;
    StartExperiment(e, w);
  }
  // Ticks n times or until the timer stops; the number of steps run.
  int Ticks(int n) {
    int steps = 0;
    while (steps < n && w.timerEnabled) {
      DoStep(e, w, file_.string());
      ++steps;
    }
    return steps;
  }
  Experiment e;
  HeadlessWindow w;

 private:
  fs::path file_;
};

// Each cause of a failed record: how it is made and how it is removed. The file at `path` holds
// `kept` before the run.
struct Cause {
  const char* name;
  void (*make)(const fs::path& folder);
  void (*remove)(const fs::path& folder);
  fs::path (*path)(const fs::path& folder);
  const char* (*reason)();  // the second line of the message, after the path
};

constexpr const char* kKept = "T= 1    Alfa= 0\r\n";  // whatever the file held before

const Cause kCauses[] = {
    {"a full device",
     [](const fs::path& folder) { fs::create_symlink("/dev/full", folder / "zunk.dat"); },
     [](const fs::path& folder) { fs::remove(folder / "zunk.dat"); },
     [](const fs::path& folder) { return folder / "zunk.dat"; },
     [] { return "на диске нет места"; }},
    {"a file with room for part of a record",
     [](const fs::path& folder) {
       std::ofstream(folder / "zunk.dat", std::ios::binary) << kKept;
       // Room for a part of a record only, as on a nearly full disk.
       const rlimit limit{fs::file_size(folder / "zunk.dat") + 100, RLIM_INFINITY};
       signal(SIGXFSZ, SIG_IGN);
       setrlimit(RLIMIT_FSIZE, &limit);
     },
     [](const fs::path&) {
       const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
       setrlimit(RLIMIT_FSIZE, &limit);
       signal(SIGXFSZ, SIG_DFL);
     },
     [](const fs::path& folder) { return folder / "zunk.dat"; },
     [] { return "файл слишком велик"; }},
    {"a folder that cannot be written",
     [](const fs::path& folder) {
       if (geteuid() == 0) {
         // Permissions do not bind root, but nothing can be created below a regular file.
         std::ofstream(folder / "records", std::ios::binary) << kKept;
       } else {
         fs::create_directory(folder / "records");
         fs::permissions(folder / "records", fs::perms::owner_read | fs::perms::owner_exec);
       }
     },
     [](const fs::path& folder) {
       if (geteuid() == 0) {
         fs::remove(folder / "records");
         fs::create_directory(folder / "records");
       } else {
         fs::permissions(folder / "records", fs::perms::owner_all);
       }
     },
     [](const fs::path& folder) { return folder / "records" / "zunk.dat"; },
     [] { return geteuid() == 0 ? "часть пути - не папка" : "нет доступа"; }},
};

TEST_F(RecordFile, AFailedRecordStopsTheRunLeavesTheFileAndContinueRecordsAgain) {
  for (const Cause& c : kCauses) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    fs::create_directory(folder);
    c.make(folder);
    const fs::path file = c.path(folder);
    const fs::path existing = fs::is_regular_file(folder / "records") ? folder / "records" : file;
    const std::string held = fs::is_regular_file(existing) ? Slurp(existing) : "";

    HeadlessRun run(file);
    ASSERT_EQ(run.Ticks(10), 10);
    const double T = run.e.T;
    ASSERT_EQ(run.Ticks(10), 1);  // the first record falls due in step 11, and fails
    // The message, then where and why.
    EXPECT_EQ(run.w.messages, std::vector<std::string>{std::string(kFileErrorMessage) + "\r\n" +
                                                       file.string() + ": " + c.reason()});
    EXPECT_FALSE(run.w.timerEnabled);
    EXPECT_EQ(run.e.T, T);  // the failed step did not complete
    EXPECT_EQ(run.e.nFile, 0);
    if (fs::is_regular_file(existing)) {
      EXPECT_EQ(Slurp(existing), held);
    }

    c.remove(folder);
    run.w.EnableTimer(true);  // Continue
    // The next record falls due NFile completed steps later: in the eleventh step.
    EXPECT_EQ(run.Ticks(10), 10);
    EXPECT_EQ(fs::exists(file) ? Slurp(file) : held, held);
    EXPECT_EQ(run.Ticks(1), 1);
    EXPECT_EQ(run.w.messages.size(), 1u);
    EXPECT_TRUE(run.w.timerEnabled);
    const std::string after = Slurp(file);
    const std::string kept = file == existing ? held : "";
    ASSERT_TRUE(after.starts_with(kept));
    const std::optional<std::vector<double>> times = RecordTimes(after.substr(kept.size()));
    ASSERT_TRUE(times.has_value()) << after;
    EXPECT_EQ(*times, std::vector<double>{run.e.Tc});
  }
}

TEST_F(RecordFile, TwoRunsAppendAndNeverTruncate) {
  const fs::path file = folder_ / "zunk.dat";
  HeadlessRun first(file);
  EXPECT_EQ(first.Ticks(31), 31);  // records in steps 11, 21 and 31
  const std::string one = Slurp(file);
  const std::optional<std::vector<double>> times = RecordTimes(one);
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(times->size(), 3u);

  HeadlessRun second(file);  // the program run again
  EXPECT_EQ(second.Ticks(21), 21);
  const std::string two = Slurp(file);
  ASSERT_TRUE(two.starts_with(one));
  const std::optional<std::vector<double>> more = RecordTimes(two.substr(one.size()));
  ASSERT_TRUE(more.has_value());
  EXPECT_EQ(more->size(), 2u);
  EXPECT_EQ(more->front(), (*times)[0]);  // the same experiment again, its records again
}

// Recorders that share one file on a nearly full disk (here: the same small file size limit for
// each) take turns: whoever finds no room takes back only the part of its own record that got in,
// so the file holds whole records only, and every recorder's records are all there, one for each
// step from the second up to the step before the one whose record found no room.
TEST_F(RecordFile, RecordersSharingAFullFileKeepEachOthersRecords) {
  constexpr int kRecorders = 8;
  constexpr rlim_t kLimit = 1024 * 1024;  // about 1500 records in all
  const fs::path file = folder_ / "zunk.dat";
  std::vector<pid_t> pids;
  for (int k = 1; k <= kRecorders; ++k) {
    std::vector<std::string> words = RecorderWords(file);
    // The mass of ball 1 tells the recorders' records apart.
    words.insert(words.begin() + 1, {"--print-fields", "--set", "Text1=" + std::to_string(k)});
    std::vector<std::string> variables = RecorderEnvironment();
    const std::vector<char*> argv = Pointers(words), envp = Pointers(variables);
    const std::string out = (folder_ / ("out" + std::to_string(k))).string();
    const std::string err = (folder_ / ("err" + std::to_string(k))).string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The default action of SIGXFSZ stays: a recorder must not die of the limit.
      const rlimit limit{kLimit, kLimit};
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || o < 0 || e < 0 || dup2(o, 1) < 0 ||
          dup2(e, 2) < 0) {
        _exit(127);
      }
      execve(ZUNK_BATCH_PATH, argv.data(), envp.data());
      _exit(127);
    }
    pids.push_back(pid);
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (const pid_t pid : pids) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "a recorder does not stop on the full file";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  }

  const std::string text = Slurp(file);
  EXPECT_LE(text.size(), kLimit);
  const std::optional<std::vector<RecordKey>> records = Records(text);
  ASSERT_TRUE(records.has_value()) << "not only whole records; the file ends with '"
                                   << text.substr(text.size() > 300 ? text.size() - 300 : 0) << "'";
  constexpr double kDt = 0.0005;
  for (int k = 1; k <= kRecorders; ++k) {
    SCOPED_TRACE(testing::Message() << "recorder " << k);
    EXPECT_EQ(Slurp(folder_ / ("err" + std::to_string(k))),
              std::string("Zunk2: ") + kFileErrorMessage + "\n" + file.string() +
                  ": файл слишком велик\n");
    // The readouts of the failed step show its time.
    const std::string out = Slurp(folder_ / ("out" + std::to_string(k)));
    const size_t at = out.find("Text60=");
    ASSERT_NE(at, std::string::npos);
    const std::optional<double> failedAt =
        ParseReal(out.substr(at + 7, out.find('\n', at) - at - 7));
    ASSERT_TRUE(failedAt.has_value());
    std::vector<double> times;
    for (const RecordKey& r : *records) {
      if (r.m1 == k) {
        times.push_back(r.T);
      }
    }
    // A recorder that came late may have found the file full at its first record.
    ASSERT_EQ(static_cast<long>(times.size()), std::lround(*failedAt / kDt) - 2);
    for (size_t i = 0; i < times.size(); ++i) {
      EXPECT_NEAR(times[i], static_cast<double>(i + 2) * kDt, 1e-9) << "record " << i;
    }
  }
}

// The bytes waiting in a pipe, once they have stopped growing for a tenth of a second: the writer
// is then waiting for room.
int SettledFill(int reader) {
  int before = -1, now = 0;
  while (true) {
    if (ioctl(reader, FIONREAD, &now) != 0) {
      return -1;
    }
    if (now == before && now > 0) {
      return now;
    }
    before = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// A FIFO that someone reads takes the records as a file does. A reader that stops reading holds
// the run for a moment, not for ever, and one that goes away while a record waits for room fails
// that record instead of ending the program by SIGPIPE.
TEST_F(RecordFile, APipeTakesRecordsWhileItIsReadAndFailsWhenItIsNot) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const bool readerLeaves : {false, true}) {
    SCOPED_TRACE(readerLeaves ? "the reader leaves" : "the reader stops reading");
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // room for a few records only
    HeadlessRun run(fifo);
    ASSERT_EQ(run.Ticks(31), 31);  // records in steps 11, 21 and 31
    std::string received(4096, '\0');
    const ssize_t n = read(reader, received.data(), received.size());
    ASSERT_GT(n, 0);
    received.resize(static_cast<size_t>(n));
    const std::optional<std::vector<double>> times = RecordTimes(received);
    ASSERT_TRUE(times.has_value()) << received;
    EXPECT_EQ(times->size(), 3u);
    EXPECT_TRUE(run.w.messages.empty());

    // From now on a record at every step, and nobody reads.
    run.e.NFile = 1;
    std::thread leaving;
    if (readerLeaves) {
      leaving = std::thread([reader] {
        SettledFill(reader);
        close(reader);
      });
    }
    EXPECT_LT(run.Ticks(100), 100);
    const char* reason = readerLeaves ? "читавший из канала закрыл его" : "из канала не читают";
    EXPECT_EQ(run.w.messages, std::vector<std::string>{std::string(kFileErrorMessage) + "\r\n" +
                                                       fifo.string() + ": " + reason});
    EXPECT_FALSE(run.w.timerEnabled);
    if (readerLeaves) {
      leaving.join();
    } else {
      close(reader);
    }
  }
}

// A home of the test's own, with the documents where Qt looks without a user-dirs.dirs.
class RecordHome : public RecordFile {
 protected:
  RecordHome() : home_(folder_ / "home") {
    fs::create_directory(home_);
    const char* old = std::getenv("HOME");
    oldHome_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
  }
  ~RecordHome() override {
    if (oldHome_) {
      setenv("HOME", oldHome_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    unsetenv("XDG_CONFIG_HOME");
    fs::permissions(home_, fs::perms::owner_all);
  }
  fs::path Documents() const { return home_ / "Documents" / "Zunk2" / "zunk.dat"; }
  fs::path home_;
  std::optional<std::string> oldHome_;
};

// Beside the program only where it runs from its build or an unpacked folder: an installed one
// (bin or sbin under a prefix) records among the user's documents even when it may write its
// own folder, as root may.
TEST_F(RecordHome, AnInstalledProgramRecordsAmongTheDocuments) {
  fs::create_directories(folder_ / "usr" / "bin");
  fs::create_directories(folder_ / "usr" / "sbin");
  fs::create_directories(folder_ / "usr" / "share");
  fs::create_directories(folder_ / "build" / "bin");  // no share beside it
  fs::create_directories(folder_ / "zunk2-2.0");
  const struct {
    fs::path program;
    bool installed;
  } cases[] = {{folder_ / "usr" / "bin", true},
               {folder_ / "usr" / "sbin", true},
               {"/usr/bin", true},
               {"/bin", true},
               {folder_ / "build" / "bin", false},
               {folder_ / "zunk2-2.0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(RecordFileFor(c.program),
              (c.installed ? Documents() : c.program / "zunk.dat").string());
  }
  EXPECT_FALSE(fs::exists(home_ / "Documents")) << "made before any record";
}

// The documents' folder is made by the first record, not when the record file is chosen.
TEST_F(RecordHome, TheDocumentsFolderIsMadeByTheFirstRecord) {
  fs::create_directories(folder_ / "usr" / "bin");
  fs::create_directories(folder_ / "usr" / "share");
  const fs::path file = RecordFileFor(folder_ / "usr" / "bin");
  ASSERT_EQ(file, Documents());
  HeadlessRun run(file);
  EXPECT_EQ(run.Ticks(10), 10);
  EXPECT_FALSE(fs::exists(home_ / "Documents"));
  EXPECT_EQ(run.Ticks(1), 1);
  EXPECT_TRUE(run.w.messages.empty());
  const std::optional<std::vector<double>> times = RecordTimes(Slurp(file));
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(times->size(), 1u);
}

// A record whose folder cannot be made says which folder and why, not that the file is missing.
TEST_F(RecordHome, AFolderThatCannotBeMadeIsNamedWithItsReason) {
  struct Case {
    const char* name;
    fs::path blocked;  // the folder that cannot be made
    const char* reason;
  };
  std::vector<Case> cases = {
      {"a file where Documents should be", home_ / "Documents" / "Zunk2", "часть пути - не папка"}};
  if (geteuid() != 0) {  // permissions do not bind root
    cases.push_back({"a read-only home", home_ / "Documents", "нет доступа"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_ / "Documents");
    if (c.blocked == home_ / "Documents") {
      fs::permissions(home_, fs::perms::owner_read | fs::perms::owner_exec);
    } else {
      std::ofstream(home_ / "Documents") << "a file";
    }
    HeadlessRun run(Documents());
    EXPECT_EQ(run.Ticks(11), 11);
    fs::permissions(home_, fs::perms::owner_all);
    EXPECT_EQ(run.w.messages,
              std::vector<std::string>{std::string(kFileErrorMessage) + "\r\n" +
                                       Documents().string() + ": не удалось создать папку " +
                                       c.blocked.string() + ": " + c.reason});
  }
}

// Without HOME the documents are those of the user's account, not "//Documents".
TEST_F(RecordHome, WithoutHomeTheAccountsHomeFolderHoldsTheDocuments) {
  unsetenv("HOME");
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const std::string file = RecordFileFor(folder_ / "no-such-folder");
  EXPECT_EQ(
      file,
      (fs::path(account->pw_dir) / "Documents" / "Zunk2" / "zunk.dat").lexically_normal().string());
  EXPECT_FALSE(file.starts_with("//"));
}

}  // namespace
}  // namespace zunk
