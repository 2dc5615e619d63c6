// What the pictures may show beyond what they always show: each one off by default, so that with
// none on every picture is as it always was. The one table of them gives each its name on the
// command line (zunk2-batch --show) and its item of the window's menu "Вид".
#pragma once

#include <span>

namespace zunk {

struct Overlays {
  bool legend = false;       // the graph's curves, their colours and units, in the graph picture
  bool momenta = false;      // the balls' momenta and their sum, with the velocity arrows
  bool centre = false;       // the centre of mass and its trail
  bool centreFrame = false;  // the trajectory in the centre-of-mass frame, taken at Start
};

struct OverlayInfo {
  const char* name;     // ASCII, for the command line
  const char* caption;  // the menu item
  bool Overlays::*on;
};

inline constexpr OverlayInfo kOverlays[] = {
    {"momenta", "Импульсы", &Overlays::momenta},
    {"centre", "Центр масс", &Overlays::centre},
    {"centre-frame", "Система центра масс", &Overlays::centreFrame},
    {"legend", "Легенда графика", &Overlays::legend},
};

}  // namespace zunk
