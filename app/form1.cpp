#include "app/form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>
#include <cstring>
#include <functional>
#include <utility>

#include "app/app_icon.h"
#include "app/ball_drag.h"
#include "app/catalogue.h"
#include "app/form2.h"
#include "app/frame_box.h"
#include "app/hints.h"
#include "app/picture_box.h"
#include "app/twips.h"
#include "app/wrapping_button.h"
#include "app/zoom_style.h"
#include "setup/panel.h"
#include "view/fields.h"
#include "view/record.h"

namespace zunk {

namespace {

// The room below the menu bar, which tells when its size changes.
class Stage : public QWidget {
 public:
  Stage(std::function<void()> resized, QWidget* parent)
      : QWidget(parent), resized_(std::move(resized)) {}

 protected:
  void resizeEvent(QResizeEvent*) override { resized_(); }

 private:
  std::function<void()> resized_;
};

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      recordFile_(DefaultRecordFile()),
      timeline_(e_, *this, &history_),
      refresh_(new QTimer(this)),
      timer1_(new QTimer(this)),
      dialogs_(this) {
  setObjectName("Form1");
  setWindowTitle("Zunk23");
  setWindowIcon(AppIcon());
  setFont(FormFont(logicalDpiY()));
  KeepNoSettings();

  refresh_->setSingleShot(true);
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, &Form1::Refresh);

  timer1_->setObjectName("Timer1");
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(1);
  connect(timer1_, &QTimer::timeout, this, &Form1::Timer1Tick);

  CreateControls();
  AddContextMenus();
  SetZoom(std::nullopt);
  ResizeRestored();
  setWindowState(Qt::WindowMaximized);
  ConnectCommands();
  LoadForm(e_, *this);
  ShowPace();
}

Form1::~Form1() {
  delete about_.data();
  delete accuracy_.data();
}

void Form1::CreateControls() {
  // The controls lie on a panel of the form's size in twips, zoomed, in the room below the menu
  // bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = CreateMenuBar();
  layout->setMenuBar(menuBar_);
  stage_ = new Stage(
      [this] {
        roomKnown_ = true;
        Fit();
      },
      this);
  stage_->setObjectName("Stage");
  layout->addWidget(stage_);
  // Outside the form, so the form is as it was designed.
  layout->addWidget(CreateTimeRow());
  panel_ = new QWidget(stage_);
  panel_->setObjectName("Panel");
  // Made after the controls' room, so that it outlives every control that uses it.
  style_ = new ZoomStyle;
  style_->setParent(this);
  timeSlider_->setStyle(style_);
  FrameBox* frame = nullptr;
  for (const Control& c : Form1Controls()) {
    const TwipsBox place{c.left, c.top, c.width, c.height};
    const QString caption = QString::fromUtf8(c.caption);
    QWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::kLabel:
        widget = new QLabel(caption, panel_);
        break;
      case ControlKind::kText: {
        const int n = c.field;
        auto* field = new QLineEdit(QString::fromUtf8(c.name), panel_);
        // A readout repaints ten times a second: with its corners in the panel's colour (the
        // style's), it is painted alone, with nothing beneath it and no label it touches.
        field->setAttribute(Qt::WA_OpaquePaintEvent);
        texts_.Set(n, c.name);
        fields_[n] = field;
        connect(field, &QLineEdit::textEdited, this, [this, n](const QString& text) {
          texts_.Set(n, text.toStdString());
          unshown_.reset(n);
        });
        widget = field;
        break;
      }
      case ControlKind::kButton:
        widget = new QPushButton(caption, panel_);
        break;
      case ControlKind::kWrappingButton:
        widget = new WrappingButton(caption, panel_);
        break;
      case ControlKind::kCheck: {
        auto* box = new QCheckBox(caption, panel_);
        (std::strcmp(c.name, "Check1") == 0 ? check1_ : check2_) = box;
        widget = box;
        break;
      }
      case ControlKind::kFrame:
        frame = new FrameBox(caption, panel_);
        widget = frame;
        break;
      case ControlKind::kOption: {
        auto* option = new QRadioButton(caption, frame);
        (std::strcmp(c.name, "Option1") == 0 ? option1_ : option2_) = option;
        widget = option;
        break;
      }
    }
    widget->setObjectName(QString::fromUtf8(c.name));
    if (c.field != 0) {
      widget->setToolTip(QString::fromUtf8(FieldOf(c.field).tip));
    }
    widget->setStyle(style_);
    widget->setGeometry(ZoomedRect(place, 1));
    placed_.push_back({widget, place});
  }
  option2_->setChecked(true);
  check2_->setToolTip(QString::fromUtf8("Записи идут в файл ") +
                      QString::fromStdString(recordFile_));
  AddHints(*panel_);
  // What the program writes is only shown: out of the Tab chain and not editable. The inputs
  // and the scales stay editable, in the Tab chain's order.
  for (const FieldInfo& f : kFields) {
    if (f.roles == kReadout) {
      fields_[f.number]->setReadOnly(true);
      fields_[f.number]->setFocusPolicy(Qt::ClickFocus);
    }
  }
  QWidget* previous = nullptr;
  for (const Field f : TabOrder()) {
    if (previous != nullptr) {
      setTabOrder(previous, fields_[f]);
    }
    previous = fields_[f];
  }

  const auto changed = [this] { ScheduleRefresh(); };
  picture1_ =
      new PictureBox("Picture1", ZoomedRect(kPicture1Box, 1), QPalette::Base, changed, panel_);
  picture2_ = new PictureBox("Picture2", ZoomedRect(kPicture2Box, 1), QPalette::HighlightedText,
                             changed, panel_);
  drag_ = new BallDrag(*picture1_, e_, *this, [this] { ShowBalls(); });
  panel_->resize(PanelSize(1));
}

void Form1::closeEvent(QCloseEvent* event) {
  timer1_->stop();
  QWidget::closeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Another screen may have another dpi and device pixel ratio, with no change of size.
  connect(windowHandle(), &QWindow::screenChanged, this, &Form1::Fit, Qt::UniqueConnection);
}

}  // namespace zunk
