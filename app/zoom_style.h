// The style of the panel's controls: the indicators of the check boxes and option buttons, and
// their gaps to the captions, follow the zoom as the captions do, so that a box still fits its
// control when the form is zoomed below 1.
#pragma once

#include <QProxyStyle>

namespace zunk {

class ZoomStyle : public QProxyStyle {
 public:
  ZoomStyle();

  void SetZoom(double zoom) { zoom_ = zoom; }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
  // A field's panel and frame, an antialiased rounded outline that costs more the larger the zoom,
  // are drawn once for each size and state and then copied: a readout repaints at every output
  // cycle, and its frame must not cost the run ticks of its timer.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

 private:
  double zoom_ = 1;
};

}  // namespace zunk
