// The time control as a user works it, a panel field focused: F11 and the menu "Опыт", the
// slider "Время" dragged with the mouse, and the pace up and down by Ctrl+= and Ctrl+-. A window
// that went back, or ran fast, is compared with one that took the same steps one press at a time.
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "view/fields.h"

namespace zunk {

namespace {

constexpr double kStep = 0.0005;  // the default solution step

QSlider& Slider(Form1& form) {
  return *form.findChild<QSlider*>("TimeSlider");
}

// Start, stopped at once, then `steps` presses of F10.
void StartAndStep(int steps) {
  Press(Qt::Key_F5);
  Press(Qt::Key_F6);
  for (int k = 0; k < steps; ++k) {
    Press(Qt::Key_F10);
  }
}

std::vector<QString> ShownTexts(Form1& form) {
  std::vector<QString> texts;
  for (const FieldInfo& f : kFields) {
    texts.push_back(form.findChild<QLineEdit*>("Text" + QString::number(f.number))->text());
  }
  return texts;
}

std::string History(Form1& form, const QTemporaryDir& folder, const char* name) {
  const std::string path = folder.filePath(name).toStdString();
  if (!form.ExportHistory(path)) {
    return "not written";
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Both windows show the same: every field on the screen, both pictures, the history's rows and
// the record's time, which the next step goes on from.
void ExpectSameState(Form1& a, Form1& b) {
  QTRY_VERIFY(ShownTexts(a) == ShownTexts(b));
  for (const char* picture : {"Picture1", "Picture2"}) {
    QVERIFY2(Picture(a, picture).Raster().Pixels() == Picture(b, picture).Raster().Pixels(),
             picture);
  }
  const QTemporaryDir folder;
  QCOMPARE(History(a, folder, "a.csv"), History(b, folder, "b.csv"));
  QCOMPARE(static_cast<double>(a.Record().T), static_cast<double>(b.Record().T));
}

// Where a part of the slider is drawn when it stands at `value`.
QRect PartAt(QSlider& slider, int value, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.sliderPosition = option.sliderValue = value;
  option.subControls = QStyle::SC_All;
  return slider.style()->subControlRect(QStyle::CC_Slider, &option, part, &slider);
}

QPoint HandleAt(QSlider& slider, int value) {
  return PartAt(slider, value, QStyle::SC_SliderHandle).center();
}

}  // namespace

class TimeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  // N steps and k presses of F11 end as N - k steps, no further back than the Start; the steps
  // after it go on alike, and the states beyond are gone.
  void StepBackEndsAsTheShorterRun() {
    const struct { int steps, back; } cases[] = {{21, 1}, {30, 10}, {4, 9}};
    for (const auto& c : cases) {
      const int left = std::max(0, c.steps - c.back);
      Form1 back, plain;
      ShowWithFieldFocused(back);
      StartAndStep(c.steps);
      for (int k = 0; k < c.back; ++k) {
        Press(Qt::Key_F11);
      }
      QTRY_COMPARE(Slider(back).maximum(), c.steps);
      QCOMPARE(Slider(back).value(), left);
      ShowWithFieldFocused(plain);
      StartAndStep(left);
      ExpectSameState(back, plain);
      if (QTest::currentTestFailed()) {
        return;
      }
      for (Form1* form : {&back, &plain}) {
        ShowWithFieldFocused(*form);
        for (int k = 0; k < 3; ++k) {
          Press(Qt::Key_F10);
        }
      }
      ExpectSameState(back, plain);
      QTRY_COMPARE(Slider(back).maximum(), left + 3);
    }
  }

  // A Reverse among the steps undone goes with them; F11 in a running experiment stops it.
  void AReverseIsUndoneAndARunStops() {
    Form1 back, plain;
    ShowWithFieldFocused(back);
    StartAndStep(6);
    Press(Qt::Key_F9);
    Press(Qt::Key_F6);
    for (int k = 0; k < 3; ++k) {
      Press(Qt::Key_F10);
    }
    for (int k = 0; k < 4; ++k) {
      Press(Qt::Key_F11);
    }
    ShowWithFieldFocused(plain);
    StartAndStep(5);
    ExpectSameState(back, plain);

    ShowWithFieldFocused(back);
    Press(Qt::Key_F7);
    QTRY_VERIFY(Slider(back).maximum() > 20);
    Press(Qt::Key_F11);
    QVERIFY(!back.TimerEnabled());
    QTRY_COMPARE(Slider(back).value(), Slider(back).maximum() - 1);
  }

  // Dragged with the mouse out of a running experiment, the slider stops it and shows each
  // state it passes; released, the experiment stays there and goes on from there.
  void TheSliderDraggedAndReleased() {
    Form1 dragged, plain;
    ShowWithFieldFocused(dragged);
    Press(Qt::Key_F5);
    QSlider& slider = Slider(dragged);
    QTRY_VERIFY(slider.maximum() >= 60);
    const int most = slider.maximum();
    QTest::mousePress(&slider, Qt::LeftButton, {}, HandleAt(slider, most));
    QVERIFY(!dragged.TimerEnabled());
    QTest::mouseMove(&slider, HandleAt(slider, most / 4));
    const int passed = slider.value();
    QVERIFY(passed < most);
    QTRY_COMPARE(Number(dragged, kShownT), passed * kStep);
    QTest::mouseMove(&slider, HandleAt(slider, most / 2));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, HandleAt(slider, most / 2));
    const int released = slider.value();
    QVERIFY(released > passed && released < most);
    QVERIFY(!dragged.TimerEnabled());
    ShowWithFieldFocused(plain);
    StartAndStep(released);
    ExpectSameState(dragged, plain);
    if (QTest::currentTestFailed()) {
      return;
    }
    // The slider has the focus now; the user clicks a field again.
    QTest::mouseClick(dragged.findChild<QLineEdit*>("Text1"), Qt::LeftButton);
    for (Form1* form : {&dragged, &plain}) {
      ShowWithFieldFocused(*form);
      Press(Qt::Key_F10);
    }
    ExpectSameState(dragged, plain);
  }

  // At 1 ms Ctrl+= doubles the steps a tick takes up to 256; Ctrl+- halves them back to one,
  // then lengthens the tick; the tooltips of both commands, buttons and menu items, say the pace.
  void TheFastLadderUpAndDown() {
    Form1 form;
    ShowWithFieldFocused(form);
    const auto expectPace = [&form](int interval, int steps, const char* said) {
      QCOMPARE(static_cast<int>(form.Record().interval), interval);
      QCOMPARE(form.StepsPerTick(), steps);
      const QString pace = QString::fromUtf8("Сейчас: такт таймера %1 мс, %2 за такт")
                               .arg(interval)
                               .arg(QString::fromUtf8(said));
      for (const auto& [button, item] :
           {std::pair{"Command8", "SlowDown"}, {"Command9", "SpeedUp"}}) {
        QVERIFY(Button(form, button)->toolTip().endsWith(pace));
        QCOMPARE(form.findChild<QAction*>(item)->toolTip(), Button(form, button)->toolTip());
      }
    };
    const struct {
      int steps;
      const char* said;
    } ladder[] = {{1, "1 шаг"},    {2, "2 шага"},      {4, "4 шага"},
                  {8, "8 шагов"},  {16, "16 шагов"},   {32, "32 шага"},
                  {64, "64 шага"}, {128, "128 шагов"}, {256, "256 шагов"}};
    expectPace(1, 1, "1 шаг");
    for (const auto& rung : std::span(ladder).subspan(1)) {
      Press(Qt::CTRL | Qt::Key_Equal);
      expectPace(1, rung.steps, rung.said);
    }
    Press(Qt::CTRL | Qt::Key_Equal);
    expectPace(1, 256, "256 шагов");
    for (int k = 7; k >= 0; --k) {
      Press(Qt::CTRL | Qt::Key_Minus);
      expectPace(1, ladder[k].steps, ladder[k].said);
    }
    Press(Qt::CTRL | Qt::Key_Minus);
    expectPace(501, 1, "1 шаг");
    Press(Qt::CTRL | Qt::Key_Equal);
    expectPace(1, 1, "1 шаг");
  }

  // A ready experiment brings its pace, at 1 ms; the ladder goes on from there.
  void AReadyExperimentBringsItsPace() {
    Form1 form;
    ShowWithFieldFocused(form);
    Press(Qt::CTRL | Qt::Key_Minus);
    const auto fast =
        std::ranges::find_if(Presets(), [](const Preset& p) { return p.stepsPerTick >= 8; });
    QVERIFY(fast != Presets().end());
    ChooseByMouse(form, "PresetsMenu", fast->id);
    QTRY_COMPARE(form.StepsPerTick(), fast->stepsPerTick);
    QCOMPARE(static_cast<int>(form.Record().interval), 1);
    QVERIFY(
        Button(form, "Command9")
            ->toolTip()
            .contains(QString::fromUtf8("такт таймера 1 мс, %1 шагов").arg(fast->stepsPerTick)));
    form.findChild<QLineEdit*>("Text1")->setFocus();
    Press(Qt::CTRL | Qt::Key_Minus);
    QCOMPARE(form.StepsPerTick(), fast->stepsPerTick / 2);
  }

  // Eight steps a tick are eight whole steps, with their outputs: the run ends as one of as many
  // single steps.
  void ATickOfEightStepsIsEightSteps() {
    Form1 fast, plain;
    ShowWithFieldFocused(fast);
    for (int k = 0; k < 3; ++k) {
      Press(Qt::CTRL | Qt::Key_Equal);
    }
    Press(Qt::Key_F5);
    QTRY_VERIFY(Slider(fast).maximum() >= 64);
    Press(Qt::Key_F6);
    const int steps = static_cast<int>(std::lround(fast.Record().T / kStep));
    QCOMPARE(steps % 8, 0);
    QTRY_COMPARE(Slider(fast).maximum(), steps);
    ShowWithFieldFocused(plain);
    StartAndStep(steps);
    ExpectSameState(fast, plain);
  }

  // At every zoom the slider is about as thick as a line of its caption, its handle and groove
  // growing with the caption's text, so that on a large screen it is no thin line; it makes the row
  // no higher than the caption, or than the base style's slider where that is thicker.
  void TheSliderGrowsWithTheZoom() {
    Form1 form;
    ShowWithFieldFocused(form);
    QSlider& slider = Slider(form);
    const auto& label = *form.findChild<QLabel*>("TimeLabel");
    const auto& row = *form.findChild<QWidget*>("TimeRow");
    int grooveAtOne = 0, thicknessAtOne = 0, textAtOne = 0;
    for (const double zoom : {1.0, 2.0, 3.7}) {
      form.SetZoom(zoom);
      const int caption = label.sizeHint().height(), thickness = slider.sizeHint().height();
      QTRY_COMPARE(row.height(), std::max(caption, thickness));
      const QRect handle = PartAt(slider, 0, QStyle::SC_SliderHandle);
      const QRect groove = PartAt(slider, 0, QStyle::SC_SliderGroove);
      const int text = label.fontMetrics().height();
      QVERIFY2(handle.height() >= 0.8 * text && handle.height() <= slider.height(),
               qPrintable(QString("zoom %1: handle %2, text %3, slider %4")
                              .arg(zoom)
                              .arg(handle.height())
                              .arg(text)
                              .arg(slider.height())));
      QVERIFY(slider.rect().contains(groove));
      if (zoom == 1) {
        grooveAtOne = groove.height();
        thicknessAtOne = thickness;
        textAtOne = text;
      } else {
        QVERIFY(thickness <= std::max(caption, thicknessAtOne));
        QVERIFY2(groove.height() >= 0.8 * grooveAtOne * text / textAtOne,
                 qPrintable(QString("zoom %1: groove %2").arg(zoom).arg(groove.height())));
      }
    }
  }

  // "Опыт" lists every run command with its key, in the order of the About window's list, and
  // an item chosen by mouse runs its command.
  void TheRunMenu() {
    Form1 form;
    const struct {
      const char* item;
      const char* text;
      QKeySequence keys;
    } items[] = {
        {"StartExperiment", "Начать эксперимент", QKeySequence("F5")},
        {"StopExperiment", "Остановить", QKeySequence("F6")},
        {"ContinueExperiment", "Продолжить", QKeySequence("F7")},
        {"OneStep", "Сделать 1 шаг решения", QKeySequence("F10")},
        {"StepBack", "Шаг назад", QKeySequence("F11")},
        {"ReverseExperiment", "Реверс", QKeySequence("F9")},
        {"ClearPictures", "Очистить", QKeySequence("F8")},
        {"ShowBalls", "Показать шары", QKeySequence("F4")},
        {"SlowDown", "Замедлить", QKeySequence("Ctrl+-")},
        {"SpeedUp", "Ускорить", QKeySequence("Ctrl+=")},
    };
    const QList<QAction*> actions = form.findChild<QMenu*>("RunMenu")->actions();
    // The run commands, then apart from them the estimate of the run's accuracy.
    QCOMPARE(actions.size(), qsizetype{std::size(items)} + 2);
    QVERIFY(actions[std::size(items)]->isSeparator());
    QCOMPARE(actions.back()->objectName(), QString("EstimateAccuracy"));
    for (std::size_t k = 0; k < std::size(items); ++k) {
      QCOMPARE(actions[k]->objectName(), QString(items[k].item));
      QCOMPARE(actions[k]->text(), QString::fromUtf8(items[k].text));
      QCOMPARE(actions[k]->shortcut(), items[k].keys);
      QVERIFY(actions[k]->toolTip().contains("(" + items[k].keys.toString() + ")"));
    }
    ShowWithFieldFocused(form);
    StartAndStep(3);
    ChooseByMouse(form, "RunMenu", "StepBack");
    QTRY_COMPARE(Slider(form).value(), 2);
    QCOMPARE(Number(form, kShownT), 2 * kStep);
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::TimeTest)
#include "time_test.moc"
