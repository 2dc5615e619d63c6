// One solution step with its outputs, error regions and messages.
#pragma once

#include <string>

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// The texts of the step's messages, lines joined by CR LF.
extern const char* const kSolutionErrorMessage;    // region 1
extern const char* const kLightSpeedMessage;       // region 2
extern const char* const kIncompatibilityMessage;  // region 3
extern const char* const kFileErrorMessage;        // region 4
extern const char* const kEqReturnQuestion;
extern const char* const kBufferFullMessage;

// Told of every graph step as soon as its readouts are written (before its record): the record then
// holds what the graph and the readouts show. The time history listens here.
class GraphStepObserver {
 public:
  virtual ~GraphStepObserver() = default;
  // Must not throw: what it cannot do is its own to report, not the step's.
  virtual void GraphStep(const Experiment& e) noexcept = 0;
};

// Advances the experiment by dt and produces the outputs that fall due; records are appended to
// `recordFile` (nowhere when it is empty: a step taken again), graph steps are told to `observer`
// when there is one. A failure is shown with the message of the region armed at that moment and
// stops Timer1; nothing stored before it is undone.
void DoStep(Experiment& e, Window& w, const std::string& recordFile,
            GraphStepObserver* observer = nullptr);

}  // namespace zunk
