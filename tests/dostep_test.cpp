// The solution step: its stages, error regions, messages, output rhythm and the question on Eq.
#include "run/dostep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/experiment.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

// Everything a step could change, taken apart for comparison.
struct Snapshot {
  std::vector<double> numbers;
  std::vector<long long> counters;
  std::vector<std::string> texts;
  std::string rec;
  LargePageVector<Rgb> picture1, picture2;
  int timerInterval;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const Experiment& e, const HeadlessWindow& w) {
  Snapshot s;
  for (int k = 0; k < Array46::kSize; ++k) {
    s.numbers.push_back(e.y[k]);
  }
  for (double x : {e.T,  e.Tc, e.KMx,    e.MF, e.MFq, e.Mt, e.KMv, e.X1, e.VX1, e.LR,
                   e.Fq, e.Eq, e.EqLast, e.Es, e.Ej,  e.Em, e.m1,  e.m2, e.V1,  e.V2}) {
    s.numbers.push_back(x);
  }
  s.counters = {e.nPic, e.nGraph, e.nFile, e.iTrack, e.answer};
  for (int n = 1; n <= Window::kTextCount; ++n) {
    s.texts.push_back(w.Text(n));
  }
  s.rec = e.Rec;
  s.picture1 = w.picture1.Pixels();
  s.picture2 = w.picture2.Pixels();
  s.timerInterval = w.timerInterval;
  return s;
}

// The records in a record file: each begins with a line "T= ...".
int CountRecords(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  int records = 0;
  for (std::string line; std::getline(in, line);) {
    records += line.starts_with("T= ") ? 1 : 0;
  }
  return records;
}

// Charged balls leaving the start positions (−2, 0) and (2, 0) m away from each other.
void MoveApart(HeadlessWindow& w, const char* q1, const char* q2) {
  constexpr std::pair<Field, const char*> kPlacement[] = {{kVX1, "-1"}, {kVY1, "0"}, {kX1D1, "-2"},
                                                          {kY1D1, "0"}, {kVX2, "1"}, {kVY2, "0"},
                                                          {kX2D1, "2"}, {kY2D1, "0"}};
  w.option1 = true;
  for (const auto& [field, text] : kPlacement) {
    w.SetText(field, text);
  }
  w.SetText(kQ1, q1);
  w.SetText(kQ2, q2);
}

// The 1 m balls pressed into each other from the start: centres 0.9 m apart on the X axis, ball 2
// sliding past ball 1 at 10 m/s, with the dry-friction coefficient Ks given.
void PressedTogether(HeadlessWindow& w, const char* ks) {
  constexpr std::pair<Field, const char*> kPlacement[] = {
      {kX1D1, "-0.45"}, {kY1D1, "0"}, {kX2D1, "0.45"}, {kY2D1, "0"}};
  w.option1 = true;
  for (const auto& [field, text] : kPlacement) {
    w.SetText(field, text);
  }
  w.SetText(kKs, ks);
}

class StepTest : public ::testing::Test {
 protected:
  StepTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zunk_dostep_" + std::to_string(getpid()) + "_" + info->name());
    fs::create_directories(folder_);
    recordFile_ = (folder_ / "zunk.dat").string();
    LoadForm(e_, w_);
  }
  ~StepTest() override { fs::remove_all(folder_); }

  void Start() {
    const size_t messages = w_.messages.size();
    StartExperiment(e_, w_);
    ASSERT_TRUE(w_.timerEnabled);
    ASSERT_EQ(w_.messages.size(), messages);
  }
  void Step() { DoStep(e_, w_, recordFile_); }
  // Ticks while the timer is enabled, at most n times; the number of steps run.
  int Run(int n) {
    int steps = 0;
    while (steps < n && w_.timerEnabled) {
      Step();
      ++steps;
    }
    return steps;
  }
  Experiment e_;
  HeadlessWindow w_;
  fs::path folder_;
  std::string recordFile_;
};

TEST_F(StepTest, BeforeAnyStartFailsAndChangesNothingElse) {
  w_.timerEnabled = true;  // as after Continue
  const Snapshot before = Take(e_, w_);
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{kSolutionErrorMessage});
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_TRUE(Take(e_, w_) == before);
}

TEST_F(StepTest, UnreadableOrZeroScaleFailsBeforeTheStateMoves) {
  struct Case {
    Field field;
    const char* text;
  };
  for (const Case c : {Case{kMx, "0"}, Case{kMv, "0"}, Case{kMx, ""}, Case{kMF, "abc"},
                       Case{kMFq, "1,5"}, Case{kMt, "-"}}) {
    SCOPED_TRACE(testing::Message() << FieldOf(c.field).name << " = '" << c.text << "'");
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    StartExperiment(e, w);
    w.SetText(c.field, c.text);
    const double x1 = e.y[sv::kX1];
    DoStep(e, w, recordFile_);
    EXPECT_EQ(w.messages, std::vector<std::string>{kSolutionErrorMessage});
    EXPECT_FALSE(w.timerEnabled);
    EXPECT_EQ(e.y[sv::kX1], x1);
    EXPECT_EQ(e.T, 0.0);
    EXPECT_EQ(e.iTrack, 0);
  }
}

// A window that counts the reads of each field.
class CountingWindow : public HeadlessWindow {
 public:
  std::string Text(int n) const override {
    ++reads[n];
    return HeadlessWindow::Text(n);
  }
  mutable std::map<int, int> reads;
};

// A step reads its five scales only where the window says a text may have changed since the run
// read it, also when the run goes on in another window: a copy of its window that took another
// scale, or its first window again after the copy took it.
TEST_F(StepTest, AScaleIsReadAgainWhereItsTextMayHaveChanged) {
  CountingWindow w;
  Experiment e;
  LoadForm(e, w);
  StartExperiment(e, w);
  ASSERT_TRUE(w.timerEnabled);
  const auto steps = [&](CountingWindow& in, int n) {
    in.reads.clear();
    for (int k = 0; k < n; ++k) {
      DoStep(e, in, recordFile_);
    }
    ASSERT_TRUE(in.TimerEnabled());
  };
  steps(w, 1);
  EXPECT_EQ(w.reads[kMx], 1);
  EXPECT_EQ(w.reads[kMv], 1);
  steps(w, 5);
  EXPECT_EQ(w.reads[kMx], 0);
  EXPECT_EQ(w.reads[kMt], 0);
  w.SetText(kMx, w.Text(kMx));  // the same text
  steps(w, 1);
  EXPECT_EQ(w.reads[kMx], 0);
  w.SetText(kMx, "4");
  steps(w, 3);
  EXPECT_EQ(w.reads[kMx], 1);
  EXPECT_EQ(w.reads[kMF], 0);
  EXPECT_EQ(e.KMx, 0.25);

  CountingWindow copy = w;
  copy.SetText(kMx, "8");
  steps(copy, 1);
  EXPECT_EQ(copy.reads[kMx], 1);
  EXPECT_EQ(copy.reads[kMF], 0);  // the copy has the same text for the same version
  EXPECT_EQ(e.KMx, 0.125);
  w.SetText(kMx, "5");
  steps(w, 1);
  EXPECT_EQ(e.KMx, 0.2);
  steps(copy, 1);
  EXPECT_EQ(e.KMx, 0.125);
}

TEST_F(StepTest, ZeroTimeScaleFailsAtTheNextGraphPointAfterTheStateMoved) {
  Start();
  w_.SetText(kMt, "0");
  Step();  // nGraph is 0 after the window loads: no graph point in the first step
  ASSERT_TRUE(w_.messages.empty());
  const double t = e_.T;
  const double x1 = e_.X1;
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{kIncompatibilityMessage});
  EXPECT_EQ(e_.Rec, kIncompatibilityMessage);
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_EQ(e_.T, t);
  EXPECT_NE(e_.X1, x1);
  EXPECT_EQ(e_.nGraph, 1);                  // not reset: the next graph step tries again
  EXPECT_EQ(w_.Text(kShownVX1), "Text31");  // the readouts were not reached
}

TEST_F(StepTest, SpeedOfLightFailsAfterTheStateMoved) {
  w_.SetText(kVX1, "3");
  w_.SetText(kVXExp, "8");  // VX1 = 3·10⁸ m/s, above the speed of light
  Start();
  w_.check1 = true;
  const double x1 = e_.y[sv::kX1];
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{kLightSpeedMessage});
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_NE(e_.y[sv::kX1], x1);
  EXPECT_EQ(e_.m1, 1.0);
  EXPECT_EQ(e_.T, 0.0);
  EXPECT_EQ(e_.iTrack, 0);  // the picture cycle was not reached
}

// The dry friction still belongs to the solution region, after the integration has moved the
// balls. At the end of the step they press with about 20 N (400 N/m over half of the 0.1 m
// overlap): with Ks = 1E+300 the friction force is finite, and the static zone of a first contact
// step drops it; with Ks = 1E+308 the product F·Ks overflows.
TEST_F(StepTest, FrictionOverflowIsASolutionErrorAfterTheIntegration) {
  struct Case {
    const char* ks;
    bool fails;
  };
  std::vector<double> completedY;
  double completedVs = 0;
  for (const Case c : {Case{"0", false}, Case{"1E+300", false}, Case{"1E+308", true}}) {
    SCOPED_TRACE(testing::Message() << "Ks = " << c.ks);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    PressedTogether(w, c.ks);
    StartExperiment(e, w);
    ASSERT_TRUE(w.messages.empty());
    ASSERT_EQ(e.LR0, 1.0);
    const double x1 = e.y[sv::kX1];
    DoStep(e, w, recordFile_);

    std::vector<double> y;
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      y.push_back(e.y[k]);
    }
    EXPECT_NE(e.y[sv::kX1], x1);
    EXPECT_LT(e.LR, e.LR0);
    EXPECT_NEAR(e.F, 20, 1);
    EXPECT_NEAR(e.Vs, 10, 0.1);
    if (completedY.empty()) {
      completedY = y;
      completedVs = e.Vs;
    }
    // Ks enters only after the integration: every case has integrated the same step, and the
    // failing one has got as far as the slip.
    EXPECT_EQ(y, completedY);
    EXPECT_EQ(e.Vs, completedVs);
    if (c.fails) {
      EXPECT_EQ(w.messages, std::vector<std::string>{kSolutionErrorMessage});
      EXPECT_FALSE(w.timerEnabled);
      EXPECT_EQ(e.T, 0.0);
      EXPECT_EQ(e.LRc, 1.0);  // the contact memory at the end of the stage was not reached
      EXPECT_EQ(e.iTrack, 0);
    } else {
      EXPECT_TRUE(w.messages.empty());
      EXPECT_TRUE(w.timerEnabled);
      EXPECT_EQ(e.T, e.dt);
      EXPECT_EQ(e.LRc, e.LR);
      EXPECT_EQ(e.Fs, 0.0);
    }
  }
}

// A failure in the closing stage is reported in the region the step armed last; what the stage
// did before the failure stays.
TEST_F(StepTest, ClosingStageFailureTakesTheLastArmedRegion) {
  struct Case {
    int stepsBefore;
    const char* message;
  };
  for (const Case c : {Case{0, kLightSpeedMessage}, Case{1, kIncompatibilityMessage}}) {
    SCOPED_TRACE(c.message);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    StartExperiment(e, w);
    for (int s = 0; s < c.stepsBefore; ++s) {
      DoStep(e, w, recordFile_);
    }
    ASSERT_TRUE(w.messages.empty());
    e.nFile = INT_MAX;
    e.interval = 501;
    const double t = e.T;
    DoStep(e, w, recordFile_);
    EXPECT_EQ(w.messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(w.timerEnabled);
    EXPECT_EQ(e.T, t + e.dt);
    EXPECT_EQ(e.nPic, c.stepsBefore + 1);  // the first step redraws, resetting nPic
    EXPECT_EQ(e.nGraph, 1);
    EXPECT_EQ(e.nFile, INT_MAX);
    EXPECT_EQ(w.timerInterval, 1);
  }
}

TEST_F(StepTest, RecordFileErrorStopsTheStepAndTheNextRecordComesNFileStepsLater) {
  w_.check2 = true;
  recordFile_ = (folder_ / "missing" / "zunk.dat").string();
  Start();
  ASSERT_EQ(Run(10), 10);
  const double t = e_.T;
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{std::string(kFileErrorMessage) + "\r\n" +
                                                  recordFile_ + ": нет такого файла или папки"});
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_EQ(e_.T, t);
  EXPECT_EQ(e_.nFile, 0);
  EXPECT_TRUE(e_.Rec.starts_with("T= "));

  fs::create_directories(folder_ / "missing");
  w_.timerEnabled = true;
  ASSERT_EQ(Run(10), 10);
  EXPECT_EQ(CountRecords(recordFile_), 0);
  Step();
  EXPECT_EQ(CountRecords(recordFile_), 1);
  EXPECT_EQ(w_.messages.size(), 1u);
}

// iTrackMax is 100 for the default panel and the picture is redrawn in steps 1, 11, 21, …, the
// step 10·k + 1 storing point k + 1.
TEST_F(StepTest, BufferMessageAtEveryRedrawFromTwoPointsBeforeTheEnd) {
  Start();
  ASSERT_EQ(e_.iTrackMax, 100);
  ASSERT_EQ(Run(980), 980);
  ASSERT_TRUE(w_.messages.empty());
  ASSERT_EQ(e_.iTrack, 98);

  double t = e_.T;
  EXPECT_EQ(Run(1000), 1);
  EXPECT_EQ(w_.messages, std::vector<std::string>{kBufferFullMessage});
  EXPECT_EQ(e_.iTrack, 99);
  EXPECT_EQ(e_.T, t + e_.dt);  // the step itself completes

  w_.timerEnabled = true;
  EXPECT_EQ(Run(1000), 10);
  EXPECT_EQ(w_.messages, std::vector<std::string>(2, kBufferFullMessage));
  EXPECT_EQ(e_.iTrack, 100);

  w_.timerEnabled = true;
  EXPECT_EQ(Run(9), 9);
  t = e_.T;
  EXPECT_EQ(Run(1000), 1);
  EXPECT_EQ(w_.messages, (std::vector<std::string>{kBufferFullMessage, kBufferFullMessage,
                                                   kBufferFullMessage, kLightSpeedMessage}));
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_EQ(e_.T, t);
  EXPECT_EQ(e_.iTrack, 101);  // counted before the store that failed
}

// With a picture point at every step and 1000 s to the impact the formula asks for 8 000 002
// points, but the 16-bit trail counter reaches only 32767: the buffer ends there, and a long run
// meets the buffer message as at any full buffer, before the counter could overflow.
TEST_F(StepTest, ALongTrailGetsTheBufferMessageAtTheCountersEnd) {
  w_.SetText(kNPic, "1");
  w_.SetText(kT0, "1000");
  Start();
  ASSERT_EQ(e_.iTrackMax, 32767);
  e_.iTrack = 32764;  // as after 32764 redraws, which would take long to replay
  EXPECT_EQ(Run(3), 2);
  EXPECT_EQ(w_.messages, std::vector<std::string>{kBufferFullMessage});
  EXPECT_EQ(e_.iTrack, 32766);

  w_.timerEnabled = true;
  EXPECT_EQ(Run(3), 1);
  EXPECT_EQ(w_.messages, std::vector<std::string>(2, kBufferFullMessage));
  EXPECT_EQ(e_.iTrack, 32767);

  w_.timerEnabled = true;
  EXPECT_EQ(Run(3), 1);
  EXPECT_EQ(w_.messages, (std::vector<std::string>{kBufferFullMessage, kBufferFullMessage,
                                                   kBufferFullMessage, kLightSpeedMessage}));
}

TEST_F(StepTest, RecordRhythm) {
  struct Case {
    const char* nGraph;
    std::vector<int> recordSteps;
  };
  for (const Case& c : {Case{"1", {11, 21, 31}}, Case{"3", {13, 25, 37}}}) {
    SCOPED_TRACE(testing::Message() << "NGraph = " << c.nGraph);
    const fs::path file = folder_ / (std::string("rhythm") + c.nGraph + ".dat");
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    w.SetText(kNGraph, c.nGraph);
    w.check2 = true;
    StartExperiment(e, w);
    std::vector<int> recordSteps;
    for (int step = 1; step <= 40; ++step) {
      DoStep(e, w, file.string());
      if (CountRecords(file) > static_cast<int>(recordSteps.size())) {
        recordSteps.push_back(step);
      }
    }
    EXPECT_EQ(recordSteps, c.recordSteps);
    EXPECT_TRUE(w.messages.empty());
  }
}

TEST_F(StepTest, RecordingSwitchedOnLateWritesAtTheNextGraphStep) {
  Start();
  ASSERT_EQ(Run(30), 30);
  EXPECT_FALSE(fs::exists(recordFile_));
  w_.check2 = true;
  Step();
  EXPECT_EQ(CountRecords(recordFile_), 1);
  EXPECT_EQ(e_.nFile, 1);
}

TEST_F(StepTest, EqQuestionAnsweredYesComesOncePerStart) {
  MoveApart(w_, "3.2", "3.2");
  Start();
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{kEqReturnQuestion});
  EXPECT_EQ(e_.Rec, kEqReturnQuestion);
  EXPECT_EQ(e_.answer, kYes);
  EXPECT_EQ(e_.T, e_.dt);
  EXPECT_NE(e_.Eq, 0.0);
  EXPECT_EQ(e_.EqLast, e_.Eq);
  Run(100);
  EXPECT_EQ(w_.messages.size(), 1u);

  Start();
  Step();
  EXPECT_EQ(w_.messages.size(), 2u);

  ReverseExperiment(e_, w_);  // resets the answer, but also the start force Fq0
  Run(100);
  EXPECT_EQ(w_.messages.size(), 2u);
}

TEST_F(StepTest, EqQuestionAnsweredNoStopsBeforeTheTimeAdvances) {
  MoveApart(w_, "3.2", "3.2");
  w_.answers = {kNo};
  Start();
  e_.interval = 501;
  Step();
  EXPECT_EQ(w_.messages, std::vector<std::string>{kEqReturnQuestion});
  EXPECT_EQ(e_.answer, kNo);
  EXPECT_FALSE(w_.timerEnabled);
  EXPECT_EQ(e_.T, 0.0);
  EXPECT_EQ(e_.nGraph, 0);
  EXPECT_EQ(e_.nFile, 0);
  EXPECT_EQ(e_.EqLast, 0.0);
  EXPECT_NE(e_.Eq, 0.0);
  EXPECT_EQ(w_.timerInterval, 1);

  w_.timerEnabled = true;
  Step();
  EXPECT_EQ(w_.messages.size(), 2u);
  EXPECT_EQ(e_.answer, kYes);
  EXPECT_TRUE(w_.timerEnabled);
  EXPECT_EQ(e_.T, e_.dt);
  EXPECT_EQ(w_.timerInterval, 501);
}

TEST_F(StepTest, EqQuestionNeverWithOneChargeZero) {
  for (const auto& [q1, q2] : {std::pair{"3.2", "0"}, std::pair{"0", "3.2"}}) {
    SCOPED_TRACE(testing::Message() << "q1 = " << q1 << ", q2 = " << q2);
    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    MoveApart(w, q1, q2);
    StartExperiment(e, w);
    for (int s = 0; s < 50; ++s) {
      DoStep(e, w, recordFile_);
    }
    EXPECT_TRUE(w.messages.empty());
    EXPECT_TRUE(w.timerEnabled);
    EXPECT_EQ(e.answer, 0);
  }
}

TEST_F(StepTest, IntervalReachesTheTimerAtTheEndOfTheNextCompletedStep) {
  Start();
  EXPECT_EQ(w_.timerInterval, 1);
  e_.interval = 501;
  Step();
  EXPECT_EQ(w_.timerInterval, 501);

  e_.interval = 1001;
  const std::string mx = w_.Text(kMx);
  w_.SetText(kMx, "0");
  Step();
  EXPECT_EQ(w_.timerInterval, 501);

  w_.SetText(kMx, mx);
  Step();  // a single step while stopped leaves the timer stopped
  EXPECT_EQ(w_.timerInterval, 1001);
  EXPECT_FALSE(w_.timerEnabled);
}

TEST_F(StepTest, CountersAfterCompletedSteps) {
  Start();
  ASSERT_EQ(e_.nPic, 11);
  Step();
  EXPECT_EQ(e_.iTrack, 1);  // the first step redraws
  EXPECT_EQ(e_.nPic, 1);
  EXPECT_EQ(e_.nGraph, 1);
  EXPECT_EQ(e_.nFile, 1);
  EXPECT_EQ(e_.T, e_.dt);
  Step();
  EXPECT_EQ(e_.iTrack, 1);
  EXPECT_EQ(e_.nPic, 2);
  EXPECT_EQ(e_.nGraph, 1);
  EXPECT_EQ(e_.nFile, 2);
  EXPECT_EQ(e_.T, e_.dt + e_.dt);
  EXPECT_NE(w_.Text(kShownVX1), "Text31");
  EXPECT_TRUE(w_.messages.empty());
}

}  // namespace
}  // namespace zunk
