/*
 * Derives window zooms, at least 1, from the screen's room, and sizes the form's font by a zoom.
 */
#include "app/twips.h"

#include <QApplication>
#include <algorithm>

namespace zunk {

double ScreenZoom(QSize screen) {
  return std::max(1.0, std::min(screen.width() / 1280.0, screen.height() / 1024.0));
}

double SmallWindowZoom(double zoom, int width, int height, QRect screen, double dpiX, double dpiY) {
  // The floor of 1 is applied last, so it wins on a screen too small for the window.
  return std::max(1.0, std::min({zoom, screen.width() * 1440.0 / (width * dpiX),
                                 screen.height() * 1440.0 / (height * dpiY)}));
}

QFont FormFont(double dpiY, double zoom) {
  QFont font = QApplication::font();
  // Qt needs a pixel size above zero, hence at least 1.
  font.setPixelSize(std::max(1, ZoomedDown(TwipsToPixels(135, dpiY), zoom)));
  return font;
}

}  // namespace zunk
