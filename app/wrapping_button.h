// A push button whose caption breaks into lines at its blanks to fit the button's width.
#pragma once

#include <QPushButton>

namespace zunk {

class WrappingButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zunk
