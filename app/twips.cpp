/*
 * Sizes the application's font for the forms.
 */
#include "app/twips.h"

#include <QApplication>
#include <algorithm>

namespace zunk {

QFont FormFont(double dpiY, double zoom) {
  QFont font = QApplication::font();
  // setPixelSize needs a size above zero, hence the floor of 1.
  font.setPixelSize(std::max(1, ZoomedDown(TwipsToPixels(135, dpiY), zoom)));
  return font;
}

}  // namespace zunk
