#include "app/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <ranges>
#include <utility>

#include "app/app_icon.h"
#include "app/catalogue.h"
#include "app/form2.h"
#include "app/frame_box.h"
#include "app/picture_box.h"
#include "app/twips.h"
#include "app/wrapping_button.h"
#include "run/dostep.h"
#include "run/exports.h"
#include "run/show_balls.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/record.h"
#include "view/trajectory.h"

namespace zunk {

// The style of the panel's controls: the indicators of the check boxes and option buttons, and
// their gaps to the captions, follow the zoom as the captions do, so that a box still fits its
// control when the form is zoomed below 1.
class ZoomStyle : public QProxyStyle {
 public:
  ZoomStyle() : QProxyStyle(QApplication::style()->name()) {}

  void SetZoom(double zoom) { zoom_ = zoom; }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    const int pixels = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return ZoomedDown(pixels, zoom_);
      default:
        return pixels;
    }
  }

  // A field's panel and frame, an antialiased rounded outline that costs more the larger the zoom,
  // are drawn once for each size and state and then copied: a readout repaints at every output
  // cycle, and its frame must not cost the run ticks of its timer.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || frame == nullptr || option->rect.isEmpty()) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = QString("zunk-field-%1x%2-%3-%4-%5-%6-%7")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(option->state.toInt())
                            .arg(frame->lineWidth)
                            .arg(frame->features.toInt())
                            .arg(option->palette.cacheKey())
                            .arg(ratio);
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
      drawn = QPixmap(option->rect.size() * ratio);
      drawn.setDevicePixelRatio(ratio);
      drawn.fill(Qt::transparent);
      QStyleOptionFrame at = *frame;
      at.rect = QRect(QPoint(0, 0), option->rect.size());
      QPainter on(&drawn);
      QProxyStyle::drawPrimitive(element, &at, &on, widget);
      on.end();
      QPixmapCache::insert(key, drawn);
    }
    painter->drawPixmap(option->rect.topLeft(), drawn);
  }

 private:
  double zoom_ = 1;
};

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

// Tooltips of the controls that are no field, and the commands' keys.
struct Hint {
  const char* name;
  const char* tip;
  QKeyCombination keys = {};
};
const Hint kHints[] = {
    {"Command1", "Шары занимают начальные положения, время идёт от нуля", Qt::Key_F5},
    {"Command2", "Остановить движение", Qt::Key_F6},
    {"Command3", "Продолжить движение после остановки", Qt::Key_F7},
    {"Command10", "Сделать один шаг решения", Qt::Key_F10},
    {"Command11", "Обратить скорости и вращения шаров: время идёт вспять", Qt::Key_F9},
    {"Command5", "Очистить оба рисунка", Qt::Key_F8},
    {"Command7", "Показать, где стоят шары при старте или в месте удара", Qt::Key_F4},
    {"Command8", "Замедлить: шаги на 500 мс реже", Qt::CTRL | Qt::Key_Minus},
    {"Command9", "Ускорить: шаги на 500 мс чаще", Qt::CTRL | Qt::Key_Equal},
    {"Command6", "Справка о программе"},
    {"Command4", "Закончить работу"},
    {"Check1", "Массы с поправкой Лоренца: m = m0 / √(1 − V²/c²)"},
    {"Check2", "Добавлять записи в файл при движении"},
    {"Frame1", "Для какого момента заданы координаты шаров"},
    {"Option1", "Координаты - в начале движения; время до удара вычисляется"},
    {"Option2", "Координаты - в ожидаемом месте удара; шары стартуют за T0 до него"},
    {"Label31", "Единица массы: килограмм"},
    {"Label32", "Единица заряда: кулон"},
    {"Label33", "Единица длины: метр"},
    {"Label34", "Единица жёсткости: ньютон на метр"},
    {"Label35", "Единица вязкого трения: ньютон-секунда на метр"},
    {"Label37", "Единица скорости: метр в секунду"},
    {"Label38", "Единица скорости: метр в секунду"},
    {"Label71", "Ось времени графика: деления по Mt секунд"},
};
// Each tick label of the graph's axes says what it counts.
constexpr const char* kValueTicks[] = {"Label57", "Label58", "Label59", "Label60", "Label61",
                                       "Label62", "Label63", "Label64", "Label65"};
constexpr const char* kTimeTicks[] = {"Label66", "Label67", "Label68", "Label69",
                                      "Label70", "Label80", "Label81"};

// The inputs in the panel's reading order (rows of both balls with their powers), then the
// scales' column and the output intervals of the bottom row.
constexpr Field kTabOrder[] = {kM10, kM20,   kMExp, kQ1,  kQ2,    kQExp,  kD1,    kD2,     kDExp,
                               kC1,  kC2,    kCExp, kKj1, kKj2,   kKjExp, kKs,    kT0,     kVX1,
                               kVX2, kVXExp, kVY1,  kVY2, kVYExp, kX1D1,  kX2D1,  kY1D1,   kY2D1,
                               kDt,  kMF,    kMt,   kMx,  kMv,    kMFq,   kNFile, kNGraph, kNPic};

const QString kParametersFolderKey = "parameters";
const QString kParametersFilter = "Параметры Zunk2 (*.zunk)";
const QString kExportsFolderKey = "exports";

// The save dialog, Qt's own whatever the desktop, so that a name typed without a suffix gets the
// filter's before the dialog asks whether to replace the file of that name. A name of something
// that is no regular file (a device, a FIFO) is taken as it is, unasked: the writer refuses it
// with its reason.
class SaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  QString Chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

 protected:
  void accept() override {
    const QString suffix = defaultSuffix();
    setDefaultSuffix({});
    const QString typed = selectedFiles().value(0);
    setDefaultSuffix(suffix);
    for (const QString& file : {typed, selectedFiles().value(0)}) {
      const QFileInfo info(file);
      if (info.exists() && !info.isDir() && !info.isFile()) {
        chosen_ = file;
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  QString chosen_;
};

// The program keeps no settings. Qt's own file dialog writes its state, the last folder among it,
// into the user's configuration as it closes: Qt's user settings go where no file can be made,
// below a device, so that nothing is read from there or written.
void KeepNoSettings() {
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, "/dev/null");
  }
}

// The screen follows the drawings at the display's pace, and a step never waits for it. Repainting
// every field takes a few milliseconds, long enough for the 1 ms timer to drop ticks, so the texts
// reach the screen ten times a second.
constexpr int kRefreshMs = 16;
constexpr int kTextRefreshMs = 100;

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

Form1::Form1(QWidget* parent)
    : QWidget(parent),
      recordFile_(DefaultRecordFile()),
      refresh_(new QTimer(this)),
      timer1_(new QTimer(this)) {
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
  // Each picture's right click offers its item of the menu.
  for (const auto& [picture, action] :
       {std::pair{picture1_, "SaveTrajectory"}, {picture2_, "SaveGraph"}}) {
    picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    picture->addAction(findChild<QAction*>(action));
  }
  SetZoom(std::nullopt);
  // Restored, the window has the form's size on a screen of 1280 × 1024, grown with a larger
  // screen so that its text does not shrink to a few pixels.
  const double restored = ScreenZoom(screen()->geometry().size());
  resize(ZoomedDown(TwipsToPixels(kForm1Box.width, logicalDpiX()), restored),
         ZoomedDown(TwipsToPixels(kForm1Box.height, logicalDpiY()), restored));
  setWindowState(Qt::WindowMaximized);
  ConnectCommands();
  LoadForm(e_, *this);
}

Form1::~Form1() {
  delete about_.data();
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
  panel_ = new QWidget(stage_);
  panel_->setObjectName("Panel");
  // Made after the controls' room, so that it outlives every control that uses it.
  style_ = new ZoomStyle;
  style_->setParent(this);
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
        texts_[n] = c.name;
        fields_[n] = field;
        connect(field, &QLineEdit::textEdited, this, [this, n](const QString& text) {
          texts_[n] = text.toStdString();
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
  for (const Hint& h : kHints) {
    QWidget* widget = panel_->findChild<QWidget*>(h.name);
    QString tip = QString::fromUtf8(h.tip);
    if (h.keys.key() != Qt::Key_unknown) {
      tip += " (" + QKeySequence(h.keys).toString(QKeySequence::NativeText) + ")";
    }
    if (widget->toolTip().isEmpty()) {
      widget->setToolTip(tip);
    } else {
      widget->setToolTip(tip + ". " + widget->toolTip());
    }
  }
  for (const char* name : kValueTicks) {
    panel_->findChild<QWidget*>(name)->setToolTip(
        "Деление оси значений графика, в масштабах Mx, Mv, MF, MFq");
  }
  for (const char* name : kTimeTicks) {
    panel_->findChild<QWidget*>(name)->setToolTip("Деление оси времени графика, по Mt секунд");
  }
  // What the program writes is only shown: out of the Tab chain and not editable. The inputs
  // and the scales stay editable; Tab runs through the inputs in the panel's reading order.
  for (const FieldInfo& f : kFields) {
    if (f.roles == kReadout) {
      fields_[f.number]->setReadOnly(true);
      fields_[f.number]->setFocusPolicy(Qt::ClickFocus);
    }
  }
  QWidget* previous = nullptr;
  for (const Field f : kTabOrder) {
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
  panel_->resize(PanelSize(1));
}

QRect Form1::ZoomedRect(const TwipsBox& box, double zoom) const {
  // Each edge and size rounds on its own, as at zoom 1, where this is the form's layout in pixels.
  return TwipsRect(box.left, box.top, box.width, box.height, logicalDpiX() * zoom,
                   logicalDpiY() * zoom);
}

QSize Form1::PanelSize(double zoom) const {
  QRect all = ZoomedRect(kPicture1Box, zoom) | ZoomedRect(kPicture2Box, zoom);
  for (const Placed& p : placed_) {
    // An option button's place is within its frame.
    if (p.widget->parentWidget() == panel_) {
      all |= ZoomedRect(p.box, zoom);
    }
  }
  return QSize(all.right() + 1, all.bottom() + 1);
}

void Form1::SetZoom(std::optional<double> zoom) {
  fixedZoom_ = zoom;
  // Fitted, the window keeps room for the form at the least zoom; at a fixed zoom it may cut the
  // form off, as it did before the form could zoom.
  stage_->setMinimumSize(zoom ? QSize(0, 0) : PanelSize(kMinZoom));
  Fit();
}

void Form1::Fit() {
  if (!fixedZoom_ && !roomKnown_) {
    return;  // the form keeps zoom 1 until the window shows how much room there is
  }
  const QSize room = stage_->size();
  double zoom = 1;
  if (fixedZoom_) {
    zoom = *fixedZoom_;
  } else {
    // The menu bar's text grows with the zoom, and the room below it shrinks: the zoom is the
    // largest whose form fits below the bar of that zoom. Starting from the room below the least
    // bar, a little less each time, until the last pixel of the form is inside too.
    std::map<int, int> bars;  // the bar's height by its font's pixel size
    const auto roomAt = [&](double z) {
      const auto [bar, fresh] = bars.try_emplace(MenuFont(z).pixelSize());
      if (fresh) {
        bar->second = BarHeight(z);
      }
      return QSize(width(), height() - bar->second);
    };
    const QSize most = roomAt(kMinZoom);
    const QSize natural = PanelSize(1);
    zoom = std::min(most.width() / static_cast<double>(natural.width()),
                    most.height() / static_cast<double>(natural.height()));
    const auto fits = [&](double z) {
      const QSize size = PanelSize(z), below = roomAt(z);
      return size.width() <= below.width() && size.height() <= below.height();
    };
    while (zoom > kMinZoom && !fits(zoom)) {
      zoom -= 0.25 / std::max(natural.width(), natural.height());
    }
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  }
  ApplyZoom(zoom);
  const QSize size = panel_->size();
  panel_->move(std::max(0, (room.width() - size.width()) / 2),
               std::max(0, (room.height() - size.height()) / 2));
}

QFont Form1::MenuFont(double zoom) const {
  QFont font = QApplication::font();
  font.setPixelSize(
      std::max(QFontInfo(font).pixelSize(), FormFont(logicalDpiY(), zoom).pixelSize()));
  return font;
}

int Form1::BarHeight(double zoom) {
  // Measured, not worked out: how its text's height makes the bar's is the style's.
  menuBar_->setFont(MenuFont(zoom));
  return menuBar_->heightForWidth(width());
}

void Form1::ApplyZoom(double zoom) {
  zoom_ = zoom;
  style_->SetZoom(zoom);
  panel_->setFont(FormFont(logicalDpiY(), zoom));
  // The menus and the tooltips read as the form does: the bar's menus, which keep the font they
  // were made with, and every menu and tooltip made from now on, the context menus too.
  const QFont menus = MenuFont(zoom);
  menuBar_->setFont(menus);
  for (QMenu* menu : menuBar_->findChildren<QMenu*>()) {
    menu->setFont(menus);
  }
  if (QApplication::font("QMenu") != menus) {
    QApplication::setFont(menus, "QMenu");
    QToolTip::setFont(menus);
  }
  for (const Placed& p : placed_) {
    p.widget->setGeometry(ZoomedRect(p.box, zoom));
  }
  picture1_->Place(ZoomedRect(kPicture1Box, zoom), zoom);
  picture2_->Place(ZoomedRect(kPicture2Box, zoom), zoom);
  panel_->resize(PanelSize(zoom));
  // The indicators may change with the zoom where no control's place does.
  panel_->update();
}

QMenuBar* Form1::CreateMenuBar() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName("MenuBar");
  QMenu* file = bar->addMenu("Файл");
  file->setObjectName("FileMenu");
  const auto add = [](QMenu* menu, const char* name, const char* text, QKeySequence keys) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    action->setShortcut(keys);
    return action;
  };
  connect(add(file, "OpenParameters", "Открыть параметры…", QKeySequence::Open),
          &QAction::triggered, this, [this] { OpenParametersDialog(); });
  connect(add(file, "SaveParameters", "Сохранить параметры…", QKeySequence::Save),
          &QAction::triggered, this, [this] { SaveParametersDialog(); });
  file->addSeparator();
  connect(add(file, "ExportHistory", "Экспорт истории (CSV)…", QKeySequence(Qt::CTRL | Qt::Key_E)),
          &QAction::triggered, this, [this] { ExportHistoryDialog(); });
  connect(add(file, "SaveTrajectory", "Сохранить траекторию (PNG)…", {}), &QAction::triggered, this,
          [this] { SavePictureDialog(1); });
  connect(add(file, "SaveGraph", "Сохранить график (PNG)…", {}), &QAction::triggered, this,
          [this] { SavePictureDialog(2); });
  file->addSeparator();
  connect(add(file, "Exit", "Выход", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          &Form1::ExitProgram);

  QMenu* presets = bar->addMenu("Примеры");
  presets->setObjectName("PresetsMenu");
  presets->setToolTipsVisible(true);
  for (const Preset& p : Presets()) {
    QAction* action = presets->addAction(QString::fromUtf8(p.title));
    action->setObjectName(QString::fromUtf8(p.id));
    action->setToolTip(QString::fromUtf8(p.description));
    action->setStatusTip(QString::fromUtf8(p.description));
    connect(action, &QAction::triggered, this, [this, &p] { ChoosePreset(p); });
  }

  QMenu* help = bar->addMenu("Справка");
  help->setObjectName("HelpMenu");
  connect(add(help, "About", "About", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          &Form1::ShowAbout);
  return bar;
}

QString Form1::Folder(const QString& key) const {
  return folders_.value(key, QDir::homePath());
}

void Form1::RememberFolder(const QString& key, const QString& file) {
  folders_.insert(key, QFileInfo(file).absolutePath());
}

void Form1::OpenParametersDialog() {
  QFileDialog dialog(this, "Открыть параметры", Folder(kParametersFolderKey), kParametersFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted) {
    const QString file = dialog.selectedFiles().constFirst();
    RememberFolder(kParametersFolderKey, file);
    OpenParameters(file.toStdString());
  }
}

QString Form1::AskSaveFile(const QString& title, const QString& folderKey, const QString& name,
                           const QString& filter, const QString& suffix) {
  SaveDialog dialog(this, title, Folder(folderKey), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted) {
    return {};
  }
  const QString file = dialog.Chosen();
  RememberFolder(folderKey, file);
  return file;
}

void Form1::SaveParametersDialog() {
  const QString file =
      AskSaveFile("Сохранить параметры", kParametersFolderKey, "", kParametersFilter, ".zunk");
  if (!file.isEmpty()) {
    SaveParameters(file.toStdString());
  }
}

void Form1::ExportHistoryDialog() {
  const QString file = AskSaveFile("Экспорт истории", kExportsFolderKey, "history.csv",
                                   "Таблицы CSV (*.csv)", ".csv");
  if (!file.isEmpty()) {
    ExportHistory(file.toStdString());
  }
}

void Form1::SavePictureDialog(int picture) {
  const QString file =
      AskSaveFile(picture == 1 ? "Сохранить траекторию" : "Сохранить график", kExportsFolderKey,
                  picture == 1 ? "trajectory.png" : "graph.png", "Рисунки PNG (*.png)", ".png");
  if (!file.isEmpty()) {
    SavePicture(picture, file.toStdString());
  }
}

bool Form1::ExportHistory(const std::string& path) {
  return zunk::ExportHistory(history_, path, *this);
}

bool Form1::SavePicture(int picture, const std::string& path) {
  return zunk::SavePicture(picture == 1 ? picture1_->Raster() : picture2_->Raster(), path, *this);
}

bool Form1::OpenParameters(const std::string& path) {
  return zunk::OpenParameters(path, *this);
}

bool Form1::SaveParameters(const std::string& path) {
  return zunk::SaveParameters(path, *this);
}

void Form1::ChoosePreset(const Preset& preset) {
  StopExperiment();
  ApplyPreset(preset, *this);
  // The pictures of another experiment would mislead; Start keeps them, for a comparison.
  ClearPictures();
}

void Form1::ConnectCommands() {
  const std::pair<const char*, void (Form1::*)()> commands[] = {
      {"Command1", &Form1::StartExperiment},
      {"Command2", &Form1::StopExperiment},
      {"Command3", &Form1::ContinueExperiment},
      {"Command4", &Form1::ExitProgram},
      {"Command5", &Form1::ClearPictures},
      {"Command6", &Form1::ShowAbout},
      {"Command7", &Form1::ShowBalls},
      {"Command8", &Form1::SlowDown},
      {"Command9", &Form1::SpeedUp},
      {"Command10", &Form1::OneStep},
      {"Command11", &Form1::ReverseExperiment},
  };
  for (const auto& [name, handler] : commands) {
    auto* button = panel_->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
    connect(button, &QPushButton::clicked, this, handler);
    // A key runs the handler itself, once per press: as the button's shortcut it would animate
    // a click and swallow the presses that come while the animation lasts.
    const auto hint = std::ranges::find_if(
        kHints, [name](const Hint& h) { return std::strcmp(h.name, name) == 0; });
    if (hint != std::end(kHints) && hint->keys.key() != Qt::Key_unknown) {
      auto* key = new QAction(this);
      key->setShortcut(QKeySequence(hint->keys));
      addAction(key);
      connect(key, &QAction::triggered, this, handler);
    }
  }
  // The window's keys win over a field's: a line edit claims Ctrl+E as its end of line.
  for (const QAction* action : findChildren<QAction*>()) {
    if (!action->shortcut().isEmpty()) {
      windowKeys_.push_back(action->shortcut());
    }
  }
  for (QLineEdit* field : fields_ | std::views::drop(1)) {
    field->installEventFilter(this);
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* press = static_cast<QKeyEvent*>(event);
    if (std::ranges::find(windowKeys_, QKeySequence(press->keyCombination())) !=
        windowKeys_.end()) {
      event->ignore();
      return true;  // the field does not see it, so the window's shortcut goes ahead
    }
  }
  return QWidget::eventFilter(watched, event);
}

template <typename Procedure>
void Form1::Run(Procedure procedure) {
  if (inProcedure_) {
    return;
  }
  inProcedure_ = true;
  // Cleared however the procedure ends, so that no escape can leave the window refusing steps.
  const struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{inProcedure_};
  procedure();
}

std::string Form1::Text(int n) const {
  CheckFieldNumber(n);
  return texts_[n];
}

void Form1::SetText(int n, std::string_view text) {
  CheckFieldNumber(n);
  if (texts_[n] == text) {
    return;
  }
  texts_[n].assign(text);
  unshown_.set(n);
  ScheduleRefresh();
}

void Form1::ScheduleRefresh() {
  if (!refresh_->isActive()) {
    refresh_->start();
  }
}

void Form1::Refresh() {
  picture1_->Refresh();
  picture2_->Refresh();
  if (unshown_.any() && (!textsShown_.isValid() || textsShown_.elapsed() >= kTextRefreshMs)) {
    textsShown_.start();
    for (int n = 1; n <= kTextCount; ++n) {
      if (!unshown_.test(n)) {
        continue;
      }
      QLineEdit* field = fields_[n];
      field->setText(QString::fromStdString(texts_[n]));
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
    field->setText(QString::fromStdString(texts_[n]));
    unshown_.reset(n);
  }
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

QFont Form1::BoxFont() const {
  // A message grows with the form, so that on a large screen it reads as the panel does; it never
  // shrinks below the form's own size.
  return FormFont(logicalDpiY(), std::max(1.0, zoom_));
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

void Form1::Timer1Tick() {
  Run([this] { DoStep(e_, *this, recordFile_, &history_); });
}

void Form1::StartExperiment() {
  Run([this] {
    // A Start refused goes no further and the run goes on, its history with it.
    if (zunk::StartExperiment(e_, *this)) {
      history_.Restart();
    }
  });
}

void Form1::StopExperiment() {
  EnableTimer(false);
}

void Form1::ContinueExperiment() {
  EnableTimer(true);
}

void Form1::ExitProgram() {
  // Выход ends the program: the About window goes too (closing the main window by its title bar
  // leaves it open).
  close();
  if (about_ != nullptr) {
    about_->close();
  }
}

void Form1::ClearPictures() {
  Run([this] {
    picture1_->Clear();
    picture2_->Clear();
    DrawFieldGrid(e_, *picture1_);
    DrawGraphGrid(*picture2_);
  });
}

void Form1::ShowAbout() {
  // A closed About window is already on its way out; the next opening builds a new one.
  if (about_ == nullptr || about_->isHidden()) {
    about_ = new Form2(zoom_, AboutNotes());
  }
  about_->setWindowState(about_->windowState() & ~Qt::WindowMinimized);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

QString Form1::AboutNotes() const {
  QString notes = QString::fromUtf8("Записи (флажок «Запись») идут в файл ") +
                  QString::fromStdString(recordFile_) + "\n" + QString::fromUtf8("Клавиши:");
  for (const Hint& h : kHints) {
    if (h.keys.key() != Qt::Key_unknown) {
      auto* button = panel_->findChild<QAbstractButton*>(h.name);
      notes += " " + QKeySequence(h.keys).toString(QKeySequence::NativeText) + " - " +
               button->text().simplified() + ",";
    }
  }
  // The menu's keys, as its items have them.
  const auto keys = [this](const char* item) {
    return findChild<QAction*>(item)->shortcut().toString(QKeySequence::NativeText);
  };
  return notes + " " + keys("About") + " - эта справка, " + keys("OpenParameters") + " и " +
         keys("SaveParameters") + " - открыть и сохранить параметры, " + keys("ExportHistory") +
         " - экспорт истории, " + keys("Exit") + " - выход.";
}

Form2* Form1::AboutWindow() const {
  return about_ != nullptr && !about_->isHidden() ? about_.data() : nullptr;
}

void Form1::ShowBalls() {
  Run([this] { zunk::ShowBalls(e_, *this); });
}

void Form1::SlowDown() {
  if (e_.interval < 9000) {
    e_.interval = e_.interval + 500;
  }
}

void Form1::SpeedUp() {
  if (e_.interval > 500) {
    e_.interval = e_.interval - 500;
  }
}

void Form1::OneStep() {
  Run([this] { DoStep(e_, *this, recordFile_, &history_); });
}

void Form1::ReverseExperiment() {
  Run([this] {
    // The time counts from 0 again.
    history_.Restart();
    zunk::ReverseExperiment(e_, *this);
  });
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
