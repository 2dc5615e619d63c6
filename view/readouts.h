// The readouts of a running experiment.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// Angles, kinetic energies and momentum, and the 28 readout fields in their order.
void UpdateReadouts(Experiment& e, Window& w);

}  // namespace zunk
