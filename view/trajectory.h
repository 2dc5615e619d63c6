// The trajectory picture: grid, balls, velocity arrows and trails.
#pragma once

#include "core/experiment.h"
#include "core/window.h"
#include "view/overlays.h"

namespace zunk {

inline constexpr Rgb kBall1Colour{250, 0, 0};
inline constexpr Rgb kBall2Colour{0, 0, 250};
inline constexpr Rgb kArrow1Colour{180, 0, 0};
inline constexpr Rgb kArrow2Colour{0, 0, 180};
inline constexpr Rgb kEraseColour{250, 250, 250};
inline constexpr Rgb kGridColour{1, 0, 0};
inline constexpr Rgb kAxisColour{200, 200, 200};
inline constexpr Rgb kMomentum1Colour{230, 120, 0};
inline constexpr Rgb kMomentum2Colour{0, 150, 230};
inline constexpr Rgb kMomentumColour{0, 150, 0};  // the total, from the centre of mass
inline constexpr Rgb kCentreColour{150, 0, 150};

// Sets the coordinate system −5..5 of Picture1 and draws the grid and the axes over it.
void DrawFieldGrid(Experiment& e, Surface& picture1);

// The redraw of a picture cycle: stores one more trajectory point, erases the old balls and
// arrows, re-plots the trail and draws the new balls and arrows; with them the overlays of
// `shown` that are on (none when nullptr).
void DrawTrajectory(Experiment& e, Surface& picture1, const Overlays* shown = nullptr);

// At Start: takes the frame of the run's picture from `shown` (the centre of mass's with
// centreFrame on, the panel's otherwise) and stores the start point and its velocities in it.
void TakeFrame(Experiment& e, const Overlays* shown);

// The arrows and balls where the record places them, and the line of centres.
void DrawShownBalls(Experiment& e, Surface& picture1, const Overlays* shown = nullptr);

// Picture units per kg·m/s of the momentum arrows, one scale for both balls and their sum: the
// heavier ball's momentum arrow half as long as its velocity arrow, which it lies along, so that
// the velocity arrows still show beyond the momenta drawn over them.
double MomentumScale(const Experiment& e);

// Half the span of the centre of mass's cross, in picture units.
inline constexpr double kCentreMark = 0.08;

}  // namespace zunk
