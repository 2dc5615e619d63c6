/*
 * Builds the About window entirely in its constructor: the controls are laid out in twips, turned
 * into pixels at the window's logical DPI, and the caller's notes go in after the help text.
 */
#include "app/form2.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/twips.h"

namespace zunk {

Form2::Form2(const QFont& font, const QString& notes) : text1_(new QPlainTextEdit(this)) {
  setObjectName("Form2");
  // Closing, by the button too, deletes the window, so it must be created with new and watched
  // through a guarded pointer, as Form1's QPointer does.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("About");
  setFont(font);
  // A twip is 1/1440 inch: at 96 DPI, 15 twips make one pixel, so 6345 become 423.
  const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
  const auto place = [&](QWidget* widget, const char* name, int left, int top, int width,
                         int height) {
    widget->setObjectName(name);
    widget->setGeometry(TwipsRect(left, top, width, height, dpiX, dpiY));
  };
  // The client area opens at a fixed place on the screen.
  setGeometry(TwipsRect(315, 5040, 6345, 3495, dpiX, dpiY));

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

  BuildHelpText();
  // Appending puts the notes last; the leading newline leaves an empty line above them.
  text1_->appendPlainText("\n" + notes);
}

}  // namespace zunk
