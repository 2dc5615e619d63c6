// A frame with its caption set into the top edge, so that the option buttons placed inside it
// keep clear of the caption.
#pragma once

#include <QGroupBox>

namespace zunk {

class FrameBox : public QGroupBox {
  Q_OBJECT

 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zunk
