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

// Advances the experiment by dt and produces the outputs that fall due; records are appended to
// `recordFile`. A failure is shown with the message of the region armed at that moment and stops
// Timer1; nothing stored before it is undone.
void DoStep(Experiment& e, Window& w, const std::string& recordFile);

}  // namespace zunk
