// Layout sizes are given in twips (1/1440 inch) and become pixels at the screen's logical dpi.
#pragma once

#include <QFont>
#include <QRect>

namespace zunk {

inline int TwipsToPixels(int twips, double dpi) {
  return qRound(twips * dpi / 1440.0);
}

inline QRect TwipsRect(int left, int top, int width, int height, double dpiX, double dpiY) {
  return QRect(TwipsToPixels(left, dpiX), TwipsToPixels(top, dpiY), TwipsToPixels(width, dpiX),
               TwipsToPixels(height, dpiY));
}

// The font of both windows: small enough (9 px at 96 dpi) that a number fills a 285-twip field
// and "E - E0 + Em + Eq + Ej + Es" its 1935-twip label.
QFont FormFont(double dpiY);

}  // namespace zunk
