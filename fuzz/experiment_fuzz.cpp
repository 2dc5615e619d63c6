// A whole experiment from arbitrary panel texts: the window loads, the fuzz input fills the input
// fields, Start is pressed and the timer ticks up to 200 times. Nothing may crash or escape, and
// every message box must be one of the program's own, shown where it may be shown.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/dostep.h"
#include "core/experiment.h"
#include "core/numtext.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/scales.h"
#include "setup/start.h"
#include "view/headless_window.h"
#include "view/show_balls.h"

namespace {

// The input fields in the order in which the input's lines fill them.
constexpr int kInputFields[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 54, 55, 56, 57, 61};
// The scale fields, which the lines after the input fields overwrite during the run.
constexpr int kScaleFields[] = {29, 26, 61, 51, 30};
constexpr int kMaxTicks = 200;
constexpr int kScalesAtTick = 20;
constexpr int kReverseAtTick = 100;

// Flags of the first byte.
constexpr std::uint8_t kDecimalComma = 1, kStartPlacement = 2, kLorentz = 4, kRecording = 8,
                       kAnswerNo = 16, kContinueAfterStop = 32, kReverse = 64, kShowBalls = 128;

// A line that keeps the field's default text.
constexpr std::string_view kKeep = "=";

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
  return false;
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

void SetFields(zunk::HeadlessWindow& w, const std::vector<std::string_view>& lines, size_t first,
               const int* fields, size_t count) {
  for (size_t k = 0; k < count && first + k < lines.size(); ++k) {
    if (lines[first + k] != kKeep) {
      w.SetText(fields[k], lines[first + k]);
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
  SetFields(w, lines, 0, kInputFields, std::size(kInputFields));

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
    Require(m == zunk::kInputErrorMessage || m == zunk::kBufferOverflowMessage);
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
      SetFields(w, lines, std::size(kInputFields), kScaleFields, std::size(kScaleFields));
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
