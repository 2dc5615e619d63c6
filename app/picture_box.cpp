#include "app/picture_box.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zunk {

namespace {

static_assert(sizeof(Rgb) == 4, "the raster is shown as pixels of the screen's 32-bit format");

// The most rows and pixels of a band that the screen is given at once, below where the painter and
// the conversion share the work out among threads.
constexpr int kBandRows = 32, kBandPixels = 32768;

Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// A device pixel ratio that is no positive number (QT_SCALE_FACTOR=nan) counts as 1.
double DeviceRatio(const QWidget& widget) {
  const double ratio = widget.devicePixelRatioF();
  return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

}  // namespace

PictureBox::PictureBox(const QString& name, const QRect& geometry, QPalette::ColorRole role,
                       std::function<void()> changed, QWidget* parent)
    : QWidget(parent),
      raster_(geometry.width(), geometry.height(), ToRgb(parent->palette().color(role))),
      changed_(std::move(changed)) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
  Place(geometry, 1);
  FollowPlace();
}

void PictureBox::Place(const QRect& geometry, double zoom) {
  setGeometry(geometry);
  const double ratio = DeviceRatio(*this);
  const RasterSurface::Fitted fitted =
      RasterSurface::Fit(geometry.width() * ratio, geometry.height() * ratio);
  wantedSize_ = QSize(fitted.width, fitted.height);
  wantedZoom_ = zoom * ratio * fitted.scale;
  bounded_ = fitted.scale != 1;
  update();
}

// A resize keeps the raster as it is, shown scaled, until the next Clear or Scale: a run goes on
// at the zoom it started with, so its balls and arrows are erased exactly where they were drawn,
// and what a resize would lose by redrawing (the graph's points are kept nowhere else) stays.
// Start sets the coordinate system anew, and from then on everything is drawn sharp at the new
// size, over what the picture held, scaled smoothly.
void PictureBox::FollowPlace() {
  if (QSize(raster_.Width(), raster_.Height()) == wantedSize_ && raster_.Zoom() == wantedZoom_) {
    return;
  }
  const QImage held = Image()
                          .scaled(wantedSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
  raster_.Resize(wantedSize_.width(), wantedSize_.height(), wantedZoom_);
  for (int y = 0; y < raster_.Height(); ++y) {
    std::memcpy(raster_.Row(y), held.constScanLine(y),
                static_cast<size_t>(raster_.Width()) * sizeof(Rgb));
  }
  Changed();
}

bool PictureBox::OneToOne() const {
  return QSize(raster_.Width(), raster_.Height()) == wantedSize_ && !bounded_;
}

QImage PictureBox::Image() const {
  return Image(QRect(0, 0, raster_.Width(), raster_.Height()));
}

QImage PictureBox::Image(const QRect& part) const {
  const Rgb* first =
      raster_.Pixels().data() + static_cast<size_t>(part.top()) * raster_.Width() + part.left();
  return QImage(reinterpret_cast<const uchar*>(first), part.width(), part.height(),
                raster_.Width() * static_cast<qsizetype>(sizeof(Rgb)), QImage::Format_RGB32);
}

void PictureBox::Clear() {
  // Nothing is kept, so the picture takes the widget's size and zoom at once.
  raster_.Resize(wantedSize_.width(), wantedSize_.height(), wantedZoom_);
  Changed();
}

void PictureBox::Scale(float left, float top, float right, float bottom) {
  raster_.Scale(left, top, right, bottom);
  FollowPlace();
}

void PictureBox::Line(float x1, float y1, float x2, float y2, Rgb colour) {
  raster_.Line(x1, y1, x2, y2, colour);
  Changed();
}

void PictureBox::Circle(float x, float y, float radius, Rgb colour) {
  raster_.Circle(x, y, radius, colour);
  Changed();
}

void PictureBox::Point(float x, float y, Rgb colour) {
  raster_.Point(x, y, colour);
  Changed();
}

void PictureBox::Text(float x, float y, std::string_view text, Rgb colour,
                      std::optional<Rgb> background) {
  raster_.Text(x, y, text, colour, background);
  Changed();
}

UserSize PictureBox::TextCell() const {
  return raster_.TextCell();
}

void PictureBox::TrailPoint(float x, float y, Rgb colour) {
  raster_.TrailPoint(x, y, colour);
  Changed();
}

void PictureBox::RestoreTrail() {
  raster_.RestoreTrail();
  Changed();
}

void PictureBox::RasterRestored() {
  raster_.Rewritten();
  Changed();
}

void PictureBox::Changed() {
  if (raster_.HasUnshown()) {
    changed_();
  }
}

QRect PictureBox::WidgetRect(const QRect& r) const {
  const double sx = width() / static_cast<double>(raster_.Width());
  const double sy = height() / static_cast<double>(raster_.Height());
  const QRect shown(QPoint(static_cast<int>(std::floor(r.left() * sx)),
                           static_cast<int>(std::floor(r.top() * sy))),
                    QPoint(static_cast<int>(std::ceil((r.right() + 1) * sx)) - 1,
                           static_cast<int>(std::ceil((r.bottom() + 1) * sy)) - 1));
  // Scaled smoothly, a pixel of the raster tints the screen's pixels beside it too.
  return OneToOne() ? shown : shown.adjusted(-1, -1, 1, 1);
}

void PictureBox::Refresh() {
  raster_.TakeUnshown(unshown_);
  if (unshown_.empty()) {
    return;
  }
  QRegion region;
  for (const RasterSurface::Box& b : unshown_) {
    region += WidgetRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)));
  }
  update(region);
}

QPointF PictureBox::UserPoint(QPointF widget) const {
  // The user coordinates are linear in the raster's pixels: the pixel of 0 and the pixels of a
  // unit.
  const double x0 = raster_.PixelX(0), y0 = raster_.PixelY(0);
  const double px = (widget.x() + 0.5) * raster_.Width() / width() - 0.5;
  const double py = (widget.y() + 0.5) * raster_.Height() / height() - 0.5;
  return {(px - x0) / (raster_.PixelX(1) - x0), (py - y0) / (raster_.PixelY(1) - y0)};
}

QPointF PictureBox::WidgetPoint(QPointF user) const {
  return {(raster_.PixelX(user.x()) + 0.5) * width() / raster_.Width() - 0.5,
          (raster_.PixelY(user.y()) + 0.5) * height() / raster_.Height() - 0.5};
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  PaintRaster(painter, event->region());
  if (overlay_) {
    painter.setClipRegion(event->region());
    overlay_(painter);
  }
}

bool PictureBox::CopyIntoDevice(QPainter& painter, const QRegion& region) const {
  // A moving ring at a large zoom repaints some fifty tiles a frame, and a drawImage call costs
  // microseconds of its own whatever it copies: copied row by row, a frame's tiles cost a third
  // less. The window's backing store is such an image: opaque 32-bit pixels, a whole number of them
  // to the widget's pixel, the widget at a whole pixel of it, and not shared, so that the rows
  // written are the ones the painter draws on.
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device =
      engine != nullptr && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) {
    return false;
  }
  auto& image = *static_cast<QImage*>(device);
  const QImage::Format format = image.format();
  if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
       format != QImage::Format_ARGB32_Premultiplied) ||
      !image.isDetached()) {
    return false;
  }
  const QTransform t = painter.deviceTransform();
  const double k = t.m11();
  if (t.type() > QTransform::TxScale || k != t.m22() || k < 1 || k != std::round(k) ||
      t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())) {
    return false;
  }
  const int ratio = static_cast<int>(k);
  if (raster_.Width() != width() * ratio || raster_.Height() != height() * ratio) {
    return false;
  }
  const QPoint offset(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  const QRect whole(0, 0, raster_.Width(), raster_.Height());
  const QRect target = image.rect().translated(-offset);
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (const QRect& r : region) {
    const QRect part =
        QRect(r.left() * ratio, r.top() * ratio, r.width() * ratio, r.height() * ratio) & whole &
        target;
    if (part.isEmpty()) {
      continue;
    }
    const size_t bytes = static_cast<size_t>(part.width()) * sizeof(Rgb);
    const Rgb* from =
        raster_.Pixels().data() + static_cast<size_t>(part.top()) * whole.width() + part.left();
    uchar* to = bits + (part.top() + offset.y()) * stride +
                static_cast<qsizetype>(part.left() + offset.x()) * sizeof(Rgb);
    for (int y = part.top(); y <= part.bottom(); ++y, from += whole.width(), to += stride) {
      std::memcpy(to, from, bytes);
    }
  }
  return true;
}

void PictureBox::PaintRaster(QPainter& painter, const QRegion& region) {
  // Only the raster's pixels under the repainted parts are copied, never the whole picture for a
  // tick's few changed pixels; they are in the screen's format already, so the copy converts
  // nothing and allocates nothing.
  const QRect whole(0, 0, raster_.Width(), raster_.Height());
  if (OneToOne()) {
    if (CopyIntoDevice(painter, region)) {
      return;
    }
    // A pixel of the raster to each pixel of the screen, in bands of a few rows: the painter hands
    // a larger copy to threads of its own, and waking them costs more than the copy (a moving ball
    // at a large zoom repaints hundreds of rows a frame).
    const double ratio = DeviceRatio(*this);
    for (const QRect& r : region) {
      const QRectF source(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio);
      const QRect part = source.toAlignedRect() & whole;
      if (part.isEmpty()) {
        continue;
      }
      const int rows = std::clamp(kBandPixels / part.width(), 1, kBandRows);
      for (int top = part.top(); top <= part.bottom(); top += rows) {
        const QRect band(part.left(), top, part.width(), std::min(rows, part.bottom() + 1 - top));
        const QRectF shown = source & QRectF(band);
        if (shown.isEmpty()) {
          continue;
        }
        painter.drawImage(QRectF(shown.topLeft() / ratio, shown.size() / ratio), Image(band),
                          shown.translated(-band.topLeft()));
      }
    }
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double sx = width() / static_cast<double>(whole.width());
  const double sy = height() / static_cast<double>(whole.height());
  for (const QRect& r : region) {
    // The raster's pixels under r, with a margin for the smooth scaling to blend across.
    constexpr int kMargin = 2;
    const QRect part = QRect(QPoint(static_cast<int>(std::floor(r.left() / sx)) - kMargin,
                                    static_cast<int>(std::floor(r.top() / sy)) - kMargin),
                             QPoint(static_cast<int>(std::ceil((r.right() + 1) / sx)) + kMargin,
                                    static_cast<int>(std::ceil((r.bottom() + 1) / sy)) + kMargin)) &
                       whole;
    if (part.isEmpty()) {
      continue;
    }
    painter.save();
    painter.setClipRect(r);
    painter.drawImage(
        QRectF(part.left() * sx, part.top() * sy, part.width() * sx, part.height() * sy),
        Image(part));
    painter.restore();
  }
}

}  // namespace zunk
