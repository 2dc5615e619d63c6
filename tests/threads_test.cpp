// Runs on threads share nothing: different experiments, some with a decimal comma and some with a
// point, run all at once on threads of their own and give what each gives alone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "run/history.h"
#include "setup/panel.h"
#include "setup/presets.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

struct Outcome {
  std::vector<std::string> texts;  // the fields, the messages
  std::string history;             // the CSV
  LargePageVector<Rgb> trajectory, graph;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Case {
  const char* preset;
  char separator;
};

// The ready experiment's first 1500 ticks, as the batch runner makes them.
Outcome RunAlone(const Case& c) {
  SetDecimalSeparator(c.separator);
  Experiment e;
  HeadlessWindow w;
  LoadForm(e, w);
  ApplyPreset(*PresetWithId(c.preset), w);
  History history;
  StartExperiment(e, w);
  for (int tick = 0; tick < 1500 && w.TimerEnabled(); ++tick) {
    DoStep(e, w, "/nonexistent/record.dat", &history);
  }
  Outcome out;
  for (int n = 1; n <= Window::kTextCount; ++n) {
    out.texts.push_back(w.Text(n));
  }
  out.texts.insert(out.texts.end(), w.messages.begin(), w.messages.end());
  out.history = history.CsvText();
  out.trajectory = w.picture1.Pixels();
  out.graph = w.picture2.Pixels();
  return out;
}

TEST(Threads, DifferentExperimentsAtOnceAreTheRunsMadeAlone) {
  std::vector<Case> cases;
  for (const Preset& p : Presets()) {
    for (const char separator : {',', '.'}) {
      cases.push_back({p.id, separator});
    }
  }
  std::vector<Outcome> alone;
  for (const Case& c : cases) {
    alone.push_back(RunAlone(c));
  }
  // Each kind of run shows the separator it was given, so a separator shared between threads
  // would show.
  ASSERT_NE(alone[0].texts, alone[1].texts);

  std::vector<Outcome> together(cases.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      threads.emplace_back([&, k] { together[k] = RunAlone(cases[k]); });
    }
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_TRUE(together[k] == alone[k])
        << cases[k].preset << " with '" << cases[k].separator << "'";
  }
}

}  // namespace
}  // namespace zunk
