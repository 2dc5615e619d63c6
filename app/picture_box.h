// A picture of the main window: a drawing surface that keeps what is drawn in a raster image the
// size of the widget and shows it whenever the widget is exposed.
#pragma once

#include <QPalette>
#include <QRect>
#include <QWidget>
#include <functional>

#include "core/window.h"
#include "view/raster_surface.h"

namespace zunk {

class PictureBox : public QWidget, public Surface {
  Q_OBJECT

 public:
  // `geometry` in pixels of the parent; the background is the parent's palette colour `role`.
  // `changed` is called whenever the pixels change.
  PictureBox(const QString& name, const QRect& geometry, QPalette::ColorRole role,
             std::function<void()> changed, QWidget* parent);

  void Clear() override;
  void Scale(float left, float top, float right, float bottom) override;
  void Line(float x1, float y1, float x2, float y2, Rgb colour) override;
  void Circle(float x, float y, float radius, Rgb colour) override;
  void Point(float x, float y, Rgb colour) override;

  const RasterSurface& Raster() const { return raster_; }

  // Schedules the repaint of what changed since the last call.
  void Refresh();
  bool HasUnshown() const { return !unshown_.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Marks the pixels between the two corners (in pixels, unordered) as changed.
  void Changed(double x1, double y1, double x2, double y2);
  void ChangedAll();

  RasterSurface raster_;
  // A drawing never waits for the screen: the pixels change at once, and the part of the widget
  // they cover is repainted when the window next refreshes.
  std::function<void()> changed_;
  QRect unshown_;
};

}  // namespace zunk
