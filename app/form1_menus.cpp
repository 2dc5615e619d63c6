// The menus of the main window and the commands' buttons and keys.
//
// Where a new piece goes:
// - a menu item: its action in CreateMenuBar below, in the menu it belongs to (a new menu is one
//   more bar->addMenu there, before "Справка"); a key given as its shortcut works wherever the
//   focus is, a field included, for ConnectCommands hands every shortcut past the fields; the
//   About window lists the menu's keys that AboutNotes names;
// - a command with its key: its button in the control table (app/catalogue.cpp), its tooltip and
//   key in the hint table (app/hints.cpp), its procedure in app/form1_commands.cpp and its row in
//   ConnectCommands' table below;
// - a small window of its own: its class in a file of its own, as the About window (app/form2.*),
//   opened by a command in app/form1_commands.cpp and held by a QPointer as `about_` is, so that
//   "Выход" (ExitProgram) closes it too.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <ranges>
#include <utility>

#include "app/form1.h"
#include "app/hints.h"
#include "app/picture_box.h"

namespace zunk {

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

  QMenu* experiment = bar->addMenu("Опыт");
  experiment->setObjectName("ExperimentMenu");
  connect(
      add(experiment, "EstimateAccuracy", "Оценить точность", QKeySequence(Qt::CTRL | Qt::Key_T)),
      &QAction::triggered, this, &Form1::EstimateAccuracyOfRun);

  QMenu* help = bar->addMenu("Справка");
  help->setObjectName("HelpMenu");
  connect(add(help, "About", "About", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          &Form1::ShowAbout);
  return bar;
}

void Form1::AddContextMenus() {
  for (const auto& [picture, action] :
       {std::pair{picture1_, "SaveTrajectory"}, {picture2_, "SaveGraph"}}) {
    picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    picture->addAction(findChild<QAction*>(action));
  }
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
    const Hint* hint = HintOf(name);
    if (hint != nullptr && hint->keys.key() != Qt::Key_unknown) {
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

QString Form1::AboutNotes() const {
  QString notes = QString::fromUtf8("Записи (флажок «Запись») идут в файл ") +
                  QString::fromStdString(recordFile_) + "\n" + QString::fromUtf8("Клавиши:");
  for (const Hint& h : Hints()) {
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
         " - экспорт истории, " + keys("EstimateAccuracy") + " - оценить точность, " +
         keys("Exit") + " - выход.";
}

}  // namespace zunk
