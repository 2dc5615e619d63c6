// Layout sizes are given in twips (1/1440 inch) and become pixels at the screen's logical dpi.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <cmath>

namespace zunk {

inline int TwipsToPixels(int twips, double dpi) {
  return qRound(twips * dpi / 1440.0);
}

// Pixels at a zoom, rounded down, so that what fits at zoom 1 fits at every zoom. The allowance
// keeps the rounding of the product from costing a whole pixel (10/9 of 9 pixels is 10).
inline int ZoomedDown(int pixels, double zoom) {
  return static_cast<int>(std::floor(pixels * zoom + 1e-9));
}

inline QRect TwipsRect(int left, int top, int width, int height, double dpiX, double dpiY) {
  return QRect(TwipsToPixels(left, dpiX), TwipsToPixels(top, dpiY), TwipsToPixels(width, dpiX),
               TwipsToPixels(height, dpiY));
}

// How much larger a screen is than one of 1280 × 1024 pixels: the smaller of the two ratios, at
// least 1. In logical pixels, so that a scale factor that already zooms the screen does not count
// twice. Grown by it, the restored main window (592 × 478 pixels at 96 dpi) stays within half the
// screen each way.
double ScreenZoom(QSize screen);

// The zoom of a small window of `width` × `height` twips opened from the main form at its
// `zoom`: the form's, never below the window's own size and never larger than `screen` (its
// available room, in logical pixels at `dpiX` × `dpiY`) shows it whole.
double SmallWindowZoom(double zoom, int width, int height, QRect screen, double dpiX, double dpiY);

// The font of both windows: small enough (9 px at 96 dpi) that a number fills a 285-twip field
// and "E - E0 + Em + Eq + Ej + Es" its 1935-twip label; at a zoom, rounded down to whole pixels.
QFont FormFont(double dpiY, double zoom = 1);

}  // namespace zunk
