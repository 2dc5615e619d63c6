/*
 * Paints the group box by hand: the frame first, then the caption on a filled patch that
 * interrupts the frame's top line.
 */
#include "app/frame_box.h"

#include <QPainter>

namespace zunk {

void FrameBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int edge = metrics.height() / 2;
  // Starts half a text height down, so that the top line runs through the middle of the caption.
  const QRect box = rect().adjusted(0, edge, -1, -1);
  // An etched line: dark, with a light line beside it.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(box);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(box.adjusted(1, 1, 1, 1));

  const int indent = metrics.averageCharWidth();
  const QRect caption(indent, 0, metrics.horizontalAdvance(title()) + indent, metrics.height());
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace zunk
