// The Reverse command: the motion runs backwards from where it stands.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

void ReverseExperiment(Experiment& e, Window& w);

}  // namespace zunk
