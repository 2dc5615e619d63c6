// The main window's commands and run control, on the real window.
#include <QCheckBox>
#include <QSignalSpy>

#include "app_test_support.h"
#include "view/fields.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

constexpr double kStep = 0.0005;  // the default solution step
const QString kSolutionError = QString::fromUtf8("Ошибка решения уравнений");

// Starts the default experiment and stops it before any tick: a run driven step by step.
void StartStopped(Form1& form) {
  Click(form, "Command1");
  Click(form, "Command2");
}

// Pixels of the colour within one pixel of the circle round (cx, cy) with radius r, out of 16
// points spread over it.
int PointsOnCircle(const RasterSurface& raster, double cx, double cy, double r, Rgb colour) {
  int found = 0;
  for (int k = 0; k < 16; ++k) {
    const double a = k * 3.14159265358979 / 8;
    const int px = qRound(cx + r * std::cos(a)), py = qRound(cy + r * std::sin(a));
    bool hit = false;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int x = px + dx, y = py + dy;
        hit = hit || (x >= 0 && y >= 0 && x < raster.Width() && y < raster.Height() &&
                      raster.Pixel(x, y) == colour);
      }
    }
    found += hit ? 1 : 0;
  }
  return found;
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void StartRunsTheDefaultExperiment() {
    Form1 form;
    QCOMPARE(form.Text(kMx), std::string("Text29"));
    Click(form, "Command1");
    QVERIFY(form.TimerEnabled());
    QCOMPARE(Timer1(form).interval(), 1);
    // The automatic time scale is T0/4 and the coordinate scale a positive length.
    QCOMPARE(Number(form, kMt), 0.1 / 4);
    QVERIFY(Number(form, kMx) > 0);
  }

  void StopAndContinueOnlySwitchTheTimer() {
    Form1 form;
    Click(form, "Command1");
    const std::string time = form.Text(kShownT);
    Click(form, "Command2");
    QVERIFY(!form.TimerEnabled());
    Click(form, "Command3");
    QVERIFY(form.TimerEnabled());
    QCOMPARE(Timer1(form).interval(), 1);
    QCOMPARE(form.Text(kShownT), time);
  }

  void OneStepAdvancesTheTimeByOneStep() {
    Form1 form;
    StartStopped(form);
    // The first step after loading plots no graph point and writes no readout; every later
    // one shows the time it reached.
    Click(form, "Command10");
    QCOMPARE(form.Text(kShownT), std::string("Text60"));
    for (int step = 2; step <= 4; ++step) {
      Click(form, "Command10");
      QCOMPARE(Number(form, kShownT), step * kStep);
      QVERIFY(!form.TimerEnabled());
    }
    // While the run goes on, a step in between leaves the timer running.
    Click(form, "Command3");
    Click(form, "Command10");
    QVERIFY(form.TimerEnabled());
  }

  void SlowerAndFasterStepBy500WithinTheirBounds_data() {
    QTest::addColumn<int>("slower");
    QTest::addColumn<int>("faster");
    QTest::addColumn<int>("interval");
    QTest::newRow("loaded") << 0 << 0 << 1;
    QTest::newRow("slower once") << 1 << 0 << 501;
    QTest::newRow("slower twice") << 2 << 0 << 1001;
    QTest::newRow("slower 17 times") << 17 << 0 << 8501;
    QTest::newRow("slower 18 times reaches 9001") << 18 << 0 << 9001;
    QTest::newRow("slower beyond 9001 stays") << 25 << 0 << 9001;
    QTest::newRow("faster at 1 stays") << 0 << 3 << 1;
    QTest::newRow("faster from 9001") << 18 << 1 << 8501;
    QTest::newRow("back to 1") << 18 << 18 << 1;
  }

  void SlowerAndFasterStepBy500WithinTheirBounds() {
    QFETCH(int, slower);
    QFETCH(int, faster);
    QFETCH(int, interval);
    Form1 form;
    StartStopped(form);
    for (int k = 0; k < slower; ++k) {
      Click(form, "Command8");
    }
    for (int k = 0; k < faster; ++k) {
      Click(form, "Command9");
    }
    QCOMPARE(static_cast<int>(form.Record().interval), interval);
    // The timer keeps its period until a step completes.
    QCOMPARE(Timer1(form).interval(), 1);
    Click(form, "Command10");
    QCOMPARE(Timer1(form).interval(), interval);
  }

  void ContinueAfterSlowerComesAtTheOldPaceFirst() {
    Form1 form;
    StartStopped(form);
    Click(form, "Command8");
    Click(form, "Command3");
    QCOMPARE(Timer1(form).interval(), 1);
    QTRY_COMPARE(Timer1(form).interval(), 501);
    QVERIFY(form.TimerEnabled());
  }

  void ClearLeavesOnlyTheGrids() {
    Form1 form;
    StartStopped(form);
    for (int k = 0; k < 12; ++k) {
      Click(form, "Command10");
    }
    const std::string time = form.Text(kShownT);
    Click(form, "Command5");
    QVERIFY(ShowsOnlyGrids(form));
    QCOMPARE(form.Text(kShownT), time);
    QVERIFY(!form.TimerEnabled());
    // The experiment goes on drawing on the fresh pictures.
    for (int k = 0; k < 10; ++k) {
      Click(form, "Command10");
    }
    QVERIFY(Colours(Picture(form, "Picture1")).count(Key(kBall1Colour)));
    QVERIFY(Colours(Picture(form, "Picture2")).count(Key(kBall1Colour)));
  }

  void ShowBallsDrawsThemWithoutStarting() {
    Form1 form;
    Click(form, "Command7");
    QVERIFY(!form.TimerEnabled());
    const auto field = Colours(Picture(form, "Picture1"));
    QVERIFY(field.count(Key(kBall1Colour)) && field.count(Key(kBall2Colour)));
    QVERIFY(field.count(Key(kArrow1Colour)) && field.count(Key(kArrow2Colour)));
  }

  void ReverseRestartsTimeAndRuns() {
    Form1 form;
    StartStopped(form);
    for (int k = 0; k < 3; ++k) {
      Click(form, "Command10");
    }
    QVERIFY(Number(form, kShownT) > 0);
    Click(form, "Command11");
    QVERIFY(form.TimerEnabled());
    Click(form, "Command2");
    Click(form, "Command10");
    QCOMPARE(Number(form, kShownT), kStep);
  }

  void ATickDuringAMessageBoxStartsNoStep() {
    Form1 form;
    QTimer& timer = Timer1(form);
    int ticks = 0;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // Before any Start the scale fields hold no numbers, so the first step fails and shows its
    // box; while it is open, the still running timer falls due ten times more.
    int fired = 0;
    BoxWatcher watcher(QMessageBox::Ok, [&] {
      if (fired == 10) {
        return true;
      }
      ++fired;
      QTimer::singleShot(0, &timer, [&timer] {
        QTimerEvent tick(timer.timerId());
        QCoreApplication::sendEvent(&timer, &tick);
      });
      return false;
    });
    Click(form, "Command3");
    QTRY_VERIFY(!form.TimerEnabled());
    QCOMPARE(ticks, 11);
    QCOMPARE(watcher.boxes.size(), size_t{1});
    QCOMPARE(watcher.mostOpenAtOnce, 1);
    QCOMPARE(watcher.boxes[0].text, kSolutionError);
    QCOMPARE(watcher.boxes[0].title, QString("Zunk2"));
    // The failure's cause remains, so Continue fails again at the first tick.
    fired = 10;
    Click(form, "Command3");
    QTRY_VERIFY(!form.TimerEnabled());
    QCOMPARE(watcher.boxes.size(), size_t{2});
  }

  void MessageBoxesAreModalWithOkOrYesNo() {
    Form1 form;
    {
      BoxWatcher watcher(QMessageBox::Ok);
      form.Message("    first\r\nsecond");
      QCOMPARE(watcher.boxes.size(), size_t{1});
      QCOMPARE(watcher.boxes[0].title, QString("Zunk2"));
      QCOMPARE(watcher.boxes[0].text, QString("    first\nsecond"));
      QCOMPARE(watcher.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    {
      BoxWatcher watcher(QMessageBox::Yes);
      QCOMPARE(form.Ask("go on?"), kYes);
      QCOMPARE(watcher.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    {
      BoxWatcher watcher(QMessageBox::No);
      QCOMPARE(form.Ask("go on?"), kNo);
    }
  }

  // After "Введите правильно данные" the field it is about has the focus, its text selected.
  void AFailedReadPutsTheFocusOnTheField() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.SetText(kM20, "abc");
    BoxWatcher watcher;
    Click(form, "Command1");
    QCOMPARE(watcher.boxes.size(), size_t{1});
    auto* field = form.findChild<QLineEdit*>("Text11");
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(field));
    QCOMPARE(field->selectedText(), QString("abc"));
  }

  void FieldTextsAreCurrentAtOnceAndShownSoon() {
    Form1 form;
    form.show();
    auto* field = form.findChild<QLineEdit*>("Text26");
    form.SetText(kMF, "1.5");
    QCOMPARE(form.Text(kMF), std::string("1.5"));
    QTRY_COMPARE(field->text(), QString("1.5"));
    // What the user types is what the procedures read.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "2,75");
    QCOMPARE(form.Text(kMF), std::string("2,75"));
    QTest::qWait(50);
    QCOMPARE(field->text(), QString("2,75"));
  }

  void ADefaultRunDrawsBallsTrailsAndCurves() {
    Form1 form;
    form.show();
    Click(form, "Command1");
    QTRY_VERIFY_WITH_TIMEOUT(Number(form, kShownT) >= 0.05, 30000);
    Click(form, "Command2");
    const Experiment& e = form.Record();
    const RasterSurface& field = Picture(form, "Picture1").Raster();
    // The balls as last redrawn, where the trail ends.
    const int last = e.iTrack;
    const double x1 = field.PixelX(e.TrX1[last]), y1 = field.PixelY(e.TrY1[last]);
    const double x2 = field.PixelX(e.TrX2[last]), y2 = field.PixelY(e.TrY2[last]);
    const double r1 = field.PixelX(e.D1 * e.KMx / 2) - field.PixelX(0);
    const double r2 = field.PixelX(e.D2 * e.KMx / 2) - field.PixelX(0);
    QVERIFY(r1 > 10 && r2 > 10);
    QVERIFY(PointsOnCircle(field, x1, y1, r1, kBall1Colour) >= 14);
    QVERIFY(PointsOnCircle(field, x2, y2, r2, kBall2Colour) >= 12);
    const auto graph = Colours(Picture(form, "Picture2"));
    for (const Rgb curve : {kBall1Colour, kArrow1Colour, kBall2Colour, kArrow2Colour}) {
      QVERIFY(graph.count(Key(curve)) && graph.at(Key(curve)) >= 20);
    }
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::Form1Test)
#include "form1_test.moc"
