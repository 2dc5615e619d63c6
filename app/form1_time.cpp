// The time control of the main window: the slider "Время" below the form over every state since
// the last Start, and the pace of the timer that the commands Slower and Faster show.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <climits>
#include <utility>

#include "app/form1.h"
#include "app/hints.h"

namespace zunk {

namespace {

// "1 шаг", "4 шага", "256 шагов".
QString Steps(int n) {
  const int last = n % 10, tens = n % 100 / 10;
  const char* word = tens == 1 || last == 0 || last > 4 ? "шагов" : last == 1 ? "шаг" : "шага";
  return QString::number(n) + " " + QString::fromUtf8(word);
}

// A count of steps as the slider holds it.
int SliderSteps(long long steps) {
  return static_cast<int>(std::min<long long>(steps, INT_MAX));
}

}  // namespace

QWidget* Form1::CreateTimeRow() {
  timeRow_ = new QWidget(this);
  timeRow_->setObjectName("TimeRow");
  timeRow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(timeRow_);
  // As high as its text: every pixel of it is taken from the form's zoom.
  row->setContentsMargins(6, 0, 6, 0);
  timeLabel_ = new QLabel(QString::fromUtf8("Время"), timeRow_);
  timeLabel_->setObjectName("TimeLabel");
  timeSlider_ = new QSlider(Qt::Horizontal, timeRow_);
  timeSlider_->setObjectName("TimeSlider");
  timeSlider_->setRange(0, 0);
  // Out of the Tab chain, which runs through the panel's inputs only.
  timeSlider_->setFocusPolicy(Qt::ClickFocus);
  const QString tip = QString::fromUtf8(
      "Время: каждое состояние опыта с последнего старта. Отпущенный, опыт остаётся в этом "
      "состоянии, остановленный, и продолжается из него");
  timeLabel_->setToolTip(tip);
  timeSlider_->setToolTip(tip);
  row->addWidget(timeLabel_);
  row->addWidget(timeSlider_, 1);
  connect(timeSlider_, &QSlider::sliderPressed, this, &Form1::StopExperiment);
  connect(timeSlider_, &QSlider::valueChanged, this, &Form1::GoToTime);
  return timeRow_;
}

int Form1::TimeRowHeight(double zoom) {
  timeRow_->setFont(MenuFont(zoom));
  return timeRow_->sizeHint().height();
}

void Form1::ShowTime() {
  if (timeSlider_->isSliderDown()) {
    return;  // the user's hand moves it
  }
  const QSignalBlocker quiet(timeSlider_);
  timeSlider_->setRange(0, SliderSteps(timeline_.Newest()));
  timeSlider_->setValue(SliderSteps(timeline_.Position()));
}

bool Form1::TimeShown() const {
  return timeSlider_->isSliderDown() ||
         (timeSlider_->maximum() == SliderSteps(timeline_.Newest()) &&
          timeSlider_->value() == SliderSteps(timeline_.Position()));
}

void Form1::ShowPace() {
  const QString pace = QString::fromUtf8(". Сейчас: такт таймера %1 мс, %2 за такт")
                           .arg(static_cast<int>(e_.interval))
                           .arg(Steps(stepsPerTick_));
  for (const auto& [button, item] : {std::pair{"Command8", "SlowDown"}, {"Command9", "SpeedUp"}}) {
    const QString tip = HintTip(*HintOf(button)) + pace;
    panel_->findChild<QPushButton*>(button)->setToolTip(tip);
    findChild<QAction*>(item)->setToolTip(tip);
  }
}

}  // namespace zunk
