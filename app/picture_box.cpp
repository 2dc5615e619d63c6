#include "app/picture_box.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zunk {

namespace {

static_assert(sizeof(Rgb) == 3, "the raster is shown as packed 24-bit pixels");

Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

PictureBox::PictureBox(const QString& name, const QRect& geometry, QPalette::ColorRole role,
                       std::function<void()> changed, QWidget* parent)
    : QWidget(parent),
      raster_(geometry.width(), geometry.height(), ToRgb(parent->palette().color(role))),
      changed_(std::move(changed)) {
  setObjectName(name);
  setGeometry(geometry);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Clear() {
  raster_.Clear();
  ChangedAll();
}

void PictureBox::Scale(float left, float top, float right, float bottom) {
  raster_.Scale(left, top, right, bottom);
}

void PictureBox::Line(float x1, float y1, float x2, float y2, Rgb colour) {
  raster_.Line(x1, y1, x2, y2, colour);
  Changed(raster_.PixelX(x1), raster_.PixelY(y1), raster_.PixelX(x2), raster_.PixelY(y2));
}

void PictureBox::Circle(float x, float y, float radius, Rgb colour) {
  raster_.Circle(x, y, radius, colour);
  const double cx = raster_.PixelX(x), cy = raster_.PixelY(y);
  const double r = std::fabs(raster_.PixelX(radius) - raster_.PixelX(0));
  Changed(cx - r, cy - r, cx + r, cy + r);
}

void PictureBox::Point(float x, float y, Rgb colour) {
  raster_.Point(x, y, colour);
  const double px = raster_.PixelX(x), py = raster_.PixelY(y);
  Changed(px, py, px, py);
}

void PictureBox::Changed(double x1, double y1, double x2, double y2) {
  // Widened by a pixel for the rounding of the raster, and cut to the picture, which also keeps
  // far-off coordinates within integer range.
  const double w = raster_.Width(), h = raster_.Height();
  const int left = static_cast<int>(std::clamp(std::floor(std::min(x1, x2)) - 1, 0.0, w));
  const int top = static_cast<int>(std::clamp(std::floor(std::min(y1, y2)) - 1, 0.0, h));
  const int right = static_cast<int>(std::clamp(std::ceil(std::max(x1, x2)) + 2, 0.0, w));
  const int bottom = static_cast<int>(std::clamp(std::ceil(std::max(y1, y2)) + 2, 0.0, h));
  if (left >= right || top >= bottom) {
    return;
  }
  unshown_ |= QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  changed_();
}

void PictureBox::ChangedAll() {
  unshown_ = rect();
  changed_();
}

void PictureBox::Refresh() {
  if (!unshown_.isEmpty()) {
    update(unshown_);
    unshown_ = QRect();
  }
}

void PictureBox::paintEvent(QPaintEvent* event) {
  const QImage image(reinterpret_cast<const uchar*>(raster_.Pixels().data()), raster_.Width(),
                     raster_.Height(), raster_.Width() * 3, QImage::Format_RGB888);
  QPainter painter(this);
  painter.drawImage(event->rect(), image, event->rect());
}

}  // namespace zunk
