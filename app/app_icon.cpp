/*
 * Draws the icon by code at four pixel sizes and returns them together in one QIcon, so no image
 * file is needed.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace zunk {

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes are placed on a 32 by 32 grid: at size 64 the factor is 2, at 16 it is 0.5, and pen
    // widths scale too.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.setBrush(QColor(250, 0, 0));
    painter.drawEllipse(QRectF(1.5, 9.5, 15, 15));
    painter.setBrush(QColor(0, 0, 250));
    painter.drawEllipse(QRectF(15.5, 1.5, 15, 15));
    // The velocity arrow of the red ball.
    painter.setPen(QPen(QColor(180, 0, 0), 2));
    painter.drawLine(QPointF(9, 28), QPointF(22, 28));
    painter.drawLine(QPointF(22, 28), QPointF(18, 25.5));
    painter.drawLine(QPointF(22, 28), QPointF(18, 30.5));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace zunk
