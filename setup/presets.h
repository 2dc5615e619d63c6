// Ready experiments: bodies, planets and particles, each a parameter text on top of the default
// experiment.
#pragma once

#include <span>
#include <string_view>

#include "core/window.h"

namespace zunk {

struct Preset {
  const char* id;           // ASCII, for the command line
  const char* title;        // Russian
  const char* description;  // Russian: what to look at and the physics it shows
  const char* parameters;   // a parameter text (setup/parameters.h): what differs from the default
  int steps;                // the steps it is meant to run, all without a failure message
  // The steps a tick of the window takes for it at the 1 ms timer (1, 2, 4, … 256), so that it
  // reaches its event within about 5 s of Start; a batch tick stays one step.
  int stepsPerTick;
};

std::span<const Preset> Presets();
// The ready experiment with this id, or null.
const Preset* PresetWithId(std::string_view id);

// The default experiment's inputs, Lorentz clear and the contact placement, then the preset's
// settings; the recording check box stays as it is.
void ApplyPreset(const Preset& preset, Window& w);

}  // namespace zunk
