// zunk2-batch end to end: a child process with its arguments, locale, output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/fields.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "view/headless_window.h"

extern char** environ;

namespace zunk {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // the exit status, or -1 when the child did not exit
  std::string out, err;
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The value of the field TextN in the output of --print-fields.
std::string Printed(const std::string& out, Field n) {
  const std::string key = "Text" + std::to_string(n) + "=";
  for (const std::string& line : Lines(out)) {
    if (line.starts_with(key)) {
      return line.substr(key.size());
    }
  }
  return "<missing>";
}

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        fs::temp_directory_path() / ("zunk_batch_" + std::to_string(getpid()) + "_" + info->name());
    fs::create_directories(folder_);
  }
  ~BatchTest() override { fs::remove_all(folder_); }

  // Where the child's standard output goes: a file that the result reads back, or a pipe whose
  // reader has gone before the child starts.
  enum class Out { kFile, kClosedPipe };

  // Runs zunk2-batch with the given arguments, in the given locale for all categories. A child
  // that has not ended after a minute hangs: it is killed, and its status is -1.
  Result Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
             Out to = Out::kFile) const {
    const fs::path out = folder_ / "stdout", err = folder_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (to == Out::kClosedPipe) {
      EXPECT_EQ(pipe(pipeEnds), 0);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      close(pipeEnds[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words{ZUNK_BATCH_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
      argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables{"LC_ALL=" + locale};
    for (char** v = environ; *v != nullptr; ++v) {
      const std::string_view variable = *v;
      if (!variable.starts_with("LC_") && !variable.starts_with("LANG")) {
        variables.emplace_back(variable);
      }
    }
    std::vector<char*> envp;
    for (std::string& v : variables) {
      envp.push_back(v.data());
    }
    envp.push_back(nullptr);

    Result r;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, ZUNK_BATCH_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
      close(pipeEnds[1]);
    }
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << ZUNK_BATCH_PATH;
      return r;
    }
    int wstatus = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "zunk2-batch hangs";
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = to == Out::kFile ? Slurp(out) : "";
    r.err = Slurp(err);
    return r;
  }

  // Arguments for two charged balls that move apart from the start: the question on the
  // electrostatic energy comes in the first step.
  static std::vector<std::string> MovingApart() {
    std::vector<std::string> args;
    for (const char* s : {"Option1=1", "Text12=3.2", "Text7=-1", "Text9=-2", "Text17=1", "Text18=0",
                          "Text19=2", "Text20=0"}) {
      args.insert(args.end(), {"--set", s});
    }
    return args;
  }

  fs::path folder_;
};

constexpr const char* kEqQuestionLines =
    "Zunk2:     Потенциальная энергия системы Eq \n"
    "от действия электростатической силы Fq\n"
    "      достигла начального значения\n"
    "         Продолжить эксперимент ?\n";

TEST_F(BatchTest, AllTicksRunExitsZeroQuietly) {
  const Result r = Run({"--steps", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(BatchTest, StartThatDoesNotStartTheTimerExitsOne) {
  const Result r = Run({"--set", "Text54=abc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("Zunk2: ") + kInputErrorMessage + "\n");
}

TEST_F(BatchTest, StepThatStopsTheRunExitsOneWithItsMessageLines) {
  const Result r = Run({"--set", "Text26=0", "--steps", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Zunk2:                 Несовместимость параметров\n"
            "Быстрее всего получились слишком большие силы \n"
            "а следоватедьно ускорения, скорости и координаты, что при\n"
            "заданных масштабах не позволяет вывести их на зкран\n");
}

// A record file that can never take a record stops the run at the first record, in the step
// with its message, whatever kind of file it is; the runner ends by itself with status 1.
TEST_F(BatchTest, RecordFileThatTakesNothingStopsTheRunWithTheFileMessage) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string fileMessage = std::string("Zunk2: ") + kFileErrorMessage + "\n";
  // A FIFO is opened without waiting for a reader and refused when it has none; the pipe's
  // write fails with EPIPE instead of SIGPIPE ending the program.
  for (const auto& [what, file, to, reason] :
       {std::tuple{"a FIFO without a reader", fifo.string(), Out::kFile,
                   "из этого канала никто не читает"},
        std::tuple{"standard output, a pipe whose reader has gone", std::string("/dev/stdout"),
                   Out::kClosedPipe, "читавший из канала закрыл его"}}) {
    SCOPED_TRACE(what);
    const Result r =
        Run({"--set", "Check2=1", "--set", "Text57=1", "--steps", "50", "--record", file},
            "C.UTF-8", to);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fileMessage + file + ": " + reason + "\n");
  }
}

TEST_F(BatchTest, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"extra"},
      {"--steps"},
      {"--steps", "-1"},
      {"--steps", "+5"},
      {"--steps", "1e3"},
      {"--steps", ""},
      {"--steps", "12x"},
      {"--steps", "1000000001"},
      {"--steps", "99999999999999999999999"},
      {"--set", "Text66=1"},
      {"--set", "Text0=1"},
      {"--set", "Text01=1"},
      {"--set", "text1=1"},
      {"--set", "Label1=1"},
      {"--set", "Text1"},
      {"--set", "Check1=2"},
      {"--set", "Check2=yes"},
      {"--set", "Option1="},
      {"--answer", "maybe"},
      {"--reverse-at", "0"},
      {"--reverse-at", "x"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::Message() << args.front() << (args.size() > 1 ? " " + args[1] : ""));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("zunk2-batch: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
  }
}

TEST_F(BatchTest, HelpDescribesEveryOptionWithAnExample) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* s : {"Usage: zunk2-batch", "--set NAME=TEXT", "--steps N", "--record FILE",
                        "--answer yes|no", "--reverse-at K", "--print-fields", "--load FILE",
                        "--save FILE", "--preset ID", "--list-presets", "Lorentz (Check1)",
                        "Record (Check2)", "Placement", "Exit status", "Example"}) {
    EXPECT_NE(r.out.find(s), std::string::npos) << s;
  }
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) != 0) {
      std::string named = " ";  // built up: GCC 12 warns wrongly on " " + std::string at -O3
      named += f.name;
      named += " (Text" + std::to_string(f.number) + ")";
      EXPECT_NE(r.out.find(named), std::string::npos) << named;
    }
  }
}

// The options that set the panel act in their order: a file, one value changed by name, the
// panel saved; the saved file holds the file's values but that one.
TEST_F(BatchTest, PanelOptionsActInCommandLineOrder) {
  const fs::path a = folder_ / "a.zunk", b = folder_ / "b.zunk";
  std::ofstream(a) << "# from a teacher\nVX1=3\nVY2=-4\nPlacement=start\nLorentz=1\n";
  const Result r = Run({"--set", "VY1=7", "--load", a.string(), "--set", "VX1=2,5", "--save",
                        b.string(), "--set", "Text8=9", "--steps", "0", "--print-fields"},
                       "ru_RU.UTF-8");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Printed(r.out, kVX1), "2,5");
  EXPECT_EQ(Printed(r.out, kVY2), "-4");
  EXPECT_EQ(Printed(r.out, kVY1), "9");  // after the save
  const std::string saved = Slurp(b);
  for (const char* line : {"\nVX1=2.5\n", "\nVY1=7\n", "\nVY2=-4\n", "\nq1=3.2\n", "\nLorentz=1\n",
                           "\nRecord=0\n", "\nPlacement=start\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
  }
}

TEST_F(BatchTest, ABadParameterFileIsAUsageErrorNamingFileLineAndReason) {
  const fs::path bad = folder_ / "bad.zunk";
  std::ofstream(bad) << "m10=2\nVX1=fast\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--load", bad.string()},
       "zunk2-batch: " + bad.string() + ":2: «fast» - не число (VX1, число пишется с точкой)\n"},
      {{"--load", (folder_ / "none.zunk").string()},
       "zunk2-batch: " + (folder_ / "none.zunk").string() + ": нет такого файла или папки\n"},
      {{"--set", "dt=abc", "--save", (folder_ / "c.zunk").string()},
       "zunk2-batch: поле dt (Text54): «abc» - не число\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_FALSE(fs::exists(folder_ / "c.zunk"));
}

TEST_F(BatchTest, ListPresetsPrintsEachIdAndTitleAndAPresetFillsThePanel) {
  const Result list = Run({"--list-presets"});
  EXPECT_EQ(list.status, 0);
  std::string expected;
  for (const Preset& p : Presets()) {
    expected += std::string(p.id) + "\t" + p.title + "\n";
  }
  EXPECT_EQ(list.out, expected);

  const Preset& first = Presets().front();
  const Result one =
      Run({"--preset", first.id, "--steps", "0", "--save", (folder_ / "p.zunk").string()});
  EXPECT_EQ(one.status, 0) << one.err;
  HeadlessWindow w;
  Experiment e;
  LoadForm(e, w);
  ApplyPreset(first, w);
  EXPECT_EQ(Slurp(folder_ / "p.zunk"), ParameterText(w));

  const Result unknown = Run({"--preset", "no-such-experiment"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "zunk2-batch: no ready experiment 'no-such-experiment' (see zunk2-batch --help)\n");
}

TEST_F(BatchTest, PrintFieldsPrintsAllSixtyFiveInOrder) {
  const Result r = Run({"--steps", "0", "--print-fields"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 65u);
  for (int n = 1; n <= 65; ++n) {
    EXPECT_TRUE(lines[n - 1].starts_with("Text" + std::to_string(n) + "=")) << lines[n - 1];
  }
  EXPECT_EQ(Printed(r.out, kM10), "1");
  EXPECT_EQ(Printed(r.out, kQExp), "-19");
  EXPECT_EQ(Printed(r.out, kMt), "0.025");
  EXPECT_NEAR(ReadReal(Printed(r.out, kMx)), 0.34142, 1e-12);
  EXPECT_EQ(Printed(r.out, kShownT), "Text60");  // no step has run
}

TEST_F(BatchTest, RecordsGoToTheRecordFileWhileCheck2IsTicked) {
  const fs::path file = folder_ / "z.dat";
  Result r = Run({"--steps", "31", "--record", file.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists(file));

  r = Run({"--set", "Check2=1", "--steps", "31", "--record", file.string()});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = Lines(Slurp(file));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("T= "); }),
            3);  // steps 11, 21 and 31
}

TEST_F(BatchTest, NumbersFollowTheLocale) {
  struct Case {
    const char* locale;
    const char* t0;
    int status;
    const char* mt;  // Mt = T0/4
  };
  for (const Case c : {Case{"ru_RU.UTF-8", "0,2", 0, "0,05"}, Case{"ru_RU.UTF-8", "0.2", 1, ""},
                       Case{"C.UTF-8", "0.2", 0, "0.05"}, Case{"C.UTF-8", "0,2", 1, ""}}) {
    SCOPED_TRACE(testing::Message() << c.locale << " " << c.t0);
    const Result r =
        Run({"--set", std::string("Text16=") + c.t0, "--steps", "0", "--print-fields"}, c.locale);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(Printed(r.out, kT0), c.t0);
      EXPECT_EQ(Printed(r.out, kMt), c.mt);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err, std::string("Zunk2: ") + kInputErrorMessage + "\n");
    }
  }
}

TEST_F(BatchTest, AnswerNoStopsAtTheQuestion) {
  std::vector<std::string> args = MovingApart();
  args.insert(args.end(), {"--steps", "10"});
  Result r = Run(args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kEqQuestionLines);

  args.insert(args.end(), {"--answer", "no"});
  r = Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kEqQuestionLines);
}

// After Reverse the time restarts at 0 and the balls move back: the readouts of the last step
// show the time reached since the last reversal and the sign of VX1.
TEST_F(BatchTest, ReverseAtPressesReverseAfterTheTick) {
  struct Case {
    std::vector<std::string> reverses;
    double time;
    double vx1Sign;
  };
  const std::vector<Case> cases = {
      {{}, 20 * 0.0005, 1},
      {{"--reverse-at", "10"}, 10 * 0.0005, -1},
      {{"--reverse-at", "10", "--reverse-at", "10"}, 10 * 0.0005, 1},
      {{"--reverse-at", "5", "--reverse-at", "15"}, 5 * 0.0005, 1},
      {{"--reverse-at", "21"}, 20 * 0.0005, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reverses.size() / 2 << " reverses, T " << c.time);
    std::vector<std::string> args{"--steps", "20", "--print-fields"};
    args.insert(args.end(), c.reverses.begin(), c.reverses.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(ReadReal(Printed(r.out, kShownT)), c.time, 1e-15);
    EXPECT_EQ(ReadReal(Printed(r.out, kShownVX1)) > 0 ? 1 : -1, c.vx1Sign);
  }
}

}  // namespace
}  // namespace zunk
