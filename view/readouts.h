// The readouts of a running experiment.
#pragma once

#include <array>
#include <cstddef>

#include "core/experiment.h"
#include "core/window.h"
#include "view/quantities.h"

namespace zunk {

// Degrees of an angle, cut to 0.001 (π as 3.14159, formed from the left), as the readouts, the
// record and Start show them.
double TruncatedDegrees(double radians);

// Angles, kinetic energies and momentum, and the 28 readout fields in their order (kReadoutOrder:
// view/quantities.h).
void UpdateReadouts(Experiment& e, Window& w);

// The 28 readout fields in their order, as UpdateReadouts hands them to Window::SetNumbers: the
// same array at every graph step.
inline constexpr auto kReadoutFields = [] {
  std::array<int, kReadoutOrder.size()> fields{};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    fields[k] = kReadoutOrder[k].shown;
  }
  return fields;
}();

}  // namespace zunk
