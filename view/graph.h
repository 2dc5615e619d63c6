// The time graph: grid and the eleven curves.
#pragma once

#include <span>

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// What a curve's ordinate is, in graph units: the quantity over its scale.
enum class GraphScale {
  kCoordinate,    // metres · KMx, as in the trajectory view
  kVelocity,      // m/s · KMv, as the arrows
  kForce,         // N / MF
  kCoulombForce,  // N / MFq
};

// One curve of the time graph, in the order in which a graph step plots them (a later point
// covers an earlier one).
struct GraphCurve {
  // The quantity's symbol and record field, from the table of quantities (view/quantities.h).
  const char* quantity;
  Real Experiment::*value;
  GraphScale scale;
  Rgb colour;
  const char* caption;
};

std::span<const GraphCurve> GraphCurves();

// Sets the coordinate system 0..14 × −4..4 of Picture2 and draws the grid over it.
void DrawGraphGrid(Surface& picture2);

// The legend, over what the picture holds, in a box at its top right: for each curve (those of
// one colour and scale on one line) a sample of its colour, its symbol and the label of its scale
// field with the unit of a division ("Mx, м/см"), and the same for the time axis. Start and
// Clear draw the grid afresh and take it away; the window draws it again over the points it
// plots, and the batch runner over the finished graph.
void DrawGraphLegend(Surface& picture2);

// One point of each curve of GraphCurves() at abscissa T/Mt; nGraph = 0.
void PlotGraphPoints(Experiment& e, Surface& picture2);

}  // namespace zunk
