#include "app/form2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/twips.h"

namespace zunk {

namespace {

// The client area in twips: the help text with its captions, and the notes below them.
constexpr int kWidth = 6345, kHeight = 5220;

}  // namespace

Form2::Form2(double zoom, const QString& notes) : text1_(new QPlainTextEdit(this)) {
  setObjectName("Form2");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("About");
  const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
  const QRect screen = this->screen()->availableGeometry();
  zoom_ = SmallWindowZoom(zoom, kWidth, kHeight, screen, dpiX, dpiY);
  setFont(FormFont(dpiY, zoom_));
  const auto place = [&](QWidget* widget, const char* name, int left, int top, int width,
                         int height) {
    widget->setObjectName(name);
    widget->setGeometry(TwipsRect(left, top, width, height, dpiX * zoom_, dpiY * zoom_));
  };
  // The client area opens at a fixed place on the screen, moved up and left where the screen
  // would cut it off.
  QRect client = TwipsRect(315, 5040, kWidth, kHeight, dpiX * zoom_, dpiY * zoom_);
  client.moveRight(std::min(client.right(), screen.right()));
  client.moveBottom(std::min(client.bottom(), screen.bottom()));
  client.moveTopLeft(
      QPoint(std::max(client.left(), screen.left()), std::max(client.top(), screen.top())));
  setGeometry(client);

  place(text1_, "Text1", 0, 0, 6315, 2895);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  auto* close = new QPushButton("Закрыть", this);
  place(close, "Command1", 5040, 3150, 1215, 300);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  place(new QLabel("Zunk23: удар двух шаров, расчёт методом Рунге-Кутта", this), "Label2", 0, 2900,
        6255, 255);
  auto* label1 = new QLabel("Эксперимент идёт и при открытом окне справки.", this);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  place(label1, "Label1", 120, 3120, 4335, 615);

  // Only shown, wrapped anywhere so that a long path stays whole in view.
  auto* shown = new QPlainTextEdit(notes, this);
  place(shown, "Notes", 0, 3735, 6315, 1425);
  shown->setReadOnly(true);
  shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  shown->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  BuildHelpText();
}

}  // namespace zunk
