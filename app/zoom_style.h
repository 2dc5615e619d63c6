// The style of the panel's controls and of every menu: the indicators of the check boxes and
// option buttons, and their gaps to the captions, follow the zoom as the captions do, so that a
// box still fits its control when the form is zoomed below 1; a menu item's room beside its text
// grows with the zoom as its text does.
#pragma once

#include <QProxyStyle>

namespace zunk {

class ZoomStyle : public QProxyStyle {
 public:
  ZoomStyle();

  void SetZoom(double zoom) { zoom_ = zoom; }

  // A slider is as thick as a line of its text, and its handle and groove grow with it: the base
  // style measures them in pixels of the screen, a thin line on a large one.
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
  // The base style draws a menu item's check column as wide as about four fifths of the item's
  // height, but measures the item with a column of a fixed width: with the menus' text at a zoom
  // above 1 the item's text would be cut in the middle. The check column, its margins and the
  // border are measured at the zoom; at zoom 1 and below, a menu is the base style's own.
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  // A field's panel and frame, an antialiased rounded outline that costs more the larger the zoom,
  // are drawn once for each size and state and then copied: a readout repaints at every output
  // cycle, and its frame must not cost the run ticks of its timer. A field that paints all its
  // pixels (Qt::WA_OpaquePaintEvent) has the window's colour outside the outline.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

 protected:
  // Every menu takes this style as it is first polished: the menus have their text at the zoom
  // wherever they are made, the context menus of the fields and pictures too.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // How much thicker a slider is than the base style makes it; 1 for any other widget.
  double SliderScale(const QStyleOption* option, const QWidget* widget) const;

  double zoom_ = 1;
};

}  // namespace zunk
