// A picture of the main window: a drawing surface that keeps what is drawn in a raster image of
// the widget's size in device pixels, drawn at the form's zoom, and shows it whenever the widget
// is exposed.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/window.h"
#include "view/raster_surface.h"

namespace zunk {

class PictureBox : public QWidget, public Surface {
  Q_OBJECT

 public:
  // `geometry` in pixels of the parent at zoom 1; the background is the parent's palette colour
  // `role`. `changed` is called whenever the pixels change.
  PictureBox(const QString& name, const QRect& geometry, QPalette::ColorRole role,
             std::function<void()> changed, QWidget* parent);

  void Clear() override;
  void Scale(float left, float top, float right, float bottom) override;
  void Line(float x1, float y1, float x2, float y2, Rgb colour) override;
  void Circle(float x, float y, float radius, Rgb colour) override;
  void Point(float x, float y, Rgb colour) override;
  void Text(float x, float y, std::string_view text, Rgb colour,
            std::optional<Rgb> background) override;
  UserSize TextCell() const override;
  int TrailLength() const override { return raster_.TrailLength(); }
  void ForgetTrail() override { raster_.ForgetTrail(); }
  void TrailPoint(float x, float y, Rgb colour) override;
  void RestoreTrail() override;
  RasterSurface* HeldRaster() override { return &raster_; }
  void RasterRestored() override;

  // Moves the picture to `geometry` of a form at `zoom`. What the raster holds stays, shown
  // scaled to the new size, until the next Clear or change of the coordinate system (Start)
  // draws afresh at the new size.
  void Place(const QRect& geometry, double zoom);

  const RasterSurface& Raster() const { return raster_; }

  // A point of the widget, in its pixels (a pixel's index, its centre at the whole number), in the
  // picture's user coordinates, and back.
  QPointF UserPoint(QPointF widget) const;
  QPointF WidgetPoint(QPointF user) const;

  // Drawn over the raster whenever the widget is painted, never into it: what the user holds or
  // has chosen on the picture. Whoever changes what it draws repaints the parts concerned.
  void SetOverlay(std::function<void(QPainter&)> overlay) { overlay_ = std::move(overlay); }

  // Schedules the repaint of what changed since the last call.
  void Refresh();
  bool HasUnshown() const { return raster_.HasUnshown(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintRaster(QPainter& painter, const QRegion& region);
  // Copies the raster's pixels under `region` straight into the image the painter draws into,
  // where that image takes them as they are; false, having copied nothing, where it does not.
  bool CopyIntoDevice(QPainter& painter, const QRegion& region) const;
  // The raster's pixels as an image, without a copy: all of them, or the rectangle `part`.
  QImage Image() const;
  QImage Image(const QRect& part) const;
  // Brings the raster to the size and zoom of the widget, with what it holds scaled smoothly.
  void FollowPlace();
  // The raster has a pixel for each of the screen's.
  bool OneToOne() const;
  // The widget's pixels that show the raster's pixels `r`.
  QRect WidgetRect(const QRect& r) const;
  // Notes what the last drawing changed, to be shown.
  void Changed();

  RasterSurface raster_;
  // The raster's size and zoom that the widget's place asks for: its size in device pixels, or
  // where those are too many (bounded_), the most that fit the bound.
  QSize wantedSize_;
  double wantedZoom_ = 1;
  bool bounded_ = false;
  std::function<void()> changed_;
  std::function<void(QPainter&)> overlay_;
  // A drawing never waits for the screen: the pixels change at once, and the parts of the widget
  // they cover are repainted when the window next refreshes, tile by tile of the raster, so that
  // two balls far apart do not repaint all between them, nor a ring all within it.
  std::vector<RasterSurface::Box> unshown_;
};

}  // namespace zunk
