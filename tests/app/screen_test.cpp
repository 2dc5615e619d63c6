// The window on a large screen without a scale factor: the restored window grows with the
// screen, and the menus, the tooltips and the About window read at the form's zoom.
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

#include "app/form2.h"
#include "app/twips.h"
#include "app_test_support.h"

namespace zunk {

namespace {

QMenuBar& Bar(Form1& form) {
  return *form.findChild<QMenuBar*>("MenuBar");
}

int PanelPixels(Form1& form) {
  return form.findChild<QWidget*>("Panel")->font().pixelSize();
}

// Qt's own size of the menus' text.
int OwnPixels() {
  return QFontInfo(QApplication::font()).pixelSize();
}

}  // namespace

class ScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 3840, 2160));
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
  }

  // The smaller of the two ratios to a screen of 1280 × 1024, never below 1.
  void TheScreensZoomIsItsSizeAgainst1280x1024_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("zoom");
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 1.0;
    QTest::newRow("1024x768") << QSize(1024, 768) << 1.0;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1080 / 1024.0;
    QTest::newRow("2560x1600") << QSize(2560, 1600) << 1600 / 1024.0;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << 2160 / 1024.0;
    QTest::newRow("5120x1440") << QSize(5120, 1440) << 1440 / 1024.0;
    QTest::newRow("1600x2560") << QSize(1600, 2560) << 1600 / 1280.0;
  }

  void TheScreensZoomIsItsSizeAgainst1280x1024() {
    QFETCH(QSize, screen);
    QFETCH(double, zoom);
    QCOMPARE(ScreenZoom(screen), zoom);
  }

  // 592 × 478 pixels at 96 dpi grown 2160 / 1024 = 2.109375 times, rounded down: 1248 × 1008.
  void TheRestoredWindowGrowsWithTheScreen() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QTRY_COMPARE(form.size(), QSize(3840, 2160));
    form.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(form.size(), QSize(1248, 1008));
    // The form, 789 pixels wide at zoom 1 (its pictures reach beyond the window's own width),
    // fills the width at about 1.6 times its own size.
    QTRY_VERIFY(std::abs(form.Zoom() - 1248 / 789.0) < 0.01);
    QCOMPARE(PanelPixels(form), static_cast<int>(9 * form.Zoom()));
  }

  // Maximised, the form is zoomed about 3.8 times; a menu opened by a click on the bar, the
  // tooltip of a button under the mouse and the About window opened by its button show their
  // text as large as the panel's.
  void TheMenusTooltipsAndAboutReadAtTheFormsZoom() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.size(), QSize(3840, 2160));
    QTRY_VERIFY(form.Zoom() > 3.7);
    const int pixels = PanelPixels(form);
    QCOMPARE(pixels, static_cast<int>(9 * form.Zoom()));
    QVERIFY(pixels > 2 * OwnPixels());

    QMenuBar& bar = Bar(form);
    QCOMPARE(bar.font().pixelSize(), pixels);
    QTRY_VERIFY(bar.height() > QFontMetrics(bar.font()).height());
    auto* file = form.findChild<QMenu*>("FileMenu");
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(QFontInfo(file->font()).pixelSize(), pixels);
    QVERIFY(file->actionGeometry(file->actions().constFirst()).height() >= pixels);
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());

    // A tooltip shows for the active window.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* start = Button(form, "Command1");
    QTest::mouseMove(start, start->rect().center());
    QWidget* tip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible()) {
              tip = w;
            }
          }
          return tip != nullptr;
        }(),
        10000);
    QCOMPARE(QFontInfo(tip->font()).pixelSize(), pixels);

    QTest::mouseClick(Button(form, "Command6"), Qt::LeftButton);
    Form2* about = form.AboutWindow();
    QVERIFY(about != nullptr);
    QCOMPARE(about->font().pixelSize(), pixels);
    QCOMPARE(about->Zoom(), form.Zoom());
    QVERIFY(about->screen()->availableGeometry().contains(about->geometry()));
    about->close();
  }

  // Where the form's text is smaller than Qt's own, the menus keep Qt's.
  void AtZoomOneTheMenusKeepQtsOwnSize() {
    Form1 form;
    form.SetZoom(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(PanelPixels(form) < OwnPixels());
    QCOMPARE(QFontInfo(Bar(form).font()).pixelSize(), OwnPixels());
    QCOMPARE(QFontInfo(QApplication::font("QMenu")).pixelSize(), OwnPixels());
  }
};

}  // namespace zunk

// A screen of 3840 × 2160 at 96 dpi, one device pixel to the pixel.
int main(int argc, char** argv) {
  return zunk::ExecOnScreen<zunk::ScreenTest>(QSize(3840, 2160), argc, argv);
}

#include "screen_test.moc"
