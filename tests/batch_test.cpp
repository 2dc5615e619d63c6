// zunk2-batch end to end: a child process with its arguments, locale, output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "run/summary.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "setup/start.h"
#include "tests/text_files.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/headless_window.h"

extern char** environ;

namespace zunk {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;  // the exit status, or -1 when the child did not exit
  std::string out, err;
};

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

  // Where the child's standard output goes: a file that the result reads back, a pipe whose
  // reader has gone before the child starts, or a full device.
  enum class Out { kFile, kClosedPipe, kFull };

  // A child started and not yet waited for; its standard output and error go to its own files
  // (`tag` tells them apart when several run at once).
  struct Child {
    pid_t pid = -1;
    fs::path out, err;
    Out to = Out::kFile;
  };

  // Starts zunk2-batch with the given arguments, in the given locale for all categories, under
  // `launcher_` when that is set (a program that runs the rest of its command line).
  Child Spawn(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
              Out to = Out::kFile, const std::string& tag = "") const {
    Child child{-1, folder_ / ("stdout" + tag), folder_ / ("stderr" + tag), to};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (to == Out::kClosedPipe) {
      EXPECT_EQ(pipe(pipeEnds), 0);
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      close(pipeEnds[0]);
    } else if (to == Out::kFull) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    for (const int fd : closed_) {
      posix_spawn_file_actions_addclose(&actions, fd);
    }

    std::vector<std::string> words = launcher_;
    words.push_back(ZUNK_BATCH_PATH);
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

    const int spawned =
        posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) {
      close(pipeEnds[1]);
    }
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      child.pid = -1;
    }
    return child;
  }

  // Waits for the child's end. A child that has not ended after a minute hangs: it is killed,
  // and its status is -1.
  static Result Wait(const Child& child) {
    Result r;
    if (child.pid < 0) {
      return r;
    }
    int wstatus = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child.pid, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "zunk2-batch hangs";
        kill(child.pid, SIGKILL);
        waitpid(child.pid, &wstatus, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = child.to == Out::kFile ? Slurp(child.out) : "";
    r.err = Slurp(child.err);
    return r;
  }

  // Runs zunk2-batch to its end: Spawn, then Wait.
  Result Run(const std::vector<std::string>& args, const std::string& locale = "C.UTF-8",
             Out to = Out::kFile) const {
    return Wait(Spawn(args, locale, to));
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
  std::vector<std::string> launcher_;
  std::vector<int> closed_;  // the standard descriptors that the child starts without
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
  EXPECT_EQ(r.err, std::string("Zunk2: ") + kInputErrorMessage + "\nшаг, с: число, например 1.5\n");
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

// Started without standard error, the run opens its CSV file at descriptor 2 unless that is kept
// taken: the message of the question then goes nowhere, never into the file.
TEST_F(BatchTest, AClosedStandardDescriptorIsNotTakenByAnOutputFile) {
  const fs::path csv = folder_ / "h.csv";
  std::vector<std::string> args = MovingApart();
  args.insert(args.end(), {"--steps", "10", "--csv", csv.string()});
  closed_ = {STDERR_FILENO};
  const Result r = Run(args);
  EXPECT_EQ(r.status, 0);
  const std::string rows = Slurp(csv);
  EXPECT_TRUE(rows.starts_with(HistoryHeader())) << rows;
  EXPECT_EQ(rows.find("Zunk2"), std::string::npos) << rows;
  EXPECT_EQ(Lines(rows).size(), 1u + 9u) << rows;  // a graph step in steps 2 … 10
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
      {"--impact-table", ""},
      {"--show", "legends"},
      {"--show", "legend,"},
      {"--show", ""},
      {"--back-at", "5"},
      {"--back-at", "5:"},
      {"--back-at", ":5"},
      {"--back-at", "0:3"},
      {"--back-at", "3:0"},
      {"--back-at", "3:-1"},
      {"--back-at", "3:2:1"},
      {"--back-at", "1000000001:1"},
      {"--back-at", "3:1000000001"},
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

// What a printing option prints is its whole result: lost, it is a failure like that of --csv -.
TEST_F(BatchTest, PrintedOutputThatIsLostExitsOneWithOneLine) {
  const std::vector<std::vector<std::string>> printing = {{"--help"},
                                                          {"--version"},
                                                          {"--list-presets"},
                                                          {"--summary-header"},
                                                          {"--steps", "0", "--print-fields"}};
  const struct {
    const char* what;
    Out to;
    std::vector<int> closed;
  } sinks[] = {{"a full device", Out::kFull, {}},
               {"a pipe whose reader has gone", Out::kClosedPipe, {}},
               {"a closed descriptor", Out::kFile, {STDOUT_FILENO}}};
  for (const auto& sink : sinks) {
    for (const std::vector<std::string>& args : printing) {
      SCOPED_TRACE(testing::Message() << args.back() << " to " << sink.what);
      closed_ = sink.closed;
      const Result r = Run(args, "C.UTF-8", sink.to);
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.err.starts_with("zunk2-batch: standard output: ")) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    }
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
      EXPECT_EQ(r.err, std::string("Zunk2: ") + kInputErrorMessage + "\nT0, с: число, например 1" +
                           (c.t0[1] == '.' ? "," : ".") + "5\n");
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

// A run of S ticks with steps back ends as the plain run of S ticks less the steps back: the
// fields, both pictures (the graph's legend on), the time history, the table before and after,
// the summary row and the accuracy alike. Reverses after
// the state gone back to are undone; those later count their ticks from there; and no step back
// goes past Start. Each case: the words of both runs but --steps, the ticks of each, and the
// options of the run with steps back and of its plain twin.
TEST_F(BatchTest, BackAtEndsAsThePlainRunWithoutTheUndoneSteps) {
  struct Case {
    std::string name;
    std::vector<std::string> panel;
    int ticks, plainTicks;
    std::vector<std::string> back, plain;
  };
  std::vector<Case> cases = {
      {"default", {}, 800, 600, {"--back-at", "500:200"}, {}},
      {"every step drawn",
       {"--set", "NPic=1", "--set", "NGraph=1"},
       500,
       499,
       {"--back-at", "300:1"},
       {}},
      {"several", {}, 900, 550, {"--back-at", "300:100", "--back-at", "600:250"}, {}},
      {"two at one tick", {}, 600, 500, {"--back-at", "300:60", "--back-at", "300:40"}, {}},
      {"past a Reverse", {}, 600, 450, {"--reverse-at", "200", "--back-at", "300:150"}, {}},
      {"to a Reverse's step",
       {},
       600,
       500,
       {"--reverse-at", "200", "--back-at", "300:100"},
       {"--reverse-at", "200"}},
      {"a Reverse before and one after",
       {},
       700,
       550,
       {"--reverse-at", "100", "--back-at", "300:150", "--reverse-at", "400"},
       {"--reverse-at", "100", "--reverse-at", "250"}},
      {"more than the steps run: to Start", {}, 500, 400, {"--back-at", "100:500"}, {}},
      {"to Start twice", {}, 500, 300, {"--back-at", "100:100", "--back-at", "200:150"}, {}},
  };
  for (const Preset& p : Presets()) {
    cases.push_back({p.id,
                     {"--preset", p.id},
                     std::min(p.steps, 900),
                     std::min(p.steps, 900) - 400,
                     {"--back-at", "600:400"},
                     {}});
  }
  std::mt19937 random(19);
  const auto uniform = [&random](double low, double high) {
    return RealText(std::uniform_real_distribution<double>(low, high)(random));
  };
  for (int n = 0; n < 3; ++n) {
    std::vector<std::string> panel = {
        "--set", "Ks=" + uniform(0, 1),          "--set", "Q1=" + uniform(-3, 3),
        "--set", "Q2=" + uniform(-3, 3),         "--set", "QExp=-4",
        "--set", "NPic=" + std::to_string(1 + n)};
    for (const char* v : {"VX1", "VY1", "VX2", "VY2"}) {
      panel.insert(panel.end(), {"--set", std::string(v) + "=" + uniform(-10, 10)});
    }
    cases.push_back({"random " + std::to_string(n),
                     panel,
                     700,
                     450,
                     {"--back-at", "400:100", "--back-at", "650:150"},
                     {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outputs = [&](const std::string& tag, int ticks,
                             const std::vector<std::string>& more) {
      std::vector<std::string> args = c.panel;
      args.insert(args.end(), more.begin(), more.end());
      const std::string at = (folder_ / tag).string();
      args.insert(args.end(),
                  {"--steps", std::to_string(ticks), "--print-fields", "--csv", at + ".csv",
                   "--summary", at + ".sum", "--png-trajectory", at + "1.png", "--png-graph",
                   at + "2.png", "--impact-table", at + ".imp", "--show", "legend"});
      return args;
    };
    const Child back = Spawn(outputs("back", c.ticks, c.back), "C.UTF-8", Out::kFile, "back");
    const Child plain =
        Spawn(outputs("plain", c.plainTicks, c.plain), "C.UTF-8", Out::kFile, "plain");
    const Result b = Wait(back), p = Wait(plain);
    EXPECT_EQ(b.status, p.status) << b.err;
    EXPECT_EQ(b.err, p.err);
    EXPECT_EQ(b.out, p.out);
    for (const char* file : {".csv", ".sum", "1.png", "2.png", ".imp"}) {
      const std::string got = Slurp(folder_ / ("back" + std::string(file)));
      EXPECT_FALSE(got.empty()) << file;
      EXPECT_TRUE(got == Slurp(folder_ / ("plain" + std::string(file)))) << file;
    }
    std::string steps = ",";  // built up: GCC 12 warns wrongly on "," + std::string at -O3
    steps += std::to_string(c.plainTicks);
    steps += ',';
    EXPECT_NE(Slurp(folder_ / "back.sum").find(steps), std::string::npos);
  }
}

// The twins of --accuracy run the plain run that the run ends as; records written in an undone
// stretch stay in the record file, which only grows.
TEST_F(BatchTest, BackAtEstimatesTheRunAsItEndsAndKeepsItsRecords) {
  const std::vector<std::string> panel = {"--set", "Check2=1", "--set", "NGraph=5"};
  const auto run = [&](const std::string& tag, const std::vector<std::string>& more) {
    std::vector<std::string> args = panel;
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"--record", (folder_ / (tag + ".dat")).string(), "--accuracy",
                             (folder_ / (tag + ".acc")).string()});
    return Spawn(args, "C.UTF-8", Out::kFile, tag);
  };
  const Child back = run("back", {"--steps", "700", "--reverse-at", "450", "--back-at", "500:200"});
  const Child plain = run("plain", {"--steps", "500"});
  const Child before = run("before", {"--steps", "500", "--reverse-at", "450"});
  for (const Child& child : {back, plain, before}) {
    EXPECT_EQ(Wait(child).status, 0);
  }
  EXPECT_EQ(Slurp(folder_ / "back.acc"), Slurp(folder_ / "plain.acc"));
  // The first 500 ticks went to the file as they would without the step back, and 200 more after.
  const std::string records = Slurp(folder_ / "back.dat"), first = Slurp(folder_ / "before.dat");
  EXPECT_TRUE(records.starts_with(first));
  EXPECT_GT(records.size(), first.size());
}

// The fields of a CSV line without quotes, as the history writes it.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The value of a CSV number, read by the standard library; nothing unless all of it reads.
std::optional<double> Number(const std::string& field) {
  double x = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), x);
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
    return std::nullopt;
  }
  return x;
}

// Whether the text is the history's header and then rows of numbers, each line whole; the rows'
// times are those of the steps first, first + stride, … of a run with dt = 0.0005 s.
testing::AssertionResult WholeRows(const std::string& csv, int first, int stride) {
  if (!csv.starts_with(HistoryHeader())) {
    return testing::AssertionFailure() << "no header: " << csv.substr(0, 200);
  }
  if (!csv.ends_with("\n")) {
    return testing::AssertionFailure()
           << "a part of a row at the end: " << csv.substr(csv.size() > 300 ? csv.size() - 300 : 0);
  }
  const std::vector<std::string> lines = Lines(csv);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> fields = Fields(lines[k]);
    if (fields.size() != HistoryColumns().size() ||
        !std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return Number(f).has_value(); })) {
      return testing::AssertionFailure() << "row " << k << " is not whole: " << lines[k];
    }
    const double time = (first + static_cast<double>(k - 1) * stride) * 0.0005;
    if (std::fabs(*Number(fields[0]) - time) > 1e-9 * time) {
      return testing::AssertionFailure() << "row " << k << " at T = " << fields[0] << ", not "
                                         << time << ": a row lost or repeated";
    }
  }
  return testing::AssertionSuccess() << lines.size() - 1 << " rows";
}

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// NGraph = 7 over 100 steps: graph steps 8, 15, …, 99, floor(99 / 7) = 14 rows. The last row holds,
// to the bit, what the readouts show at the end, read in the run's own number form; the CSV itself
// is the same in both locales, in a file and on standard output (before the printed fields).
TEST_F(BatchTest, CsvHasARowPerGraphStepTheLastAsTheReadoutsShowInEitherLocale) {
  std::optional<std::string> first;
  for (const char* locale : {"ru_RU.UTF-8", "C.UTF-8"}) {
    for (const bool toStandardOutput : {false, true}) {
      SCOPED_TRACE(testing::Message() << locale << (toStandardOutput ? ", -" : ", a file"));
      const fs::path file = folder_ / "h.csv";
      const Result r = Run({"--set", "NGraph=7", "--steps", "100", "--print-fields", "--csv",
                            toStandardOutput ? "-" : file.string()},
                           locale);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      const std::size_t fieldsAt = r.out.find("Text1=");
      ASSERT_NE(fieldsAt, std::string::npos);
      const std::string csv = toStandardOutput ? r.out.substr(0, fieldsAt) : Slurp(file);
      if (!toStandardOutput) {
        EXPECT_EQ(fieldsAt, 0u) << "the CSV went to standard output too";
      }
      EXPECT_TRUE(WholeRows(csv, 8, 7));
      const std::vector<std::string> lines = Lines(csv);
      ASSERT_EQ(lines.size(), 1u + 14u);
      const std::vector<std::string> last = Fields(lines.back());

      SetDecimalSeparator(std::string_view(locale).starts_with("ru") ? ',' : '.');
      for (std::size_t k = 0; k < HistoryColumns().size(); ++k) {
        const HistoryColumn& c = HistoryColumns()[k];
        if (c.shown != 0) {
          const std::optional<double> shown = ParseReal(Printed(r.out, c.shown));
          EXPECT_TRUE(shown && Bits(*shown) == Bits(*Number(last[k])))
              << c.quantity << ": " << last[k] << " against " << Printed(r.out, c.shown);
        }
      }
      SetDecimalSeparator('.');
      if (!first) {
        first = csv;
      } else {
        EXPECT_EQ(csv, *first);
      }
    }
  }
}

// A long run killed at seeded random moments: each time the file holds the header and whole
// rows, one for each graph step from the first on, none lost or repeated. Each row goes to the
// system whole, in one write; the one tear that remains is the kernel's own: a write that SIGKILL
// finds half copied stops at the page boundary it reached (about one kill in a hundred lands
// there), so a last line cut at a multiple of 4096 bytes is set aside and counted.
TEST_F(BatchTest, KilledCsvRunsLeaveOnlyWholeRows) {
  const fs::path file = folder_ / "long.csv";
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> pause(1, 400);
  int tornAtAPage = 0;
  for (int kill = 0; kill < 6; ++kill) {
    const int ms = pause(random);
    SCOPED_TRACE(testing::Message() << "killed " << ms << " ms after its first rows");
    fs::remove(file);
    const Child child = Spawn({"--steps", "1000000000", "--set", "Text16=1000", "--set",
                               "Text56=1000", "--csv", file.string()});
    ASSERT_GT(child.pid, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code error;
    while (fs::file_size(file, error) < 8192 || error) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no rows come";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, WNOHANG), 0) << "the run ended by itself";
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::string csv = Slurp(file);
    if (!csv.ends_with("\n") && csv.size() % 4096 == 0) {
      ++tornAtAPage;
      csv.erase(csv.rfind('\n') + 1);
    }
    EXPECT_TRUE(WholeRows(csv, 2, 1));
  }
  RecordProperty("torn_at_a_page", tornAtAPage);
  EXPECT_LE(tornAtAPage, 1);
}

// A file of --csv, --png-* or --summary that cannot be written: exit 1 and the line
// "zunk2-batch: <path>: <reason>". A --csv file stops the run at once.
TEST_F(BatchTest, AnOutputFileThatCannotBeWrittenExitsOneWithItsPathAndReason) {
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = (folder_ / "no such folder" / "x").string();
  struct Case {
    const char* option;
    std::string path;
    Out to;
    std::string named;  // the path as the message names it
    std::string reason;
  };
  const std::string gone = "читавший из канала закрыл его";
  const std::string notRegular = "это не обычный файл";
  const std::string noReader = "из этого канала никто не читает";
  const std::string noFolder = "нет такого файла или папки";
  const Case cases[] = {
      {"--csv", fifo.string(), Out::kFile, fifo.string(), noReader},
      {"--csv", "-", Out::kClosedPipe, "standard output", gone},
      {"--csv", missing, Out::kFile, missing, noFolder},
      {"--summary", fifo.string(), Out::kFile, fifo.string(), noReader},
      {"--summary", "-", Out::kClosedPipe, "standard output", gone},
      {"--summary", missing, Out::kFile, missing, noFolder},
      {"--png-trajectory", fifo.string(), Out::kFile, fifo.string(), notRegular},
      {"--png-trajectory", "/dev/stdout", Out::kClosedPipe, "/dev/stdout", notRegular},
      {"--png-graph", missing, Out::kFile, missing, noFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.path);
    const fs::path summary = folder_ / "summary.csv";
    fs::remove(summary);
    std::vector<std::string> args{"--steps", "20", c.option, c.path};
    if (std::string_view(c.option) != "--summary") {
      args.insert(args.end(), {"--summary", summary.string()});
    }
    const Result r = Run(args, "C.UTF-8", c.to);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zunk2-batch: " + c.named + ": " + c.reason + "\n");
    if (std::string_view(c.option) == "--summary") {
      continue;
    }
    // The run's own row says how it ended: no steps after a --csv file failed at its open.
    const std::vector<std::string> row = Fields(Slurp(summary));
    ASSERT_GE(row.size(), 3u);
    EXPECT_EQ(row[row.size() - 3], std::string_view(c.option) == "--csv" ? "0" : "20");
    EXPECT_EQ(row[row.size() - 2], "1");
    EXPECT_EQ(row.back(), c.named + ": " + c.reason + "\n");
  }
}

// A read-only file: refused, and left as it was. Root is not bound by permissions, so as root the
// runner is started as nobody, in a folder of its own.
TEST_F(BatchTest, AReadOnlyOutputFileIsRefusedAndKept) {
  if (geteuid() == 0) {
    launcher_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const fs::path mine = folder_ / "mine";
  fs::create_directory(mine);
  const fs::path file = mine / "kept";
  std::ofstream(file) << "kept\n";
  if (geteuid() == 0) {
    ASSERT_EQ(chown(mine.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const char* option : {"--csv", "--png-graph", "--png-trajectory", "--summary"}) {
    SCOPED_TRACE(option);
    const Result r = Run({"--steps", "5", option, file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zunk2-batch: " + file.string() + ": нет доступа\n");
    EXPECT_EQ(Slurp(file), "kept\n");
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(mine), {}), std::vector<fs::path>{file})
      << "a file was left beside it";
}

// The summary row: the inputs as set, the last row of --csv to the character, the steps run, the
// exit status and an empty message; the same on standard output.
TEST_F(BatchTest, SummaryRowHoldsTheInputsTheLastCsvRowAndHowTheRunEnded) {
  const fs::path csv = folder_ / "h.csv", summary = folder_ / "s.csv";
  const std::vector<std::string> panel{"--set", "VX1=1,5", "--set", "NGraph=3", "--steps", "50"};
  std::vector<std::string> args = panel;
  args.insert(args.end(), {"--csv", csv.string(), "--summary", summary.string()});
  const Result r = Run(args, "ru_RU.UTF-8");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> header =
      Fields(SummaryHeader().substr(0, SummaryHeader().size() - 1));
  const std::string row = Slurp(summary);
  ASSERT_TRUE(row.ends_with("\n"));
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1);
  const std::vector<std::string> fields = Fields(row.substr(0, row.size() - 1));
  ASSERT_EQ(fields.size(), header.size()) << row;
  const auto at = [&](const std::string& name) {
    return fields.at(std::find(header.begin(), header.end(), name) - header.begin());
  };
  EXPECT_EQ(at("VX1"), "1.5");
  EXPECT_EQ(at("NGraph"), "3");
  EXPECT_EQ(at("Placement"), "contact");
  const std::vector<std::string> last = Fields(Lines(Slurp(csv)).back());
  const std::size_t inputs = header.size() - last.size() - 3;
  EXPECT_EQ(std::vector<std::string>(fields.begin() + inputs, fields.end() - 3), last);
  EXPECT_EQ(std::vector<std::string>(fields.end() - 3, fields.end()),
            (std::vector<std::string>{"50", "0", ""}));

  args = panel;
  args.insert(args.end(), {"--summary", "-"});
  const Result out = Run(args, "ru_RU.UTF-8");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, row);
}

TEST_F(BatchTest, SummaryHeaderPrintsTheHeaderAloneAndExitsZero) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--summary-header"},
        std::vector<std::string>{"--steps", "5", "--summary-header", "--print-fields"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, SummaryHeader());
    EXPECT_EQ(r.err, "");
  }
}

// Runs that end at once append their rows to one file together: every row whole, one per run.
TEST_F(BatchTest, ConcurrentSummariesIntoOneFileAreWholeRows) {
  constexpr int kRuns = 12;
  const fs::path summary = folder_ / "runs.csv";
  std::vector<Child> children;
  for (int k = 1; k <= kRuns; ++k) {
    children.push_back(Spawn(
        {"--set", "VX1=" + std::to_string(k), "--steps", "200", "--summary", summary.string()},
        "C.UTF-8", Out::kFile, std::to_string(k)));
  }
  for (const Child& child : children) {
    const Result r = Wait(child);
    EXPECT_EQ(r.status, 0) << r.err;
  }
  const std::vector<std::string> header =
      Fields(SummaryHeader().substr(0, SummaryHeader().size() - 1));
  const std::size_t vx1 = std::find(header.begin(), header.end(), "VX1") - header.begin();
  const std::string text = Slurp(summary);
  ASSERT_TRUE(text.ends_with("\n"));
  std::set<std::string> speeds;
  for (const std::string& line : Lines(text)) {
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), header.size()) << line;
    EXPECT_EQ(fields[fields.size() - 3], "200") << line;
    speeds.insert(fields[vx1]);
  }
  EXPECT_EQ(Lines(text).size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(speeds.size(), static_cast<std::size_t>(kRuns));
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((fs::path(folder) / program).c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

// A sweep as the README runs one: GNU parallel starts the runs four at a time, each appending its
// summary row to one file; the soft viscous impact at 16 speeds, 0.25 … 4 m/s, through the impact
// (at 0.5 s, 0.16 s long). Every row is whole and the same as the row of that run made alone.
TEST_F(BatchTest, ASweepThroughParallelAppendsWholeRowsEqualToTheRunsAlone) {
  ASSERT_TRUE(OnPath("parallel")) << "GNU parallel is missing: tools/install-deps installs it";
  const std::vector<std::string> run{"--preset", "soft-viscous", "--steps", "8000", "--set"};
  std::vector<std::string> speeds;
  for (int k = 1; k <= 16; ++k) {
    std::ostringstream speed;
    speed << 0.25 * k;
    speeds.push_back(speed.str());
  }
  const fs::path swept = folder_ / "runs.csv";
  std::vector<std::string> args = run;
  args.insert(args.end(), {"VX1={}", "--summary", swept.string(), ":::"});
  args.insert(args.end(), speeds.begin(), speeds.end());
  launcher_ = {"parallel", "--will-cite", "-q", "-j4"};
  const Result sweep = Run(args);
  launcher_.clear();
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  EXPECT_EQ(sweep.out + sweep.err, "");

  std::vector<std::string> alone;
  for (const std::string& speed : speeds) {
    args = run;
    args.insert(args.end(), {"VX1=" + speed, "--summary", "-"});
    const Result one = Run(args);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(Lines(one.out).size(), 1u) << one.out;
    alone.push_back(Lines(one.out).front());
  }

  const std::string text = Slurp(swept);
  EXPECT_TRUE(text.ends_with("\n"));
  std::vector<std::string> rows = Lines(text);
  const std::size_t width = Fields(SummaryHeader()).size();
  for (const std::string& row : rows) {
    EXPECT_EQ(Fields(row).size(), width) << "not a whole row: " << row;
  }
  // The rows differ in their inputs alone at the start, so sorted lines are sorted by input.
  std::sort(rows.begin(), rows.end());
  std::sort(alone.begin(), alone.end());
  EXPECT_EQ(rows, alone);
}

// A ready experiment runs its own course unless --steps says otherwise, wherever --steps stands.
TEST_F(BatchTest, APresetWithoutStepsRunsItsOwnCourse) {
  const Preset& shortest =
      *std::min_element(Presets().begin(), Presets().end(),
                        [](const Preset& a, const Preset& b) { return a.steps < b.steps; });
  const std::string id = shortest.id;
  const struct {
    std::vector<std::string> args;
    std::string steps;
  } cases[] = {
      {{"--preset", id}, std::to_string(shortest.steps)},
      {{"--preset", "soft-viscous", "--preset", id}, std::to_string(shortest.steps)},
      {{"--preset", id, "--steps", "7"}, "7"},
      {{"--steps", "7", "--preset", id}, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args.front() << " " << c.args[1] << " …");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--summary", "-"});
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> row = Fields(r.out);
    ASSERT_GE(row.size(), 3u);
    EXPECT_EQ(row[row.size() - 3], c.steps);
  }
}

// Two outputs of one run on one file, by any of its names: a usage error before anything is
// written, not the last one's file alone.
TEST_F(BatchTest, TwoOutputsOnOneFileAreAUsageError) {
  const std::string a = (folder_ / "a").string();
  const fs::path existing = folder_ / "e.csv", link = folder_ / "link", hard = folder_ / "hard";
  std::ofstream(existing) << "kept\n";
  fs::create_symlink(existing, link);
  fs::create_hard_link(existing, hard);
  const std::string out = (folder_ / "stdout").string();  // where Spawn sends standard output
  const std::vector<std::vector<std::string>> cases = {
      {"--csv", a, "--png-graph", a},
      {"--save", a, "--csv", a},
      {"--png-trajectory", a, "--png-graph", a},
      {"--summary", a, "--csv", a},
      {"--csv", a, "--record", a},
      {"--save", a, "--set", "VX1=2", "--save", a},
      {"--csv", a, "--png-graph", (folder_ / "." / "x" / ".." / "a").string()},
      {"--csv", existing.string(), "--summary", link.string()},
      {"--png-graph", hard.string(), "--summary", existing.string()},
      {"--csv", "-", "--summary", out},
      {"--impact-table", a, "--png-graph", a},
      {"--impact-table", "-", "--csv", "-"},
      {"--impact-table", "-", "--summary", out},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::Message()
                 << args[0] << " " << args[1] << " " << args[2] << " " << args.back());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("zunk2-batch: ")) << r.err;
    EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Nothing written but the row of --summary, which says how the run ended.
    std::string written = Slurp(a) + Slurp(existing).substr(std::string("kept\n").size());
    if (args.back() == out) {
      written += r.out;
    }
    for (const std::string& line : Lines(written)) {
      const std::vector<std::string> row = Fields(line);
      ASSERT_GE(row.size(), 2u) << line;
      EXPECT_EQ(row[row.size() - 2], "2") << line;
    }
    EXPECT_EQ(Lines(written).size(),
              std::count(args.begin(), args.end(), std::string("--summary")) > 0 ? 1u : 0u);
    fs::remove(a);
    std::ofstream(existing) << "kept\n";
  }
}

// A sweep's table holds every run: one that ends in a usage error, a bad parameter file
// included, still writes its row, with status 2 and the message; the inputs empty when none was
// set, the panel's when the error came while it was set. A --set text with a line break keeps
// the row one line.
TEST_F(BatchTest, ARunThatEndsInAUsageErrorStillWritesItsSummaryRow) {
  const fs::path bad = folder_ / "bad.zunk", summary = folder_ / "s.csv";
  std::ofstream(bad) << "VX1=fast\n";
  const std::size_t inputs = ParameterNames().size();
  const struct {
    std::vector<std::string> args;
    std::string m10;  // the first of the inputs
    std::string status, message;
  } cases[] = {
      {{"--frobnicate", "--summary", summary.string()}, "", "2", "unknown option '--frobnicate'"},
      {{"--summary", summary.string(), "--steps", "x", "--set", "--summary", "other"},
       "",
       "2",
       "--steps needs a whole number from 0 to 1000000000, not 'x'"},
      {{"--set", "m10=2", "--load", bad.string(), "--summary", summary.string()},
       "2",
       "2",
       bad.string() + ":1: «fast» - не число (VX1, число пишется с точкой)"},
      // The message's two lines, joined by a space as every line break of a row.
      {{"--set", "m10=1\n2", "--summary", summary.string()},
       "1 2",
       "1",
       std::string(kInputErrorMessage) + " m10: число, например 1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args[0] << " " << c.args[1]);
    fs::remove(summary);
    const Result r = Run(c.args);
    EXPECT_EQ(std::to_string(r.status), c.status) << r.err;
    const std::string text = Slurp(summary);
    ASSERT_EQ(Lines(text).size(), 1u) << text;
    // The inputs are plain fields; the message may be quoted.
    const std::vector<std::string> row = Fields(Lines(text).front());
    ASSERT_GT(row.size(), inputs) << text;
    EXPECT_EQ(row.front(), c.m10);
    EXPECT_EQ(std::count(row.begin(), row.begin() + inputs, std::string()),
              c.m10.empty() ? static_cast<long>(inputs) : 0);
    EXPECT_TRUE(text.ends_with(",0," + c.status + "," + CsvField(c.message) + "\n")) << text;
  }
}

// The billiard balls' impact as its table tells it: the velocities exchanged, the momentum and the
// kinetic energy passed on whole; the same text on standard output and in a file, with a point in
// either locale.
TEST_F(BatchTest, ImpactTableIsTheBalanceSheetOfTheRun) {
  const fs::path file = folder_ / "impact.csv";
  const Result r = Run({"--preset", "billiard-head-on", "--impact-table", "-"}, "ru_RU.UTF-8");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Run({"--preset", "billiard-head-on", "--impact-table", file.string()}).status, 0);
  EXPECT_EQ(Slurp(file), r.out);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[0],
            "quantity,ball1_before,ball2_before,total_before,ball1_after,ball2_after,total_after");
  std::map<std::string, std::vector<std::string>> rows;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> row = Fields(lines[k]);
    ASSERT_EQ(row.size(), 7u) << lines[k];
    rows[row[0]] = row;
  }
  const auto value = [&rows](const char* quantity, int column) {
    return Number(rows[quantity].at(column)).value_or(NAN);
  };
  // 0.17 kg at 2 m/s on one at rest.
  EXPECT_EQ(rows["vx"], (std::vector<std::string>{"vx", "2", "0", "1", rows["vx"][4], rows["vx"][5],
                                                  rows["vx"][6]}));
  EXPECT_NEAR(value("vx", 4), 0, 1e-3);
  EXPECT_NEAR(value("vx", 5), 2, 1e-3);
  EXPECT_NEAR(value("vx", 6), 1, 1e-10);
  EXPECT_DOUBLE_EQ(value("px", 3), 0.34);
  EXPECT_NEAR(value("px", 6), 0.34, 1e-11);
  EXPECT_DOUBLE_EQ(value("E", 1), 0.34);
  EXPECT_NEAR(value("E", 5), 0.34, 1e-3);
  EXPECT_EQ(rows["w"], (std::vector<std::string>{"w", "0", "0", "", "0", "0", ""}));
}

// --show legend: the graph's PNG is the headless graph with the legend drawn over it when the run
// ends, pixel for pixel; the trajectory's is as without it.
TEST_F(BatchTest, ShowLegendDrawsItOverTheFinishedGraphAlone) {
  const fs::path graph = folder_ / "g.png", plainGraph = folder_ / "p.png";
  const fs::path trajectory = folder_ / "t.png", plainTrajectory = folder_ / "u.png";
  ASSERT_EQ(Run({"--steps", "700", "--show", "legend", "--png-graph", graph.string(),
                 "--png-trajectory", trajectory.string()})
                .status,
            0);
  ASSERT_EQ(Run({"--steps", "700", "--png-graph", plainGraph.string(), "--png-trajectory",
                 plainTrajectory.string()})
                .status,
            0);
  EXPECT_EQ(Slurp(trajectory), Slurp(plainTrajectory));
  EXPECT_NE(Slurp(graph), Slurp(plainGraph));

  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  ASSERT_TRUE(StartExperiment(e, w));
  const fs::path record = folder_ / "zunk.dat";
  for (int tick = 0; tick < 700 && w.timerEnabled; ++tick) {
    DoStep(e, w, record.string());
  }
  DrawGraphLegend(w.picture2);
  const QImage image =
      QImage(QString::fromStdString(graph.string())).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(image.width(), w.picture2.Width());
  ASSERT_EQ(image.height(), w.picture2.Height());
  int differing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const Rgb q = w.picture2.Pixel(x, y);
      differing += qRed(p) != q.r || qGreen(p) != q.g || qBlue(p) != q.b;
    }
  }
  EXPECT_EQ(differing, 0);
}

// --show momenta,centre and centre-frame: the trajectory's PNG changes, the graph's is as without.
TEST_F(BatchTest, ShowMomentaCentreAndItsFrameDrawInTheTrajectoryAlone) {
  const fs::path plain = folder_ / "u.png", plainGraph = folder_ / "h.png";
  ASSERT_EQ(Run({"--steps", "700", "--png-trajectory", plain.string(), "--png-graph",
                 plainGraph.string()})
                .status,
            0);
  for (const char* list : {"momenta,centre", "centre-frame"}) {
    const fs::path shown = folder_ / "t.png", graph = folder_ / "g.png";
    ASSERT_EQ(Run({"--steps", "700", "--show", list, "--png-trajectory", shown.string(),
                   "--png-graph", graph.string()})
                  .status,
              0)
        << list;
    EXPECT_NE(Slurp(shown), Slurp(plain)) << list;
    EXPECT_EQ(Slurp(graph), Slurp(plainGraph)) << list;
  }
}

// --accuracy: one row per column of --csv, in the history's order, the run's own values, with a
// decimal point under a decimal comma; a twin that stops is said and leaves the status alone.
TEST_F(BatchTest, AccuracyHasARowPerHistoryColumnAndATwinStopLeavesTheStatus) {
  const fs::path accuracy = folder_ / "accuracy.csv";
  const fs::path csv = folder_ / "history.csv";
  const Result r = Run({"--preset", "soft-viscous", "--steps", "2000", "--set", "NGraph=1", "--csv",
                        csv.string(), "--accuracy", accuracy.string()},
                       "ru_RU.UTF-8");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> rows = Lines(Slurp(accuracy));
  const std::vector<std::string> history = Lines(Slurp(csv));
  ASSERT_EQ(rows.size(), HistoryColumns().size() + 1);
  EXPECT_EQ(rows[0], "quantity,value,error,order,note");
  const std::vector<std::string> names = Fields(history.front());
  const std::vector<std::string> last = Fields(history.back());
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const std::vector<std::string> row = Fields(rows[k]);
    ASSERT_EQ(row.size(), 5u) << rows[k];
    EXPECT_EQ(row[0], names[k - 1]);
    EXPECT_EQ(row[1], last[k - 1]) << row[0];  // the last row is the end, NGraph being 1
    EXPECT_TRUE(Number(row[2])) << rows[k];
    const std::set<std::string> notes = {"", "rounding", "irregular"};
    EXPECT_TRUE(notes.contains(row[4])) << rows[k];
    EXPECT_EQ(row[3].empty(), row[4] == "rounding") << rows[k];
  }

  // NGraph × 4 does not fit the field: the twin at dt/4 cannot keep the graph's times.
  const Result stopped = Run({"--steps", "40", "--set", "NGraph=10000", "--accuracy", "-"});
  EXPECT_EQ(stopped.status, 0);
  EXPECT_EQ(stopped.err,
            "zunk2-batch: the twin at dt/4 stopped after 0 of 160 ticks: NGraph × 4 = 40000 is "
            "above 32767\n");
  const std::vector<std::string> out = Lines(stopped.out);
  ASSERT_EQ(out.size(), HistoryColumns().size() + 1);
  for (std::size_t k = 1; k < out.size(); ++k) {
    EXPECT_TRUE(out[k].ends_with(",,twin-stopped")) << out[k];
  }

  // Standard output takes one of them only.
  const Result both = Run({"--csv", "-", "--accuracy", "-"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err,
            "zunk2-batch: --csv and --accuracy name the same file '-' (see zunk2-batch --help)\n");
}

}  // namespace
}  // namespace zunk
