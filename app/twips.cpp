#include "app/twips.h"

#include <QApplication>

namespace zunk {

QFont FormFont(double dpiY) {
  QFont font = QApplication::font();
  font.setPixelSize(TwipsToPixels(135, dpiY));
  return font;
}

}  // namespace zunk
