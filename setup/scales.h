// The automatic scales of the pictures and the trajectory buffer.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

extern const char* const kBufferOverflowMessage;  // the three lines of the buffer message

// V1, V2, Vmax, KMv; Text30 shows Mv = 1/KMv.
void VelocityScale(Experiment& e, Window& w);
// Xmax from the start positions (start placement) or from the positions moved back by T0.
void CoordinateExtent(Experiment& e, bool startPlacement);
// KMx, Text29; Mt, Text51; then Text54 (dt) and Text16 (T0).
void CoordinateAndTimeScales(Experiment& e, Window& w);
// iTrackMax, the nearest integer to 4·T0/dt/NPic + 2·NPic, at most 32767.
void TrajectoryBufferSize(Experiment& e);
// Re-creates TrX1, TrY1, TrX2, TrY2 with indices 0..iTrackMax.
void AllocateTrajectoryBuffers(Experiment& e);

}  // namespace zunk
