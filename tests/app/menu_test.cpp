// The window's menu bar: its menus, items and shortcuts; the ready experiments with their
// descriptions; parameter files opened and saved from the window.
#include <unistd.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app_test_support.h"
#include "run/exports.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "view/headless_window.h"

namespace zunk {

namespace {

// Looks a menu up by object name, not by its visible title. A missing one ends the program through
// qFatal with the name, because QVERIFY returns without a value and cannot be used in a function
// that returns a pointer. Callers can therefore use the result without a null check.
QMenu* Menu(Form1& form, const char* name) {
  auto* menu = form.findChild<QMenu*>(name);
  if (menu == nullptr) {
    qFatal("no menu %s", name);
  }
  return menu;
}

// Works as Menu does, for an action anywhere below the form.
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
  // Qt Test calls this once before the first test, so number texts are written and read with a
  // point in all of them.
  void initTestCase() { SetDecimalSeparator('.'); }

  void TheMenusAndTheirItemsWithShortcuts() {
    Form1 form;
    QList<QString> titles;
    for (QAction* a : form.findChild<QMenuBar*>("MenuBar")->actions()) {
      titles.push_back(a->text());
    }
    QCOMPARE(titles, (QList<QString>{"Файл", "Опыт", "Примеры", "Вид", "Справка"}));
    const struct {
      const char* name;
      const char* text;
      QKeySequence keys;
    } items[] = {
        {"OpenParameters", "Открыть параметры…", QKeySequence("Ctrl+O")},
        {"SaveParameters", "Сохранить параметры…", QKeySequence("Ctrl+S")},
        {"ExportHistory", "Экспорт истории (CSV)…", QKeySequence("Ctrl+E")},
        {"SaveTrajectory", "Сохранить траекторию (PNG)…", QKeySequence()},
        {"SaveGraph", "Сохранить график (PNG)…", QKeySequence()},
        {"Exit", "Выход", QKeySequence("Ctrl+Q")},
        {"EstimateAccuracy", "Оценить точность", QKeySequence("Ctrl+T")},
        {"About", "About", QKeySequence("F1")},
    };
    for (const auto& item : items) {
      QCOMPARE(Item(form, item.name)->text(), QString::fromUtf8(item.text));
      QCOMPARE(Item(form, item.name)->shortcut(), item.keys);
    }
    QVERIFY(Menu(form, "FileMenu")->actions().contains(Item(form, "Exit")));
    QVERIFY(Menu(form, "RunMenu")->actions().contains(Item(form, "EstimateAccuracy")));
    QVERIFY(Menu(form, "HelpMenu")->actions().contains(Item(form, "About")));
    // A right click on a picture offers to save it.
    QCOMPARE(Picture(form, "Picture1").actions(), QList<QAction*>{Item(form, "SaveTrajectory")});
    QCOMPARE(Picture(form, "Picture2").actions(), QList<QAction*>{Item(form, "SaveGraph")});
    QCOMPARE(Picture(form, "Picture1").contextMenuPolicy(), Qt::ActionsContextMenu);
  }

  void EveryReadyExperimentIsListedByTitleWithItsDescription() {
    Form1 form;
    QMenu* menu = Menu(form, "PresetsMenu");
    // Qt shows the tooltips of menu items only when the menu has this switched on; without it the
    // descriptions would be set but not seen.
    QVERIFY(menu->toolTipsVisible());
    const QList<QAction*> actions = menu->actions();
    // The sizes are compared first, since the loop uses the same index for the actions and for
    // Presets(). It also fixes the order of the items.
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
      // Makes the panel differ from a fresh one, so that a value the preset fails to reset shows
      // up below.
      form.SetText(kM10, "123");
      form.SetCheck1(true);
      Click(form, "Command1");
      QVERIFY(form.TimerEnabled());
      // The action's object name is the preset's id. trigger() does what a choice in the menu
      // does.
      Menu(form, "PresetsMenu")->findChild<QAction*>(p.id)->trigger();
      QVERIFY(!form.TimerEnabled());
      // Builds the expected panel without the GUI: the defaults are loaded into a headless window
      // and the preset is applied on top.
      Experiment e;
      HeadlessWindow w;
      LoadForm(e, w);
      ApplyPreset(p, w);
      for (int n = 1; n <= Window::kTextCount; ++n) {
        // Only inputs are compared, because the run started above may already have written to
        // other fields. The bit test also takes in fields that have further roles.
        if ((kFields[n - 1].roles & kInput) != 0) {
          QCOMPARE(form.Text(n), w.Text(n));
        }
      }
      QCOMPARE(form.Check1(), w.check1);
      QCOMPARE(form.Option1(), w.option1);
    }
  }

  // A ready experiment chosen by mouse clears both pictures of the runs before, down to their
  // grids, as "Очистить" does; Start alone leaves them, so that runs can be compared.
  void ChoosingAReadyExperimentClearsBothPictures() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Click(form, "Command1");
    Click(form, "Command2");
    for (int k = 0; k < 12; ++k) {
      Click(form, "Command10");
    }
    Click(form, "Command1");
    Click(form, "Command2");
    const auto drawn = [&form](const char* picture) {
      return Colours(Picture(form, picture)).count(Key(kBall1Colour)) == 1;
    };
    QVERIFY(drawn("Picture1") && drawn("Picture2"));
    QSignalSpy chosen(Item(form, Presets().back().id), &QAction::triggered);
    ChooseByMouse(form, "PresetsMenu", Presets().back().id);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(ShowsOnlyGrids(form));
  }

  // What the file dialogs hand over: a good file stops the run and fills the panel, a bad one
  // shows its line and reason and changes nothing; a save writes the panel.
  void ParameterFilesFromTheWindow() {
    // The process id in the folder name keeps test runs at the same time from using each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zunk_menu_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.zunk") << "VX1=4\nLorentz=1\n";
    // The first line is valid and the second is not. VX1 must still be 1 afterwards, which shows
    // that nothing is applied until the whole file has been accepted.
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
    // The refused file must leave the run going; the good one below stops it.
    QVERIFY(form.TimerEnabled());

    QVERIFY(form.OpenParameters((dir / "good.zunk").string()));
    QCOMPARE(form.Text(kVX1), std::string("4"));
    QVERIFY(form.Check1());
    QVERIFY(!form.TimerEnabled());

    QVERIFY(form.SaveParameters((dir / "saved.zunk").string()));
    std::ifstream in(dir / "saved.zunk");
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    QCOMPARE(saved, ParameterText(form));
    // Still the one box from the bad file: neither the good load nor the save showed a message.
    QCOMPARE(watcher.boxes.size(), size_t{1});
    std::filesystem::remove_all(dir);
  }

  // The history since the last Start, and the pictures as drawn; a file that cannot be written
  // says where and why, and the run goes on.
  void ExportsFromTheWindow() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zunk_exports_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Form1 form;
    BoxWatcher watcher;
    Click(form, "Command1");
    Click(form, "Command2");  // the steps are the test's own
    // With a point every step (NGraph = 1) every step but the first is a graph step: the first
    // finds the counter at 0 of 1.
    QCOMPARE(form.Text(kNGraph), std::string("1"));
    // Eleven steps with the first one left out give 10 rows, which with the header make the 11
    // lines expected below.
    for (int k = 0; k < 11; ++k) {
      form.OneStep();
    }
    const std::filesystem::path csv = dir / "history.csv";
    QVERIFY(form.ExportHistory(csv.string()));
    std::ifstream in(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    QCOMPARE(lines.size(), size_t{1 + 10});
    QVERIFY(lines[0].starts_with("T [s],"));
    // An equal number of commas means that each row has as many columns as the header.
    const auto commas = [](const std::string& line) {
      return std::count(line.begin(), line.end(), ',');
    };
    std::vector<double> times;
    for (size_t k = 1; k < lines.size(); ++k) {
      QCOMPARE(commas(lines[k]), commas(lines[0]));
      times.push_back(std::stod(lines[k].substr(0, lines[k].find(','))));
    }
    for (size_t k = 1; k < times.size(); ++k) {
      // Successive rows are one solution step apart. The tolerance only absorbs rounding, being
      // far below the step of 0.0005.
      QVERIFY(std::abs(times[k] - times[k - 1] - 0.0005) < 1e-12);  // dt
    }
    // The last row must belong to the last step, whose time the panel shows.
    QCOMPARE(times.back(), Number(form, kShownT));

    // The number selects the picture for SavePicture, while the name finds its widget and forms
    // the file name.
    for (const auto& [picture, name] : {std::pair{1, "Picture1"}, {2, "Picture2"}}) {
      const std::filesystem::path png = dir / (std::string(name) + ".png");
      QVERIFY(form.SavePicture(picture, png.string()));
      const RasterSurface& raster = Picture(form, name).Raster();
      const QImage image(QString::fromStdString(png.string()), "PNG");
      // Checked before the pixels, so that the loops stay inside the image. PNG is lossless, so
      // each pixel must then match exactly.
      QCOMPARE(image.size(), QSize(raster.Width(), raster.Height()));
      for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
          const QRgb p = image.pixel(x, y);
          const Rgb want = raster.Pixel(x, y);
          QCOMPARE(Key({static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                        static_cast<uint8_t>(qBlue(p))}),
                   Key(want));
        }
      }
    }
    QVERIFY(watcher.boxes.empty());

    // The run was stopped before the steps made by hand. It is resumed here so that the timer
    // check after the failed exports shows that they did not stop it.
    form.ContinueExperiment();
    // The parent folder does not exist, so the file cannot be created.
    const std::filesystem::path missing = dir / "missing" / "t.png";
    QVERIFY(!form.SavePicture(1, missing.string()));
    QVERIFY(!form.ExportHistory(dir.string()));  // a folder
    QCOMPARE(watcher.boxes.size(), size_t{2});
    for (const auto& [box, path] :
         {std::pair{watcher.boxes[0], missing}, {watcher.boxes[1], dir}}) {
      // The box holds the general message, a new line, the path and then the reason. Only the
      // presence of a reason is checked, not its wording.
      const QString head = QString::fromUtf8(kExportFailedMessage) + "\n" +
                           QString::fromStdString(path.string()) + ": ";
      QVERIFY2(box.text.startsWith(head) && box.text.size() > head.size(), qPrintable(box.text));
    }
    QVERIFY(!std::filesystem::exists(missing));
    QVERIFY(form.TimerEnabled());

    // Start begins a new history.
    Click(form, "Command1");
    // Stops the timer again, so that the steps counted from here are the ones made by hand.
    Click(form, "Command2");
    // Here a single step must already give a row, unlike after the first Start, where the first of
    // the eleven steps gave none.
    form.OneStep();
    QVERIFY(form.ExportHistory(csv.string()));
    std::ifstream again(csv);
    std::string header, row, more;
    std::getline(again, header);
    std::getline(again, row);
    // Reading a third line must fail: a header and one row show that the rows of the earlier run
    // are gone.
    QVERIFY(!std::getline(again, more));
    QCOMPARE(std::stod(row.substr(0, row.find(','))), Number(form, kShownT));

    // A Start that refuses the panel starts nothing: the run and its history go on.
    form.OneStep();
    // Text that is not a number makes the next Start refuse the panel, which adds the third
    // message box.
    form.SetText(kM20, "abc");
    Click(form, "Command1");
    QCOMPARE(watcher.boxes.size(), size_t{3});
    form.OneStep();
    QVERIFY(form.ExportHistory(csv.string()));
    std::ifstream kept(csv);
    size_t rows = 0;
    for (std::string line; std::getline(kept, line);) {
      ++rows;
    }
    // The header and three rows: one step before the first export of this run, one before the
    // refused Start and one after it. Had the refused Start cleared the history, the earlier two
    // would be missing.
    QCOMPARE(rows, size_t{1 + 3});
    std::filesystem::remove_all(dir);
  }
};

}  // namespace zunk

// Creates the QApplication that the form needs and runs the slots of MenuTest.
QTEST_MAIN(zunk::MenuTest)
#include "menu_test.moc"
