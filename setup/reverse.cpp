#include "setup/reverse.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "core/numtext.h"
#include "setup/start_values.h"
#include "view/fields.h"

namespace zunk {

namespace {

void FlipMotion(Experiment& e) {
  e.X1 = e.y[sv::kX1];
  e.X2 = e.y[sv::kX2];
  e.Y1 = e.y[sv::kY1];
  e.Y2 = e.y[sv::kY2];
  e.Phi1 = e.y[sv::kPhi1];
  e.Phi2 = e.y[sv::kPhi2];
  e.VX1 = e.y[sv::kVX1];
  e.VX2 = e.y[sv::kVX2];
  e.VY1 = e.y[sv::kVY1];
  e.VY2 = e.y[sv::kVY2];
  e.w1 = e.y[sv::kW1];
  e.w2 = e.y[sv::kW2];

  e.y[sv::kX1] = e.X1;
  e.y[sv::kX2] = e.X2;
  e.y[sv::kY1] = e.Y1;
  e.y[sv::kY2] = e.Y2;
  e.y[sv::kPhi1] = e.Phi1;
  e.y[sv::kPhi2] = e.Phi2;
  e.y[sv::kVX1] = -e.VX1;
  e.y[sv::kVX2] = -e.VX2;
  e.y[sv::kVY1] = -e.VY1;
  e.y[sv::kVY2] = -e.VY2;
  e.y[sv::kW1] = -e.w1;
  e.y[sv::kW2] = -e.w2;
}

// The first redraw after the reversal erases the balls and arrows at entry 0 of the trail with
// the velocities of the last redraw; putting there the place of that redraw makes it erase what
// is actually on the picture instead of leaving the last balls behind.
void KeepLastDrawingAtEntry0(Experiment& e) {
  for (const Buffer* b : {&e.TrX1, &e.TrX2, &e.TrY1, &e.TrY2}) {
    if (e.iTrack > b->Upper()) {
      return;  // not allocated yet, or the last store went past the end
    }
  }
  e.TrX1[0] = e.TrX1[e.iTrack];
  e.TrX2[0] = e.TrX2[e.iTrack];
  e.TrY1[0] = e.TrY1[e.iTrack];
  e.TrY2[0] = e.TrY2[e.iTrack];
}

void RestartCounters(Experiment& e) {
  e.T = 0;
  // The first step redraws the picture, also at the largest interval.
  constexpr int kMaxCount = std::numeric_limits<std::int16_t>::max();
  e.nPic = e.NPic < kMaxCount ? e.NPic + 1 : kMaxCount;
  KeepLastDrawingAtEntry0(e);
  e.iTrack = 0;
}

}  // namespace

void ReverseExperiment(Experiment& e, Window& w) {
  FlipMotion(e);
  RestartCounters(e);
  ClearAccounts(e);  // the spins live on, negated, in y[sv::kW1] and y[sv::kW2]
  try {
    StartValues(e, w, AtLightSpeed::kRestMass);
  } catch (const std::exception&) {
    // Only extreme values get here, such as diameters, masses or speeds that a failed Start left
    // in the record and whose sums and products leave the range of a double. Reverse must not end
    // the program: the run starts all the same, and the step's own checks report what fails.
  }
  w.SetText(kDt, RealText(e.dt));
  w.EnableTimer(true);
  w.SetTimerInterval(e.interval);
  e.fullStart = 1;
}

}  // namespace zunk
