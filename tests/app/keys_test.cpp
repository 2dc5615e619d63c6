// The commands' keys and the file dialogs, worked as a user works them: real key presses with a
// panel field focused, as the window starts, and names typed into the dialogs. The whole program
// runs with a home folder of its own, which must stay empty, and with fields that claim keys as a
// desktop's do.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/form2.h"
#include "app_test_support.h"
#include "run/exports.h"
#include "view/fields.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

constexpr double kStep = 0.0005;  // the default solution step

std::filesystem::path TestFolder(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("zunk_keys_" + std::to_string(getpid()) + "_" + name);
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Works the application's file dialogs: notes each one's title, folder and kind, types the name
// `typed` into the first one in `folder` and presses Enter, and cancels any dialog still open
// once no message box is in front of it.
class DialogDriver : public QObject {
 public:
  explicit DialogDriver(std::filesystem::path folder = {}, QString typed = {})
      : folder_(std::move(folder)), typed_(std::move(typed)) {
    connect(&poll_, &QTimer::timeout, this, &DialogDriver::Poll);
    poll_.start(5);
  }

  struct Seen {
    QString title, folder;
    bool qtOwn;
  };
  std::vector<Seen> dialogs;

 private:
  void Poll() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
      if (qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible()) {
        return;
      }
    }
    for (QWidget* window : windows) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      if (dialog == nullptr || !dialog->isVisible()) {
        continue;
      }
      if (seen_.insert(dialog).second) {
        dialogs.push_back({dialog->windowTitle(), dialog->directory().absolutePath(),
                           dialog->testOption(QFileDialog::DontUseNativeDialog)});
        if (dialogs.size() == 1 && !typed_.isEmpty()) {
          // The user goes to the folder, then types the name.
          dialog->setDirectory(QString::fromStdString(folder_.string()));
          QWidget* edit = dialog->focusWidget();
          QTest::keyClicks(edit, typed_);
          QTest::keyClick(edit, Qt::Key_Return);
          continue;
        }
      }
      dialog->reject();
    }
  }

  std::filesystem::path folder_;
  QString typed_;
  QTimer poll_;
  std::set<QFileDialog*> seen_;
};

// The desktops' line edits (under the X11, GNOME and KDE key schemes) claim keys with a modifier
// for their editing, Ctrl+E (end of line) among them, before any shortcut of the window; under
// the offscreen platform's scheme they claim none of the window's keys. Here every field claims
// every key, the most that any desktop could.
class FieldsClaimEveryKey : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched) != nullptr) {
      event->accept();
    }
    return false;
  }
};

}  // namespace

class KeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  // Presses faster than a button's click animation: each one runs its command once.
  void EveryPressRunsItsCommandOnceAtAnyPace() {
    Form1 form;
    ShowWithFieldFocused(form);
    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    QVERIFY(!form.TimerEnabled());
    // The first step after Start writes no time; the fifth shows five steps.
    for (int k = 0; k < 5; ++k) {
      Press(Qt::Key_F10, 15);
    }
    QTest::qWait(200);
    QCOMPARE(Number(form, kShownT), 5 * kStep);
    for (int k = 0; k < 5; ++k) {
      Press(Qt::CTRL | Qt::Key_Minus, 15);
    }
    for (int k = 0; k < 3; ++k) {
      Press(Qt::CTRL | Qt::Key_Equal, 15);
    }
    QTest::qWait(200);
    QCOMPARE(static_cast<int>(form.Record().interval), 1 + 5 * 500 - 3 * 500);
    QCOMPARE(Number(form, kShownT), 5 * kStep);
  }

  // Every key that the tooltips, the About window and the menu name, pressed in a field.
  void EveryDocumentedKeyWorksWithAFieldFocused() {
    const auto startStopped = [](Form1& form) {
      Click(form, "Command1");
      Click(form, "Command2");
    };
    const auto steps = [&](int count) {
      return [=](Form1& form) {
        startStopped(form);
        for (int k = 0; k < count; ++k) {
          Click(form, "Command10");
        }
      };
    };
    const auto nothing = [](Form1&) {};
    const auto dialog = [](const char* title) {
      return [=](Form1&, const DialogDriver& driver) {
        return driver.dialogs.size() == 1 && driver.dialogs[0].title == QString::fromUtf8(title);
      };
    };
    const struct {
      const char* what;
      QKeyCombination keys;
      std::function<void(Form1&)> before;
      std::function<bool(Form1&, const DialogDriver&)> done;
    } cases[] = {
        {"start", Qt::Key_F5, nothing,
         [](Form1& form, const DialogDriver&) {
           return form.TimerEnabled() && Number(form, kMt) == 0.1 / 4;
         }},
        {"stop", Qt::Key_F6, [](Form1& form) { Click(form, "Command1"); },
         [](Form1& form, const DialogDriver&) { return !form.TimerEnabled(); }},
        {"continue", Qt::Key_F7, startStopped,
         [](Form1& form, const DialogDriver&) { return form.TimerEnabled(); }},
        {"one step", Qt::Key_F10, steps(1),
         [](Form1& form, const DialogDriver&) { return Number(form, kShownT) == 2 * kStep; }},
        {"step back", Qt::Key_F11, steps(3),
         [](Form1& form, const DialogDriver&) { return Number(form, kShownT) == 2 * kStep; }},
        {"reverse", Qt::Key_F9, steps(3),
         [](Form1& form, const DialogDriver&) { return form.TimerEnabled(); }},
        {"clear", Qt::Key_F8, steps(12),
         [](Form1& form, const DialogDriver&) { return ShowsOnlyGrids(form); }},
        {"show balls", Qt::Key_F4, nothing,
         [](Form1& form, const DialogDriver&) {
           return Colours(Picture(form, "Picture1")).count(Key(kBall1Colour)) == 1;
         }},
        {"slower", Qt::CTRL | Qt::Key_Minus, nothing,
         [](Form1& form, const DialogDriver&) { return form.Record().interval == 501; }},
        {"faster", Qt::CTRL | Qt::Key_Equal,
         [](Form1& form) {
           Click(form, "Command8");
           Click(form, "Command8");
         },
         [](Form1& form, const DialogDriver&) { return form.Record().interval == 501; }},
        {"about", Qt::Key_F1, nothing,
         [](Form1& form, const DialogDriver&) { return form.AboutWindow() != nullptr; }},
        {"open parameters", Qt::CTRL | Qt::Key_O, nothing, dialog("Открыть параметры")},
        {"save parameters", Qt::CTRL | Qt::Key_S, nothing, dialog("Сохранить параметры")},
        {"export history", Qt::CTRL | Qt::Key_E, nothing, dialog("Экспорт истории")},
        {"exit", Qt::CTRL | Qt::Key_Q, nothing,
         [](Form1& form, const DialogDriver&) { return !form.isVisible(); }},
    };
    for (const auto& c : cases) {
      Form1 form;
      ShowWithFieldFocused(form);
      c.before(form);
      const DialogDriver driver;
      Press(c.keys);
      QVERIFY2(c.done(form, driver), c.what);
    }
  }

  // The keys that the window does not use still edit the field.
  void AFieldKeepsItsOwnEditingKeys() {
    Form1 form;
    ShowWithFieldFocused(form);
    Press(Qt::CTRL | Qt::Key_A);
    QTest::keyClicks(QApplication::focusWidget(), "2-5");
    Press(Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    {
      // The history export's key, not the field's end of line.
      const DialogDriver driver;
      Press(Qt::CTRL | Qt::Key_E);
      QCOMPARE(driver.dialogs.size(), size_t{1});
    }
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(QApplication::focusWidget(), "=");
    QCOMPARE(form.Text(kM10), std::string("1=2-5"));
  }

  // A name typed without its suffix gets it before the dialog asks whether to replace the file
  // of that name; what is no regular file is refused with its path and why.
  void SaveDialogsAddTheSuffixBeforeAskingAndRefuseWhatIsNoFile() {
    const struct {
      const char* what;
      std::function<void(Form1&)> open;
      const char* suffix;
      std::string head;  // how the file written begins
    } kinds[] = {
        {"history", [](Form1&) { Press(Qt::CTRL | Qt::Key_E); }, ".csv", "T [s],"},
        {"parameters", [](Form1&) { Press(Qt::CTRL | Qt::Key_S); }, ".zunk", "# "},
        {"trajectory", [](Form1& form) { ChooseByMouse(form, "FileMenu", "SaveTrajectory"); },
         ".png", "\x89PNG"},
        {"graph", [](Form1& form) { ChooseByMouse(form, "FileMenu", "SaveGraph"); }, ".png",
         "\x89PNG"},
    };
    for (const auto& kind : kinds) {
      const std::filesystem::path dir = TestFolder(kind.what);
      std::filesystem::create_directories(dir);
      const std::filesystem::path old = dir / (std::string("old") + kind.suffix);
      std::ofstream(old) << "old";
      QCOMPARE(::mkfifo((dir / "pipe").c_str(), 0600), 0);
      Form1 form;
      ShowWithFieldFocused(form);
      {
        // Asked about the suffixed name and answered No: the file stays, the dialog goes on.
        const BoxWatcher watcher(QMessageBox::No);
        const DialogDriver driver(dir, "old");
        kind.open(form);
        QCOMPARE(driver.dialogs.size(), size_t{1});
        QVERIFY2(driver.dialogs[0].qtOwn, kind.what);
        QCOMPARE(watcher.boxes.size(), size_t{1});
        QCOMPARE(watcher.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(watcher.boxes[0].text.contains(QString::fromStdString(old.filename().string())),
                 qPrintable(watcher.boxes[0].text));
        QCOMPARE(Contents(old), std::string("old"));
      }
      {
        const BoxWatcher watcher(QMessageBox::Yes);
        const DialogDriver driver(dir, "old");
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        kind.open(form);
        QCOMPARE(watcher.boxes.size(), size_t{1});
        QVERIFY2(Contents(old).starts_with(kind.head), kind.what);
      }
      {
        // A FIFO is written to by no save, nor does a file appear beside it.
        const BoxWatcher watcher;
        const DialogDriver driver(dir, "pipe");
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        kind.open(form);
        QTRY_COMPARE(watcher.boxes.size(), size_t{1});
        QCOMPARE(watcher.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QString& text = watcher.boxes[0].text;
        const QString path = QString::fromStdString((dir / "pipe").string()) + ": ";
        QVERIFY2(text.contains(path), qPrintable(text));
        const QString reason = text.mid(text.indexOf(path) + path.size());
        QVERIFY2(!reason.isEmpty() && reason.front().script() == QChar::Script_Cyrillic,
                 qPrintable(text));
        QVERIFY(!std::filesystem::exists(dir / (std::string("pipe") + kind.suffix)));
        QVERIFY(std::filesystem::is_fifo(dir / "pipe"));
      }
      std::filesystem::remove_all(dir);
    }
  }

  // The dialogs remember their folders while the program runs and write them nowhere: the home
  // folder, with the user's configuration in it, stays as it was.
  void TheDialogsRememberTheirFolderAndWriteNoSettings() {
    const std::filesystem::path home = qEnvironmentVariable("HOME").toStdString();
    const std::filesystem::path dir = TestFolder("folder");
    std::filesystem::create_directories(dir);
    {
      Form1 form;
      ShowWithFieldFocused(form);
      {
        const DialogDriver driver(dir, "lesson");
        Press(Qt::CTRL | Qt::Key_S);
        QCOMPARE(driver.dialogs.size(), size_t{1});
        QCOMPARE(driver.dialogs[0].folder, QString::fromStdString(home.string()));
      }
      QVERIFY(std::filesystem::is_regular_file(dir / "lesson.zunk"));
      for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S}) {
        const DialogDriver driver;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Press(keys);
        QCOMPARE(driver.dialogs.size(), size_t{1});
        QCOMPARE(driver.dialogs[0].folder, QString::fromStdString(dir.string()));
      }
      // The exports keep a folder of their own.
      const DialogDriver driver;
      form.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form));
      Press(Qt::CTRL | Qt::Key_E);
      QCOMPARE(driver.dialogs.size(), size_t{1});
      QCOMPARE(driver.dialogs[0].folder, QString::fromStdString(home.string()));
    }
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
      written.push_back(entry.path().string());
    }
    QVERIFY2(written.empty(), written.empty() ? "" : written[0].c_str());
    std::filesystem::remove_all(dir);
  }
};

}  // namespace zunk

// The home folder and the user's configuration folder are the test's own, empty; the fields
// claim every key.
int main(int argc, char** argv) {
  const std::filesystem::path home = zunk::TestFolder("home");
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  int status = 0;
  {
    QApplication app(argc, argv);
    zunk::FieldsClaimEveryKey claim;
    app.installEventFilter(&claim);
    zunk::KeysTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  std::filesystem::remove_all(home);
  return status;
}

#include "keys_test.moc"
