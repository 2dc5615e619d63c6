#include "app/zoom_style.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOption>
#include <algorithm>

#include "app/twips.h"

namespace zunk {

ZoomStyle::ZoomStyle() : QProxyStyle(QApplication::style()->name()) {
  QApplication::instance()->installEventFilter(this);
}

bool ZoomStyle::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish) {
    auto* menu = qobject_cast<QMenu*>(watched);
    // A menu given a style of its own keeps it.
    if (menu != nullptr && !menu->testAttribute(Qt::WA_SetStyle)) {
      menu->setStyle(this);
    }
  }
  return QProxyStyle::eventFilter(watched, event);
}

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  const int pixels = QProxyStyle::pixelMetric(metric, option, widget);
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return ZoomedDown(pixels, zoom_);
    case PM_SliderThickness:
    case PM_SliderControlThickness:
    case PM_SliderLength:
      return ZoomedDown(pixels, SliderScale(option, widget));
    default:
      return pixels;
  }
}

double ZoomStyle::SliderScale(const QStyleOption* option, const QWidget* widget) const {
  // The base style asks for some of a slider's measures with its option and no widget.
  int text = 0;
  if (qstyleoption_cast<const QStyleOptionSlider*>(option) != nullptr) {
    text = option->fontMetrics.height();
  } else if (qobject_cast<const QSlider*>(widget) != nullptr) {
    text = widget->fontMetrics().height();
  } else {
    return 1;
  }
  // No thicker than a line of its text, so that a row of a caption and a slider is as high as
  // its caption.
  const int base = QProxyStyle::pixelMetric(PM_SliderThickness, option, widget);
  return base > 0 ? std::max(1.0, text / static_cast<double>(base)) : 1;
}

QRect ZoomStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl part, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_Slider || part != SC_SliderGroove || slider == nullptr || rect.isEmpty()) {
    return rect;
  }
  const double scale = SliderScale(option, widget);
  // The groove, a line across the slider, as much thicker about its middle.
  const QPoint middle = rect.center();
  if (slider->orientation == Qt::Horizontal) {
    rect.setHeight(std::min(ZoomedDown(rect.height(), scale), option->rect.height()));
  } else {
    rect.setWidth(std::min(ZoomedDown(rect.width(), scale), option->rect.width()));
  }
  rect.moveCenter(middle);
  return rect;
}

QSize ZoomStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
  QSize sized = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuItem || item == nullptr ||
      item->menuItemType == QStyleOptionMenuItem::Separator || zoom_ <= 1) {
    return sized;
  }
  // The shortcut's column is text, measured in the menu's font, which is at the zoom already.
  const int shortcut = item->text.contains(u'\t') ? item->reservedShortcutWidth : 0;
  const int beside = sized.width() - size.width() - shortcut;
  sized.rwidth() += ZoomedDown(beside, zoom_) - beside;
  return sized;
}

void ZoomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element != PE_PanelLineEdit || frame == nullptr || option->rect.isEmpty()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const qreal ratio = painter->device()->devicePixelRatioF();
  // A field that paints every pixel of its own has its corners, outside the rounded outline, in
  // the colour of the window behind it, so that a repaint paints nothing beneath it.
  const bool opaque = widget != nullptr && widget->testAttribute(Qt::WA_OpaquePaintEvent);
  const QString key = QString("zunk-field-%1x%2-%3-%4-%5-%6-%7-%8")
                          .arg(option->rect.width())
                          .arg(option->rect.height())
                          .arg(option->state.toInt())
                          .arg(frame->lineWidth)
                          .arg(frame->features.toInt())
                          .arg(option->palette.cacheKey())
                          .arg(ratio)
                          .arg(opaque);
  QPixmap drawn;
  if (!QPixmapCache::find(key, &drawn)) {
    drawn = QPixmap(option->rect.size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(opaque ? option->palette.color(QPalette::Window) : QColor(Qt::transparent));
    QStyleOptionFrame at = *frame;
    at.rect = QRect(QPoint(0, 0), option->rect.size());
    QPainter on(&drawn);
    QProxyStyle::drawPrimitive(element, &at, &on, widget);
    on.end();
    QPixmapCache::insert(key, drawn);
  }
  painter->drawPixmap(option->rect.topLeft(), drawn);
}

}  // namespace zunk
