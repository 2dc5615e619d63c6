// Helpers of the window tests: controls by name, the colours of a picture, and a watcher that
// answers the message boxes the window opens.
#pragma once

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "app/picture_box.h"
#include "core/numtext.h"
#include "view/trajectory.h"

namespace zunk {

inline QPushButton* Button(Form1& form, const char* name) {
  auto* button = form.findChild<QPushButton*>(name);
  if (button == nullptr) {
    qFatal("no button %s", name);
  }
  return button;
}

inline void Click(Form1& form, const char* name) {
  Button(form, name)->click();
}

// Chooses an item of the menu bar by mouse: a click on the menu's title, then on the item.
inline void ChooseByMouse(Form1& form, const char* menuName, const char* itemName) {
  auto* bar = form.findChild<QMenuBar*>("MenuBar");
  auto* menu = form.findChild<QMenu*>(menuName);
  auto* item = menu == nullptr ? nullptr : menu->findChild<QAction*>(itemName);
  if (item == nullptr) {
    qFatal("no menu item %s in %s", itemName, menuName);
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY(menu->isVisible());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The window shown and active, the first input field focused, as after the program starts.
inline void ShowWithFieldFocused(Form1& form) {
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
  form.findChild<QLineEdit*>("Text1")->setFocus();
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
}

// A key pressed where the focus is; `pause` ms go by before the press and before the release.
inline void Press(QKeyCombination keys, int pause = -1) {
  QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers(), pause);
}

inline PictureBox& Picture(Form1& form, const char* name) {
  auto* picture = form.findChild<PictureBox*>(name);
  if (picture == nullptr) {
    qFatal("no picture %s", name);
  }
  return *picture;
}

inline QTimer& Timer1(Form1& form) {
  return *form.findChild<QTimer*>("Timer1");
}

// The number of field n, as the window holds it.
inline double Number(const Form1& form, int n) {
  const std::optional<double> value = ParseReal(form.Text(n));
  return value.value_or(-1e300);
}

using ColourKey = std::tuple<int, int, int>;

inline ColourKey Key(Rgb c) {
  return {c.r, c.g, c.b};
}

// How many pixels of each colour the picture holds.
inline std::map<ColourKey, int> Colours(const PictureBox& picture) {
  std::map<ColourKey, int> count;
  for (const Rgb& p : picture.Raster().Pixels()) {
    ++count[Key(p)];
  }
  return count;
}

// Whether both pictures show their grids and nothing else: the field its grid and axes, the
// graph its grid, each on its background.
inline bool ShowsOnlyGrids(Form1& form) {
  const auto colours = [&form](const char* name) {
    std::set<ColourKey> found;
    for (const auto& [colour, count] : Colours(Picture(form, name))) {
      found.insert(colour);
    }
    return found;
  };
  const Rgb field = Picture(form, "Picture1").Raster().Background();
  const Rgb graph = Picture(form, "Picture2").Raster().Background();
  return colours("Picture1") ==
             std::set<ColourKey>{Key(field), Key(kGridColour), Key(kAxisColour)} &&
         colours("Picture2") == std::set<ColourKey>{Key(graph), Key(kGridColour)};
}

// Answers every message box of the application with `answer` as soon as `ready` holds, and
// notes its title, text and buttons and how many were open at once.
class BoxWatcher : public QObject {
 public:
  explicit BoxWatcher(
      QMessageBox::StandardButton answer = QMessageBox::Ok,
      std::function<bool()> ready = [] { return true; })
      : answer_(answer), ready_(std::move(ready)) {
    connect(&poll_, &QTimer::timeout, this, &BoxWatcher::Poll);
    poll_.start(5);
  }

  struct Box {
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QFont font;
  };
  std::vector<Box> boxes;
  int mostOpenAtOnce = 0;

 private:
  void Poll() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) {
        continue;
      }
      ++open;
      if (seen_.insert(box).second) {
        boxes.push_back({box->windowTitle(), box->text(), box->standardButtons(), box->font()});
      } else if (ready_()) {
        seen_.erase(box);
        box->button(box->standardButtons() & answer_ ? answer_ : QMessageBox::Ok)->click();
      }
    }
    mostOpenAtOnce = std::max(mostOpenAtOnce, open);
  }

  QMessageBox::StandardButton answer_;
  std::function<bool()> ready_;
  QTimer poll_;
  std::set<QMessageBox*> seen_;
};

// Runs the tests of `Test` on an offscreen screen of `size` at 96 dpi, one device pixel to the
// pixel.
template <class Test>
int ExecOnScreen(QSize size, int argc, char** argv) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  const QString screen = QString(R"({"windowFrameMargins": false, "screens": [{"name": "big",
      "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
      "dpr": 1}]})")
                             .arg(size.width())
                             .arg(size.height());
  if (!file.open(QIODevice::WriteOnly) || file.write(screen.toUtf8()) < 0) {
    return 1;
  }
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  QApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace zunk
