// Steps back through a run against the run that never took the undone steps: the record, the texts,
// both pictures and the history's rows alike.
#include "run/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/presets.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

struct Session {
  Experiment e;
  HeadlessWindow w;
  History history;
  Timeline timeline;

  explicit Session(std::size_t limit = Timeline::kDefaultLimit) : timeline(e, w, &history, limit) {}

  // Loaded, set and started; false when the start failed.
  bool Start(const Preset* preset, const Texts& texts) {
    LoadForm(e, w);
    if (preset != nullptr) {
      ApplyPreset(*preset, w);
    }
    for (const auto& [field, text] : texts) {
      w.SetText(field, text);
    }
    if (!StartExperiment(e, w) || !w.timerEnabled) {
      return false;
    }
    timeline.Begin();
    return true;
  }
  void Plain(int steps) {
    for (int s = 0; s < steps && w.timerEnabled; ++s) {
      DoStep(e, w, "", &history);
    }
  }
  void Ticks(int steps) {
    for (int s = 0; s < steps && w.timerEnabled; ++s) {
      timeline.Step("");
    }
  }
};

// What the user sees and what the next step starts from.
void ExpectSame(const Session& a, const Session& b) {
  for (int n = 1; n <= Window::kTextCount; ++n) {
    EXPECT_EQ(a.w.Text(n), b.w.Text(n)) << "Text" << n;
  }
  EXPECT_TRUE(a.w.picture1.Pixels() == b.w.picture1.Pixels()) << "Picture1";
  EXPECT_TRUE(a.w.picture2.Pixels() == b.w.picture2.Pixels()) << "Picture2";
  ASSERT_EQ(a.history.Rows(), b.history.Rows());
  for (std::size_t k = 0; k < a.history.Rows(); ++k) {
    const auto x = a.history.Row(k), y = b.history.Row(k);
    ASSERT_TRUE(std::equal(x.begin(), x.end(), y.begin())) << "row " << k;
  }
  EXPECT_EQ(a.e.T, b.e.T);
  EXPECT_EQ(a.e.X1, b.e.X1);
  EXPECT_EQ(a.e.VY2, b.e.VY2);
  EXPECT_EQ(a.e.w1, b.e.w1);
  EXPECT_EQ(a.e.iTrack, b.e.iTrack);
  EXPECT_EQ(a.e.nPic, b.e.nPic);
  EXPECT_EQ(a.e.nGraph, b.e.nGraph);
  EXPECT_EQ(a.e.answer, b.e.answer);
  EXPECT_EQ(a.e.Rec, b.e.Rec);
}

struct Case {
  std::string name;
  const Preset* preset;
  Texts texts;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"default", nullptr, {}},
      {"default, every step drawn", nullptr, {{kNPic, "1"}, {kNGraph, "1"}}}};
  for (const Preset& p : Presets()) {
    cases.push_back({p.id, &p, {{kNPic, "3"}}});
  }
  std::mt19937 random(7);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int n = 0; n < 5; ++n) {
    Texts texts = {{kNPic, std::to_string(1 + n % 3)},
                   {kKs, RealText(uniform(0, 1))},
                   {kQ1, RealText(uniform(-3, 3))},
                   {kQ2, RealText(uniform(-3, 3))},
                   {kQExp, "-4"}};
    for (const int field : {kVX1, kVY1, kVX2, kVY2, kX1D1, kY1D1, kX2D1, kY2D1}) {
      texts.emplace_back(field, RealText(uniform(-10, 10)));
    }
    cases.push_back({"random " + std::to_string(n), nullptr, texts});
  }
  return cases;
}

// The timeline starts anew with each Start: what the run before it wrote counts for nothing, and
// the steps back in the new run show its own readouts.
TEST(Timeline, ASecondStartStepsBackAsTheFirst) {
  Session stepped, plain;
  ASSERT_TRUE(stepped.Start(nullptr, {{kNGraph, "1"}}));
  stepped.Ticks(300);
  stepped.history.Restart();
  ASSERT_TRUE(stepped.Start(nullptr, {{kNGraph, "1"}}));
  stepped.Ticks(200);
  for (int k = 0; k < 50; ++k) {
    ASSERT_TRUE(stepped.timeline.StepBack());
  }
  ASSERT_TRUE(plain.Start(nullptr, {{kNGraph, "1"}}));
  plain.Plain(300);
  plain.history.Restart();
  ASSERT_TRUE(plain.Start(nullptr, {{kNGraph, "1"}}));
  plain.Plain(150);
  ExpectSame(stepped, plain);
}

// A run of K ticks, N steps back (each a press), then S − K ticks more ends as a plain run of S − N
// ticks; on the way back, each state is the plain run's at that step.
TEST(Timeline, StepsBackAndForthEndAsThePlainRun) {
  struct Plan {
    int k, n, s;
  };
  for (const Case& c : Cases()) {
    for (const Plan plan : {Plan{700, 1, 701}, Plan{1000, 600, 1200}, Plan{333, 333, 400}}) {
      SCOPED_TRACE(c.name + " " + std::to_string(plan.k) + ":" + std::to_string(plan.n));
      auto plain = std::make_unique<Session>(), stepped = std::make_unique<Session>();
      if (!plain->Start(c.preset, c.texts) || !stepped->Start(c.preset, c.texts)) {
        continue;
      }
      stepped->Ticks(plan.k);
      if (!stepped->w.timerEnabled) {
        continue;  // a run that stops by itself is not the point here
      }
      for (int b = 0; b < plan.n; ++b) {
        ASSERT_TRUE(stepped->timeline.StepBack());
      }
      EXPECT_EQ(stepped->timeline.Position(), plan.k - plan.n);
      plain->Plain(plan.k - plan.n);
      ExpectSame(*plain, *stepped);
      stepped->Ticks(plan.s - plan.k);
      plain->Plain(plan.s - plan.k);
      ExpectSame(*plain, *stepped);
    }
  }
}

// The slider's way: to any stored state and back to the newest.
TEST(Timeline, GoesToAnyStateAndBack) {
  Session stepped;
  ASSERT_TRUE(stepped.Start(nullptr, {{kNPic, "2"}}));
  stepped.Ticks(2000);
  for (const long long to : {1234LL, 17LL, 1999LL, 0LL, 2000LL, 600LL}) {
    SCOPED_TRACE(to);
    stepped.timeline.GoTo(to);
    Session plain;
    ASSERT_TRUE(plain.Start(nullptr, {{kNPic, "2"}}));
    plain.Plain(static_cast<int>(to));
    ExpectSame(plain, stepped);
  }
  EXPECT_FALSE([&] {
    stepped.timeline.GoTo(0);
    return stepped.timeline.StepBack();
  }());
}

// A Reverse in the stretch undone is undone with it; one before it stays, and its time counts from
// 0 again on the way forward.
TEST(Timeline, AReverseInsideTheUndoneStretchIsUndone) {
  Session stepped, plain;
  ASSERT_TRUE(stepped.Start(nullptr, {{kNPic, "1"}}));
  ASSERT_TRUE(plain.Start(nullptr, {{kNPic, "1"}}));
  stepped.Ticks(300);
  stepped.timeline.Reverse();
  stepped.Ticks(200);
  EXPECT_EQ(stepped.timeline.Position(), 500);
  stepped.timeline.GoTo(250);
  plain.Plain(250);
  ExpectSame(plain, stepped);

  // Forward across the Reverse: the state after it, and the steps after it again.
  stepped.timeline.GoTo(420);
  Session reversed;
  ASSERT_TRUE(reversed.Start(nullptr, {{kNPic, "1"}}));
  reversed.Plain(300);
  reversed.history.Restart();
  ReverseExperiment(reversed.e, reversed.w);
  reversed.Plain(120);
  ExpectSame(reversed, stepped);

  // A new step from an earlier state forgets the Reverse after it.
  stepped.timeline.GoTo(250);
  stepped.Ticks(100);
  EXPECT_EQ(stepped.timeline.Newest(), 350);
  plain.Plain(100);
  ExpectSame(plain, stepped);
}

// Scales edited during the run and the question on Eq answered: taken again, the steps read what
// they read then and ask nothing.
TEST(Timeline, StepsTakenAgainReadWhatTheyReadThen) {
  const Texts charged = {{kQ1, "1"}, {kQ2, "1"}, {kQExp, "-4"}, {kNPic, "1"}};
  Session stepped, plain;
  ASSERT_TRUE(stepped.Start(nullptr, charged));
  ASSERT_TRUE(plain.Start(nullptr, charged));
  const std::string mx = stepped.w.Text(kMx);
  for (Session* r : {&stepped, &plain}) {
    r->w.defaultAnswer = kYes;
  }
  stepped.Ticks(100);
  stepped.w.SetText(kMx, RealText(ReadReal(mx) * 2));
  stepped.w.check2 = false;
  stepped.Ticks(600);
  ASSERT_EQ(stepped.timeline.Position(), 700);
  const std::size_t shown = stepped.w.messages.size();
  for (int b = 0; b < 500; ++b) {
    stepped.timeline.StepBack();
  }
  EXPECT_EQ(stepped.w.messages.size(), shown);  // nothing asked or shown again
  plain.Plain(100);
  plain.w.SetText(kMx, RealText(ReadReal(mx) * 2));
  plain.Plain(100);
  ExpectSame(plain, stepped);
  EXPECT_EQ(stepped.w.Text(kMx), RealText(ReadReal(mx) * 2));
  for (int b = 0; b < 150; ++b) {
    stepped.timeline.StepBack();
  }
  EXPECT_EQ(stepped.w.Text(kMx), mx);  // the edit is undone with the steps after it
}

// A scale edited to a text that is no number fails the next step, after the Lorentz box was ticked
// between two checkpoints: taken again from the checkpoint before, the steps read the box as it
// was then and that step reads the same text and fails the same way, showing nothing.
TEST(Timeline, AStepThatFailedOnAScaleFailsTheSameWayTakenAgain) {
  const Texts longRun = {{kT0, "60"}};
  Session stepped, plain;
  ASSERT_TRUE(stepped.Start(nullptr, longRun));
  ASSERT_TRUE(plain.Start(nullptr, longRun));
  const std::string mt = stepped.w.Text(kMt);
  stepped.Ticks(1050);
  stepped.w.check1 = true;
  stepped.Ticks(50);
  stepped.w.SetText(kMt, "x");
  stepped.Ticks(1);
  ASSERT_EQ(stepped.timeline.Position(), 1101);
  ASSERT_FALSE(stepped.w.timerEnabled);
  ASSERT_FALSE(stepped.w.messages.empty());
  EXPECT_EQ(stepped.w.messages.back(), kSolutionErrorMessage);
  const std::size_t shown = stepped.w.messages.size();
  for (int b = 0; b < 100; ++b) {
    stepped.timeline.StepBack();
  }
  EXPECT_EQ(stepped.w.Text(kMt), mt);
  EXPECT_FALSE(stepped.w.check1);
  stepped.timeline.GoTo(stepped.timeline.Newest());
  EXPECT_EQ(stepped.w.messages.size(), shown);
  plain.Plain(1050);
  plain.w.check1 = true;
  plain.Plain(50);
  plain.w.SetText(kMt, "x");
  plain.Plain(1);
  ASSERT_FALSE(plain.w.timerEnabled);
  ExpectSame(plain, stepped);
  EXPECT_TRUE(stepped.w.check1);
}

// Faster than the timer: a tick of k steps is k whole steps; the step that stops the timer (here
// the answer No to the question on Eq) is the tick's last.
TEST(Timeline, ATickOfManyStepsStopsAtTheStepThatStopsTheTimer) {
  const Texts charged = {{kQ1, "1"}, {kQ2, "1"}, {kQExp, "-4"}, {kNPic, "1"}};
  Session fast, plain;
  for (Session* r : {&fast, &plain}) {
    r->w.defaultAnswer = kNo;
    ASSERT_TRUE(r->Start(nullptr, charged));
  }
  EXPECT_EQ(TakeTick(fast.timeline, fast.w, 64, ""), 64);
  plain.Plain(64);
  ExpectSame(plain, fast);
  long long taken = 64;
  int ticks = 1;
  for (int last = 256; fast.w.timerEnabled; ++ticks) {
    last = TakeTick(fast.timeline, fast.w, 256, "");
    taken += last;
    EXPECT_TRUE(last == 256 || !fast.w.timerEnabled);
  }
  EXPECT_EQ(TakeTick(fast.timeline, fast.w, 256, ""), 0);  // a stopped timer takes none
  long long steps = 64;
  for (; plain.w.timerEnabled; ++steps) {
    DoStep(plain.e, plain.w, "", &plain.history);
  }
  ASSERT_GT(ticks, 2);  // the question came after a few ticks, not in the first
  EXPECT_EQ(taken, steps);
  EXPECT_EQ(fast.timeline.Position(), steps);
  ExpectSame(plain, fast);
}

// However long the run, the checkpoints stay within their bound and every state since the Start
// stays reachable.
TEST(Timeline, CheckpointsStayWithinTheirBound) {
  constexpr std::size_t kLimit = 3'000'000;
  auto stepped = std::make_unique<Session>(kLimit);
  const Texts longRun = {{kT0, "60"}, {kNGraph, "1"}};
  ASSERT_TRUE(stepped->Start(nullptr, longRun));
  std::size_t most = 0;
  for (int s = 0; s < 60000 && stepped->w.timerEnabled; ++s) {
    stepped->timeline.Step("");
    most = std::max(most, stepped->timeline.Bytes());
  }
  ASSERT_TRUE(stepped->w.timerEnabled);
  EXPECT_LE(most, kLimit) << stepped->timeline.Checkpoints();
  EXPECT_GT(stepped->timeline.Checkpoints(), 10u);
  for (const long long to : {5LL, 31111LL}) {
    stepped->timeline.GoTo(to);
    Session plain;
    ASSERT_TRUE(plain.Start(nullptr, longRun));
    plain.Plain(static_cast<int>(to));
    ExpectSame(plain, *stepped);
  }
}

}  // namespace
}  // namespace zunk
