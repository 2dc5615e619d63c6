// The window's menu bar: its menus, items and shortcuts; the ready experiments with their
// descriptions; parameter files opened and saved from the window.
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/form1.h"
#include "app_test_support.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "view/headless_window.h"

namespace zunk {

namespace {

QMenu* Menu(Form1& form, const char* name) {
  auto* menu = form.findChild<QMenu*>(name);
  if (menu == nullptr) {
    qFatal("no menu %s", name);
  }
  return menu;
}

QAction* Item(Form1& form, const char* name) {
  auto* action = form.findChild<QAction*>(name);
  if (action == nullptr) {
    qFatal("no menu item %s", name);
  }
  return action;
}

}  // namespace

class MenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  void TheMenusAndTheirItemsWithShortcuts() {
    Form1 form;
    QList<QString> titles;
    for (QAction* a : form.findChild<QMenuBar*>("MenuBar")->actions()) {
      titles.push_back(a->text());
    }
    QCOMPARE(titles, (QList<QString>{"Файл", "Примеры", "Справка"}));
    const struct {
      const char* name;
      const char* text;
      QKeySequence keys;
    } items[] = {
        {"OpenParameters", "Открыть параметры…", QKeySequence("Ctrl+O")},
        {"SaveParameters", "Сохранить параметры…", QKeySequence("Ctrl+S")},
        {"Exit", "Выход", QKeySequence("Ctrl+Q")},
        {"About", "About", QKeySequence("F1")},
    };
    for (const auto& item : items) {
      QCOMPARE(Item(form, item.name)->text(), QString::fromUtf8(item.text));
      QCOMPARE(Item(form, item.name)->shortcut(), item.keys);
    }
    QVERIFY(Menu(form, "FileMenu")->actions().contains(Item(form, "Exit")));
    QVERIFY(Menu(form, "HelpMenu")->actions().contains(Item(form, "About")));
  }

  void EveryReadyExperimentIsListedByTitleWithItsDescription() {
    Form1 form;
    QMenu* menu = Menu(form, "PresetsMenu");
    QVERIFY(menu->toolTipsVisible());
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), qsizetype(Presets().size()));
    for (qsizetype k = 0; k < actions.size(); ++k) {
      const Preset& p = Presets()[static_cast<size_t>(k)];
      QCOMPARE(actions[k]->text(), QString::fromUtf8(p.title));
      QCOMPARE(actions[k]->toolTip(), QString::fromUtf8(p.description));
      QCOMPARE(actions[k]->statusTip(), QString::fromUtf8(p.description));
    }
  }

  // Chosen during a run, a ready experiment stops it and fills the panel as on a fresh window.
  void ChoosingAReadyExperimentStopsTheRunAndFillsThePanel() {
    for (const Preset& p : Presets()) {
      Form1 form;
      form.SetText(kM10, "123");
      form.SetCheck1(true);
      Click(form, "Command1");
      QVERIFY(form.TimerEnabled());
      Menu(form, "PresetsMenu")->findChild<QAction*>(p.id)->trigger();
      QVERIFY(!form.TimerEnabled());
      Experiment e;
      HeadlessWindow w;
      LoadForm(e, w);
      ApplyPreset(p, w);
      for (int n = 1; n <= Window::kTextCount; ++n) {
        if ((kFields[n - 1].roles & kInput) != 0) {
          QCOMPARE(form.Text(n), w.Text(n));
        }
      }
      QCOMPARE(form.Check1(), w.check1);
      QCOMPARE(form.Option1(), w.option1);
    }
  }

  // What the file dialogs hand over: a good file stops the run and fills the panel, a bad one
  // shows its line and reason and changes nothing; a save writes the panel.
  void ParameterFilesFromTheWindow() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zunk_menu_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.zunk") << "VX1=4\nLorentz=1\n";
    std::ofstream(dir / "bad.zunk") << "VX1=4\nspeed=1\n";
    Form1 form;
    BoxWatcher watcher;
    Click(form, "Command1");
    QVERIFY(!form.OpenParameters((dir / "bad.zunk").string()));
    QCOMPARE(watcher.boxes.size(), size_t{1});
    QCOMPARE(watcher.boxes[0].title, QString("Zunk2"));
    QCOMPARE(watcher.boxes[0].text,
             QString::fromStdString((dir / "bad.zunk").string() + ":2: неизвестное имя «speed»"));
    QCOMPARE(form.Text(kVX1), std::string("1"));
    QVERIFY(form.TimerEnabled());

    QVERIFY(form.OpenParameters((dir / "good.zunk").string()));
    QCOMPARE(form.Text(kVX1), std::string("4"));
    QVERIFY(form.Check1());
    QVERIFY(!form.TimerEnabled());

    QVERIFY(form.SaveParameters((dir / "saved.zunk").string()));
    std::ifstream in(dir / "saved.zunk");
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    QCOMPARE(saved, ParameterText(form));
    QCOMPARE(watcher.boxes.size(), size_t{1});
    std::filesystem::remove_all(dir);
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::MenuTest)
#include "menu_test.moc"
