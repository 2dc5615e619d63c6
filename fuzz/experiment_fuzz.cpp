// A whole experiment from arbitrary panel texts: the window loads, the fuzz input fills the input
// fields, Start is pressed and the timer ticks up to 200 times. Nothing may crash or escape, and
// every message box must be one of the program's own, shown where it may be shown.
//
// The input: one byte of flags, then lines "NAME=TEXT" that type TEXT into the input field NAME
// (m10, q_exp, X1/D1, dt, NPic, … as in view/fields.h) before Start, and lines "@NAME=TEXT" that
// type it into the scale field NAME (Mx, MF, MFq, Mt, Mv) before tick 20. Other lines are ignored.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/experiment.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "run/show_balls.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/scales.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace {

constexpr int kMaxTicks = 200;
constexpr int kScalesAtTick = 20;
constexpr int kReverseAtTick = 100;

// Flags of the first byte.
constexpr std::uint8_t kDecimalComma = 1, kStartPlacement = 2, kLorentz = 4, kRecording = 8,
                       kAnswerNo = 16, kContinueAfterStop = 32, kReverse = 64, kShowBalls = 128;

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool IsStepMessage(const std::string& m) {
  for (const char* own :
       {zunk::kSolutionErrorMessage, zunk::kLightSpeedMessage, zunk::kIncompatibilityMessage,
        zunk::kFileErrorMessage, zunk::kEqReturnQuestion, zunk::kBufferFullMessage}) {
    if (m == own) {
      return true;
    }
  }
  // A record that cannot be written says where and why on a second line.
  return m.starts_with(std::string(zunk::kFileErrorMessage) + "\r\n");
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// Types the lines that begin with `prefix` into the fields of the role that they name.
void SetFields(zunk::HeadlessWindow& w, const std::vector<std::string_view>& lines,
               std::string_view prefix, zunk::FieldRole role) {
  for (std::string_view line : lines) {
    if (!line.starts_with(prefix)) {
      continue;
    }
    line.remove_prefix(prefix.size());
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    if (const zunk::FieldInfo* f = zunk::FieldNamed(line.substr(0, equals), role); f != nullptr) {
      w.SetText(f->number, line.substr(equals + 1));
    }
  }
}

// One tick: a step that shows a message other than the question Yes answered leaves the timer
// disabled.
void Tick(zunk::Experiment& e, zunk::HeadlessWindow& w, bool answerNo) {
  const size_t shown = w.messages.size();
  zunk::DoStep(e, w, "/dev/null");
  for (size_t k = shown; k < w.messages.size(); ++k) {
    Require(IsStepMessage(w.messages[k]));
    if (w.messages[k] != zunk::kEqReturnQuestion || answerNo) {
      Require(!w.TimerEnabled());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t flags = data[0];
  const std::vector<std::string_view> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  zunk::SetDecimalSeparator((flags & kDecimalComma) != 0 ? ',' : '.');
  zunk::Experiment e;
  zunk::HeadlessWindow w;
  w.defaultAnswer = (flags & kAnswerNo) != 0 ? zunk::kNo : zunk::kYes;
  zunk::LoadForm(e, w);
  w.option1 = (flags & kStartPlacement) != 0;
  w.check1 = (flags & kLorentz) != 0;
  w.check2 = (flags & kRecording) != 0;
  SetFields(w, lines, "", zunk::kInput);

  // Start, after Show balls when asked, each with one of Start's messages at most; a panel that
  // the show-only pass refuses is refused by Start as well.
  const bool showFirst = (flags & kShowBalls) != 0;
  if (showFirst) {
    zunk::ShowBalls(e, w);
    Require(!w.TimerEnabled());
  }
  const size_t shownBeforeStart = w.messages.size();
  zunk::StartExperiment(e, w);
  Require(w.messages.size() <= shownBeforeStart + 1);
  for (const std::string& m : w.messages) {
    Require(m.starts_with(zunk::kInputErrorMessage) || m == zunk::kBufferOverflowMessage);
  }
  Require(w.TimerEnabled() ==
          (w.messages.size() == shownBeforeStart && (!showFirst || shownBeforeStart == 0)));

  bool continued = false;
  for (int tick = 1; tick <= kMaxTicks; ++tick) {
    if (!w.TimerEnabled()) {
      // Continue once after the first stop, as a user would after reading the message.
      if ((flags & kContinueAfterStop) == 0 || continued) {
        break;
      }
      continued = true;
      w.EnableTimer(true);
    }
    if (tick == kScalesAtTick) {
      SetFields(w, lines, "@", zunk::kScale);
    }
    Tick(e, w, (flags & kAnswerNo) != 0);
    if (tick == kReverseAtTick && (flags & kReverse) != 0) {
      const size_t shown = w.messages.size();
      zunk::ReverseExperiment(e, w);
      Require(w.messages.size() == shown && w.TimerEnabled());
    }
  }
  return 0;
}
