#include "app/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace zunk {

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  // The blanks of the caption only push its words apart; the lines are centred without them.
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text().simplified());
}

}  // namespace zunk
