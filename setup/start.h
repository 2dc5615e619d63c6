// The Start command.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// Reads the panel, draws both grids, chooses the scales, sizes the buffer, places the balls,
// computes the initial values and, on a full start, loads y and enables Timer1. With
// fullStart = 0 it stops after the buffer (the show-only pass of ShowBalls). Returns whether it
// got through: false after a message, when what it had stored stays and a running timer runs on.
bool StartExperiment(Experiment& e, Window& w);

}  // namespace zunk
