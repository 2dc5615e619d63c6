// The main window as the procedures see it (core/window.h): the fields' texts, the check boxes
// and option buttons, the message boxes, the timer and the pictures.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <span>

#include "app/form1.h"
#include "app/picture_box.h"
#include "view/fields.h"

namespace zunk {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int ShowBox(QWidget* parent, const QFont& font, std::string_view text,
            QMessageBox::StandardButtons buttons) {
  QMessageBox box(parent);
  box.setFont(font);
  box.setWindowTitle("Zunk2");
  box.setTextFormat(Qt::PlainText);
  box.setText(FromUtf8(text).replace("\r\n", "\n"));
  box.setStandardButtons(buttons);
  return box.exec();
}

}  // namespace

std::string Form1::Text(int n) const {
  CheckFieldNumber(n);
  return texts_.Get(n);
}

void Form1::SetText(int n, std::string_view text) {
  CheckFieldNumber(n);
  if (texts_.Set(n, text)) {
    unshown_.set(n);
    ScheduleRefresh();
  }
}

std::uint64_t Form1::TextVersion(int n) const {
  CheckFieldNumber(n);
  return texts_.Version(n);
}

void Form1::SetNumber(int n, double x) {
  SetNumbers(std::span(&n, 1), std::span(&x, 1));
}

void Form1::SetNumbers(std::span<const int> fields, std::span<const double> values) {
  bool changed = false;
  SetFieldNumbers(texts_, fields, values, [&](int n) {
    unshown_.set(n);
    changed = true;
  });
  if (changed) {
    ScheduleRefresh();
  }
}

void Form1::ScheduleRefresh() {
  if (!refresh_->isActive()) {
    refresh_->start();
  }
}

void Form1::Refresh() {
  // Over the points plotted since.
  if (picture2_->HasUnshown()) {
    DrawOverlays();
  }
  picture1_->Refresh();
  picture2_->Refresh();
  // While the timer runs, the slider moves at the texts' pace: repainted at every frame, a slider
  // as wide as a large screen costs about as much as a picture.
  if (!timer1_->isActive() || !timeShown_.isValid() || timeShown_.elapsed() >= kTextRefreshMs) {
    timeShown_.start();
    ShowTime();
  } else if (!TimeShown()) {
    ScheduleRefresh();
  }
  if (unshown_.any() && (!textsShown_.isValid() || textsShown_.elapsed() >= kTextRefreshMs)) {
    textsShown_.start();
    for (int n = 1; n <= kTextCount; ++n) {
      if (!unshown_.test(n)) {
        continue;
      }
      QLineEdit* field = fields_[n];
      field->setText(QString::fromStdString(texts_.Get(n)));
      // A number longer than its field shows its leading digits, not its tail.
      if (!field->hasFocus()) {
        field->setCursorPosition(0);
      }
    }
    unshown_.reset();
  }
  if (unshown_.any()) {
    ScheduleRefresh();
  }
}

bool Form1::Check1() const {
  return check1_->isChecked();
}
bool Form1::Check2() const {
  return check2_->isChecked();
}
bool Form1::Option1() const {
  return option1_->isChecked();
}
void Form1::SelectOption2() {
  option2_->setChecked(true);
}
void Form1::SetCheck1(bool on) {
  check1_->setChecked(on);
}
void Form1::SetCheck2(bool on) {
  check2_->setChecked(on);
}
void Form1::SelectOption1() {
  option1_->setChecked(true);
}
void Form1::FocusField(int n) {
  CheckFieldNumber(n);
  QLineEdit* field = fields_[n];
  // The text the procedures read goes on the screen before it is selected: the next refresh
  // would put it there later and drop the selection.
  if (unshown_.test(n)) {
    field->setText(QString::fromStdString(texts_.Get(n)));
    unshown_.reset(n);
  }
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

void Form1::Message(std::string_view text) {
  ShowBox(this, BoxFont(), text, QMessageBox::Ok);
}

int Form1::Ask(std::string_view text) {
  return ShowBox(this, BoxFont(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
             ? kYes
             : kNo;
}

void Form1::EnableTimer(bool on) {
  if (!on) {
    timer1_->stop();
  } else if (!timer1_->isActive()) {
    timer1_->start();
  }
}

bool Form1::TimerEnabled() const {
  return timer1_->isActive();
}

void Form1::SetTimerInterval(int ms) {
  // Setting the interval restarts a running timer; with the same period that would only shift
  // the ticks.
  if (timer1_->interval() != ms) {
    timer1_->setInterval(ms);
  }
}

Surface& Form1::Picture1() {
  return *picture1_;
}
Surface& Form1::Picture2() {
  return *picture2_;
}

}  // namespace zunk
