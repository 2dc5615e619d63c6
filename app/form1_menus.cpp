// The menus of the main window and the commands' buttons and keys.
//
// Where a new piece goes:
// - a menu item: its action in CreateMenuBar below, in the menu it belongs to (a new menu is one
//   more bar->addMenu there, before "Справка"); a key given as its shortcut works wherever the
//   focus is, a field included, for ConnectCommands hands every shortcut past the fields; the
//   About window lists the menu's keys that AboutNotes names;
// - a command with its key: its tooltip and key in the hint table (app/hints.cpp), its procedure
//   in app/form1_commands.cpp and its row in the command table below, which puts it in the menu
//   "Опыт" with that key (and in the About window's list of keys); a command with a button also
//   has the button in the control table (app/catalogue.cpp);
// - a small window of its own: its class in a file of its own, as the About window (app/form2.*),
//   opened by a command in app/form1_commands.cpp and held by a QPointer as `about_` is, so that
//   "Выход" (ExitProgram) closes it too.
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <ranges>
#include <utility>

#include "app/catalogue.h"
#include "app/form1.h"
#include "app/hints.h"
#include "app/picture_box.h"
#include "view/graph.h"

namespace zunk {

namespace {

// The commands: the button or the menu item named as its hint, the menu item named as its
// procedure. A command with a key is an item of "Опыт", in the order of the hint table.
struct Command {
  const char* name;
  const char* item;
  void (Form1::*procedure)();
  const char* caption = nullptr;  // of the item; without, the button's
};
const Command kCommands[] = {
    {"Command1", "StartExperiment", &Form1::StartExperiment},
    {"Command2", "StopExperiment", &Form1::StopExperiment},
    {"Command3", "ContinueExperiment", &Form1::ContinueExperiment},
    {"Command4", "ExitProgram", &Form1::ExitProgram},
    {"Command5", "ClearPictures", &Form1::ClearPictures},
    {"Command6", "ShowAbout", &Form1::ShowAbout},
    {"Command7", "ShowBalls", &Form1::ShowBalls},
    {"Command8", "SlowDown", &Form1::SlowDown},
    {"Command9", "SpeedUp", &Form1::SpeedUp},
    {"Command10", "OneStep", &Form1::OneStep},
    {"Command11", "ReverseExperiment", &Form1::ReverseExperiment},
    {"StepBack", "StepBack", &Form1::StepBack, "Шаг назад"},
};

QString CaptionOf(const Command& c) {
  if (c.caption != nullptr) {
    return QString::fromUtf8(c.caption);
  }
  const auto control = std::ranges::find_if(
      Form1Controls(), [&c](const Control& k) { return std::strcmp(k.name, c.name) == 0; });
  return QString::fromUtf8(control->caption).simplified();
}

}  // namespace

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

  // Every run command with its key. A key runs the procedure itself, once per press: as the
  // button's shortcut it would animate a click and swallow the presses that come while the
  // animation lasts.
  QMenu* run = bar->addMenu("Опыт");
  run->setObjectName("RunMenu");
  run->setToolTipsVisible(true);
  for (const Hint& h : Hints()) {
    const auto c = std::ranges::find_if(
        kCommands, [&h](const Command& k) { return std::strcmp(k.name, h.name) == 0; });
    if (c != std::end(kCommands) && h.keys.key() != Qt::Key_unknown) {
      QAction* action = add(run, c->item, "", QKeySequence(h.keys));
      action->setText(CaptionOf(*c));
      action->setToolTip(HintTip(h));
      connect(action, &QAction::triggered, this, c->procedure);
    }
  }
  // What is not a command of the form: the run as its Start set it up, estimated headless.
  run->addSeparator();
  connect(add(run, "EstimateAccuracy", "Оценить точность", QKeySequence(Qt::CTRL | Qt::Key_T)),
          &QAction::triggered, this, &Form1::EstimateAccuracyOfRun);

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

  CreateViewMenu(bar);

  QMenu* help = bar->addMenu("Справка");
  help->setObjectName("HelpMenu");
  connect(add(help, "About", "About", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          &Form1::ShowAbout);
  return bar;
}

void Form1::CreateViewMenu(QMenuBar* bar) {
  QMenu* view = bar->addMenu("Вид");
  view->setObjectName("ViewMenu");
  for (const OverlayInfo& overlay : kOverlays) {
    QAction* action = view->addAction(QString::fromUtf8(overlay.caption));
    action->setObjectName(overlay.name);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this,
            [this, &overlay](bool on) { ShowOverlay(overlay, on); });
  }
  view->addSeparator();
  QAction* table = view->addAction("Таблица до и после");
  table->setObjectName("ImpactTable");
  connect(table, &QAction::triggered, this, &Form1::ShowImpactTable);
}

// Switched off, an overlay stays in the picture until the next Start or "Очистить" draws afresh:
// nothing keeps what it covers.
void Form1::ShowOverlay(const OverlayInfo& overlay, bool on) {
  overlays_.*overlay.on = on;
  if (on) {
    DrawOverlays();
    ScheduleRefresh();
  }
}

void Form1::DrawOverlays() {
  if (overlays_.legend && graphDrawn_) {
    DrawGraphLegend(*picture2_);
  }
}

void Form1::AddContextMenus() {
  for (const auto& [picture, action] :
       {std::pair{picture1_, "SaveTrajectory"}, {picture2_, "SaveGraph"}}) {
    picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    picture->addAction(findChild<QAction*>(action));
  }
}

void Form1::ConnectCommands() {
  for (const Command& c : kCommands) {
    if (auto* button = panel_->findChild<QPushButton*>(c.name, Qt::FindDirectChildrenOnly)) {
      connect(button, &QPushButton::clicked, this, c.procedure);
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

QString Form1::AboutNotes() const {
  QString notes = QString::fromUtf8("Записи (флажок «Запись») идут в файл ") +
                  QString::fromStdString(recordFile_) + "\n" + QString::fromUtf8("Клавиши:");
  // The run commands as their menu lists them, then the other menus' keys.
  for (const QAction* item : findChild<QMenu*>("RunMenu")->actions()) {
    if (!item->isSeparator()) {
      notes +=
          " " + item->shortcut().toString(QKeySequence::NativeText) + " - " + item->text() + ",";
    }
  }
  const auto keys = [this](const char* item) {
    return findChild<QAction*>(item)->shortcut().toString(QKeySequence::NativeText);
  };
  return notes + " " + keys("About") + " - эта справка, " + keys("OpenParameters") + " и " +
         keys("SaveParameters") + " - открыть и сохранить параметры, " + keys("ExportHistory") +
         " - экспорт истории, " + keys("Exit") + " - выход.";
}

}  // namespace zunk
