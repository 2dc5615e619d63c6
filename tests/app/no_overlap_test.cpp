// Steps never overlap in the window: ticks that fall due while a step's message box is open start
// no step, Start during a run starts afresh, and a long random sequence of presses during a run
// leaves the window alive and responsive.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/scales.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/headless_window.h"

namespace zunk {

namespace {

constexpr double kStep = 0.0005;  // the default solution step

void Click(Form1& form, const char* name) {
  auto* button = form.findChild<QPushButton*>(name);
  QVERIFY2(button != nullptr, name);
  button->click();
}

double Time(const Form1& form) {
  return form.Record().T;
}

QTimer& Timer1(Form1& form) {
  return *form.findChild<QTimer*>("Timer1");
}

// Delivers one tick of Timer1 now, as the event loop does when its period has passed.
void Tick(QTimer& timer) {
  QTimerEvent tick(timer.timerId());
  QCoreApplication::sendEvent(&timer, &tick);
}

bool IsOwnMessage(const QString& text) {
  for (const char* own :
       {kSolutionErrorMessage, kLightSpeedMessage, kIncompatibilityMessage, kFileErrorMessage,
        kEqReturnQuestion, kBufferFullMessage, kInputErrorMessage, kBufferOverflowMessage}) {
    if (text == QString::fromUtf8(own).replace("\r\n", "\n")) {
      return true;
    }
  }
  return false;
}

// Closes every message box of the application as it appears, after calling `during` with the
// window still blocked by it; a question is answered Yes unless `no` says otherwise. Notes the
// texts and how many boxes were open at once.
class BoxCloser : public QObject {
 public:
  explicit BoxCloser(
      std::function<void()> during = [] {}, std::function<bool()> no = [] { return false; })
      : during_(std::move(during)), no_(std::move(no)) {
    connect(&poll_, &QTimer::timeout, this, &BoxCloser::Poll);
    poll_.start(2);
  }
  std::vector<QString> texts;
  int mostOpenAtOnce = 0;

 private:
  void Poll() {
    std::vector<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
        open.push_back(box);
      }
    }
    mostOpenAtOnce = std::max(mostOpenAtOnce, static_cast<int>(open.size()));
    if (open.empty() || busy_) {
      return;
    }
    busy_ = true;  // `during` may run the event loop, and this poll with it
    QMessageBox* box = open.back();
    texts.push_back(box->text());
    during_();
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    if ((box->standardButtons() & QMessageBox::Yes) != 0) {
      answer = no_() ? QMessageBox::No : QMessageBox::Yes;
    }
    box->button(answer)->click();
    busy_ = false;
  }

  std::function<void()> during_;
  std::function<bool()> no_;
  QTimer poll_;
  bool busy_ = false;
};

}  // namespace

class NoOverlapTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  // The buffer message comes in the middle of a step that goes on after it: the ticks while it
  // is open add nothing, and the step then completes once.
  void TicksDuringTheBufferMessageStartNoStep() {
    Form1 form;
    form.SetText(kT0, RealText(0.01));  // a buffer of 28 points: the message in step 261
    QTimer& timer = Timer1(form);
    double T = -1;
    int track = -1;
    bool enabledWhileOpen = false;
    BoxCloser closer([&] {
      T = Time(form);
      track = form.Record().iTrack;
      enabledWhileOpen = form.TimerEnabled();
      for (int k = 0; k < 10; ++k) {
        Tick(timer);
      }
      QTest::qWait(20);  // and the ticks that fall due meanwhile
      QCOMPARE(Time(form), T);
      QCOMPARE(static_cast<int>(form.Record().iTrack), track);
    });
    Click(form, "Command1");
    QTRY_VERIFY_WITH_TIMEOUT(!form.TimerEnabled(), 60000);
    QCOMPARE(closer.texts.size(), size_t{1});
    QCOMPARE(closer.texts[0], QString::fromUtf8(kBufferFullMessage));
    QCOMPARE(closer.mostOpenAtOnce, 1);
    QVERIFY(enabledWhileOpen);  // the step disables the timer only after the box is closed
    QCOMPARE(Time(form), T + kStep);
    QCOMPARE(static_cast<int>(form.Record().iTrack), track + 1);
  }

  // A failing step during a run: the cause is removed while its box is open, so any step started
  // meanwhile would run and advance the experiment.
  void TicksDuringAFailureMessageStartNoStep() {
    Form1 form;
    QTimer& timer = Timer1(form);
    std::string scale;
    std::vector<double> y;
    double T = -1;
    BoxCloser closer([&] {
      T = Time(form);
      for (int k = sv::kFirst; k <= sv::kLast; ++k) {
        y.push_back(form.Record().y[k]);
      }
      form.SetText(kMx, scale);
      for (int k = 0; k < 10; ++k) {
        Tick(timer);
      }
      QTest::qWait(20);
      QCOMPARE(Time(form), T);
      for (int k = sv::kFirst; k <= sv::kLast; ++k) {
        QCOMPARE(static_cast<double>(form.Record().y[k]), y[k - sv::kFirst]);
      }
    });
    Click(form, "Command1");
    QTRY_VERIFY(Time(form) >= 20 * kStep);
    scale = form.Text(kMx);
    form.SetText(kMx, "x");
    QTRY_VERIFY(!form.TimerEnabled());
    QCOMPARE(closer.texts.size(), size_t{1});
    QCOMPARE(closer.texts[0], QString::fromUtf8(kSolutionErrorMessage));
    QCOMPARE(closer.mostOpenAtOnce, 1);
    QCOMPARE(Time(form), T);

    Click(form, "Command3");  // Continue: the cause is gone, the run goes on
    QTRY_VERIFY(Time(form) >= T + 10 * kStep);
    QCOMPARE(closer.texts.size(), size_t{1});
  }

  // Start pressed during a run starts the motion afresh: afterwards the run is the one a first
  // Start of the same panel gives, step for step.
  void StartDuringARunStartsAfresh() {
    Form1 form;
    BoxCloser closer;
    Click(form, "Command1");
    QTRY_VERIFY(Time(form) >= 60 * kStep);
    Click(form, "Command1");
    QCOMPARE(Time(form), 0.0);
    QCOMPARE(static_cast<int>(form.Record().iTrack), 0);
    QCOMPARE(static_cast<double>(form.Record().y[sv::kX1]), -0.7071 - 0.1 * 1);  // moved back by T0
    QVERIFY(form.TimerEnabled());
    QTRY_VERIFY(Time(form) >= 60 * kStep);
    Click(form, "Command2");

    Experiment e;
    HeadlessWindow w;
    LoadForm(e, w);
    StartExperiment(e, w);
    while (e.T < Time(form) && w.timerEnabled) {
      DoStep(e, w, "/nonexistent/zunk.dat");
    }
    QCOMPARE(static_cast<double>(e.T), Time(form));
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      QCOMPARE(static_cast<double>(form.Record().y[k]), static_cast<double>(e.y[k]));
    }
    QVERIFY(closer.texts.empty());
  }

  // A thousand presses of Start, Stop, Reverse, Clear and Show balls in a seeded random order,
  // with the timer ticking in between. The balls carry charges and fly apart, so the first step
  // after every Start asks the question on the electrostatic energy, answered at random. It comes
  // once per Start: a Yes is not asked again, a No stops the timer, and Reverse and Show balls set
  // Fq0 to 0, which the Coulomb force of the charges always exceeds. Every press that leaves the
  // timer running is followed by one tick by hand, so that each Start has its first step however
  // few real ticks the machine manages; never while it is stopped, where Qt would still step.
  void AThousandRandomPressesLeaveTheWindowAliveAndResponsive() {
    Form1 form;
    form.findChild<QRadioButton*>("Option1")->setChecked(true);
    for (const auto& [field, text] : std::vector<std::pair<Field, const char*>>{{kQ2, "3.2"},
                                                                                {kVX1, "-1"},
                                                                                {kX1D1, "-2"},
                                                                                {kVX2, "1"},
                                                                                {kVY2, "0"},
                                                                                {kX2D1, "2"},
                                                                                {kY2D1, "0"}}) {
      form.SetText(field, text);
    }
    form.show();
    std::mt19937 random(20240611);  // the presses and the pauses
    std::mt19937 answers(7);
    bool pressing = true;
    BoxCloser closer([] {}, [&] { return pressing && answers() % 2 == 0; });
    const QString question = QString::fromUtf8(kEqReturnQuestion).replace("\r\n", "\n");
    const auto questions = [&] {
      return std::count(closer.texts.begin(), closer.texts.end(), question);
    };
    std::ptrdiff_t starts = 0;
    const auto press = [&](const char* command) {
      Click(form, command);
      if (std::strcmp(command, "Command1") == 0) {
        ++starts;
        QVERIFY(form.TimerEnabled());
      }
      if (form.TimerEnabled()) {
        Tick(Timer1(form));
      }
      // Whatever the real ticks did before, each Start has had its question and nothing else has.
      QCOMPARE(questions(), starts);
    };
    const char* const commands[] = {"Command1", "Command2", "Command11", "Command5", "Command7"};
    press("Command1");
    for (int k = 0; k < 1000 && !QTest::currentTestFailed(); ++k) {
      press(commands[random() % std::size(commands)]);
      QCoreApplication::processEvents();
      QTest::qWait(static_cast<int>(random() % 3));
    }
    if (QTest::currentTestFailed()) {
      return;
    }
    pressing = false;
    QCOMPARE(questions(), starts);
    // Others may come too, such as the buffer message of a long run, as many as the pace allows.
    for (const QString& text : closer.texts) {
      QVERIFY2(IsOwnMessage(text), qPrintable(text));
    }
    QCOMPARE(closer.mostOpenAtOnce, 1);

    QVERIFY(form.isVisible());
    Click(form, "Command2");
    Click(form, "Command1");
    QVERIFY(form.TimerEnabled());
    QTRY_VERIFY(Time(form) >= 5 * kStep);
    Click(form, "Command2");
    QVERIFY(!form.TimerEnabled());
    const double T = Time(form);
    Click(form, "Command10");
    QCOMPARE(Time(form), T + kStep);
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::NoOverlapTest)
#include "no_overlap_test.moc"
