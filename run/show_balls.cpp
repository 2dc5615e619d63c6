#include "run/show_balls.h"

#include "core/checked.h"
#include "setup/start.h"
#include "view/trajectory.h"

namespace zunk {

void ShowBalls(Experiment& e, Window& w) {
  e.fullStart = 0;
  StartExperiment(e, w);
  // Start reports its own failures; after one the record may hold values that cannot be drawn
  // (a product beyond range, say), and showing the balls then simply stops where it got to.
  try {
    DrawShownBalls(e, w.Picture1(), w.Shown());
  } catch (const Failure&) {
  }
}

}  // namespace zunk
