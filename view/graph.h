// The time graph: grid and the eleven curves.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// Sets the coordinate system 0..14 × −4..4 of Picture2 and draws the grid over it.
void DrawGraphGrid(Surface& picture2);

// One point of each curve at abscissa T/Mt; nGraph = 0.
void PlotGraphPoints(Experiment& e, Surface& picture2);

}  // namespace zunk
