// The readouts of a running experiment.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// Degrees of an angle, cut to 0.001 (π as 3.14159, formed from the left), as the readouts, the
// record and Start show them.
double TruncatedDegrees(double radians);

// Angles, kinetic energies and momentum, and the 28 readout fields in their order (kReadoutOrder:
// view/quantities.h).
void UpdateReadouts(Experiment& e, Window& w);

}  // namespace zunk
