// The trajectory picture: grid, balls, velocity arrows and trails.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

inline constexpr Rgb kBall1Colour{250, 0, 0};
inline constexpr Rgb kBall2Colour{0, 0, 250};
inline constexpr Rgb kArrow1Colour{180, 0, 0};
inline constexpr Rgb kArrow2Colour{0, 0, 180};
inline constexpr Rgb kEraseColour{250, 250, 250};
inline constexpr Rgb kGridColour{1, 0, 0};
inline constexpr Rgb kAxisColour{200, 200, 200};

// Sets the coordinate system −5..5 of Picture1 and draws the grid and the axes over it.
void DrawFieldGrid(Experiment& e, Surface& picture1);

// The redraw of a picture cycle: stores one more trajectory point, erases the old balls and
// arrows, re-plots the trail and draws the new balls and arrows.
void DrawTrajectory(Experiment& e, Surface& picture1);

// The arrows and balls where the record places them, and the line of centres.
void DrawShownBalls(Experiment& e, Surface& picture1);

}  // namespace zunk
