// The "Показать  шары" command.
#pragma once

#include "core/experiment.h"
#include "core/window.h"

namespace zunk {

// Runs Start in its show-only form and draws the balls where the panel places them.
void ShowBalls(Experiment& e, Window& w);

}  // namespace zunk
