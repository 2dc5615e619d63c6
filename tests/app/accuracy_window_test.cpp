// "Опыт" → "Оценить точность" as a user works it: real key presses and clicks with a panel field
// focused; the table against the estimate of the same run headless, the progress dialog's
// "Отмена", the run on the screen left alone, and the table closed by "Выход".
#include "app/accuracy_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/twips.h"
#include "app_test_support.h"
#include "run/accuracy.h"
#include "run/history.h"
#include "setup/presets.h"
#include "view/fields.h"

namespace zunk {

namespace {

// The window's run as the screen shows it: every field's text as the window holds it and as
// its line edit shows it, and both pictures' pixels.
struct Screen {
  std::vector<std::string> texts;
  std::vector<QString> shown;
  std::vector<Rgb> picture1, picture2;
  bool operator==(const Screen&) const = default;
};

Screen TakeScreen(Form1& form) {
  // The texts reach their fields ten times a second.
  QTest::qWait(250);
  Screen s;
  for (int n = 1; n <= Window::kTextCount; ++n) {
    s.texts.push_back(form.Text(n));
    s.shown.push_back(form.findChild<QLineEdit*>("Text" + QString::number(n))->text());
  }
  const auto pixels = [](const PictureBox& p) {
    const auto all = p.Raster().Pixels();
    return std::vector<Rgb>(all.begin(), all.end());
  };
  s.picture1 = pixels(Picture(form, "Picture1"));
  s.picture2 = pixels(Picture(form, "Picture2"));
  return s;
}

QTableWidget& Table(AccuracyWindow& window) {
  return *window.findChild<QTableWidget*>("Table");
}

double Cell(QTableWidget& table, int row, int column) {
  const std::optional<double> x = ParseReal(table.item(row, column)->text().toStdString());
  return x.value_or(-1e300);
}

}  // namespace

class AccuracyWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }
  void cleanup() {
    SetDecimalSeparator('.');
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<AccuracyWindow*>(window) != nullptr) {
        window->close();
      }
    }
  }

  // Nothing to estimate before a Start: a message says so, by the mouse and by the key alike.
  void BeforeAnyStartSaysToStartFirst() {
    Form1 form;
    ShowWithFieldFocused(form);
    BoxWatcher boxes;
    ChooseByMouse(form, "RunMenu", "EstimateAccuracy");
    QTRY_COMPARE(boxes.boxes.size(), 1u);
    QVERIFY(boxes.boxes[0].text.startsWith(QString::fromUtf8("Сначала начните эксперимент")));
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    ShowWithFieldFocused(form);
    Press(Qt::CTRL | Qt::Key_T);
    QTRY_COMPARE(boxes.boxes.size(), 2u);
    QCOMPARE(boxes.boxes[1].text, boxes.boxes[0].text);
    QTest::qWait(100);
    QVERIFY(form.findChild<AccuracyEstimator*>() == nullptr);
    QVERIFY(form.AccuracyTable() == nullptr);
  }

  // The table is the estimate of the run as its Start read the panel, over its steps up to the
  // first Reverse: a field edited after Start and the steps after the Reverse change nothing.
  // The readouts' rows in the readouts' number text; the run on the screen stays as it was.
  void TheTableIsTheEstimateOfTheRunAsItsStartSetItUp() {
    const struct {
      const char* preset;  // none: the default experiment
      char separator;
      int steps, reverseAfter, stepsAfter;
      int back;   // presses of "Шаг назад" at the end
      int again;  // and of one step after them
      bool byMouse;
    } cases[] = {
        {nullptr, '.', 300, 0, 0, 0, 0, false},
        {"soft-viscous", ',', 2500, 2000, 40, 0, 0, true},
        // Steps back shorten the run estimated; back past the Reverse, they undo it, and the
        // steps taken again run on without it.
        {nullptr, '.', 300, 0, 0, 25, 0, false},
        {nullptr, '.', 0, 200, 10, 15, 20, true},
    };
    for (const auto& c : cases) {
      SetDecimalSeparator(c.separator);
      Form1 form;
      if (c.preset != nullptr) {
        form.ChoosePreset(*PresetWithId(c.preset));
      }
      ShowWithFieldFocused(form);
      const PanelSnapshot atStart = TakePanel(form);
      Press(Qt::Key_F5);
      Press(Qt::Key_F6);
      // Edited after Start: not what the run runs.
      QTest::keyClicks(form.findChild<QLineEdit*>("Text1"), "7");
      QVERIFY(form.Text(1) != atStart.texts[1]);
      const auto step = [&form](int count) {
        for (int k = 0; k < count; ++k) {
          Press(Qt::Key_F10);
        }
      };
      step(c.reverseAfter > 0 ? c.reverseAfter : c.steps);
      if (c.reverseAfter > 0) {
        Press(Qt::Key_F9);
        Press(Qt::Key_F6);
        step(c.stepsAfter);
      }
      for (int k = 0; k < c.back; ++k) {
        Press(Qt::Key_F11);
      }
      step(c.again);
      const Screen before = TakeScreen(form);

      if (c.byMouse) {
        ChooseByMouse(form, "RunMenu", "EstimateAccuracy");
      } else {
        Press(Qt::CTRL | Qt::Key_T);
      }
      QTRY_VERIFY_WITH_TIMEOUT(form.AccuracyTable() != nullptr, 60000);
      QVERIFY(form.findChild<QProgressDialog*>("AccuracyProgress") == nullptr ||
              !form.findChild<QProgressDialog*>("AccuracyProgress")->isVisible());
      QCOMPARE(TakeScreen(form), before);

      const int back = (c.reverseAfter > 0 ? c.reverseAfter + c.stepsAfter : c.steps) - c.back;
      const bool reversed = c.reverseAfter > 0 && back >= c.reverseAfter;
      const RunSetup setup{atStart, reversed ? c.reverseAfter : back + c.again, {}, kYes};
      const std::optional<AccuracyEstimate> expected = EstimateAccuracy(setup);
      QVERIFY(expected && !expected->rows.empty() && expected->stops.empty());
      QTableWidget& table = Table(*form.AccuracyTable());
      QCOMPARE(table.columnCount(), 5);
      QStringList headings;
      for (int k = 0; k < 5; ++k) {
        headings.push_back(table.horizontalHeaderItem(k)->text());
      }
      QCOMPARE(headings,
               (QStringList{"Величина", "Значение", "Погрешность", "Порядок", "Примечание"}));
      // The readouts among the record's columns, in the columns' order.
      int r = 0;
      const auto columns = HistoryColumns();
      for (std::size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].readout == 0) {
          continue;
        }
        const AccuracyRow& row = expected->rows[k];
        QVERIFY(r < table.rowCount());
        QCOMPARE(table.item(r, 0)->text().toStdString(), row.quantity);
        QCOMPARE(table.item(r, 1)->text().toStdString(), RealText(row.value));
        QCOMPARE(Cell(table, r, 1), row.value);
        QCOMPARE(table.item(r, 2)->text().isEmpty(), !row.error);
        if (row.error) {
          // To three digits.
          QVERIFY(std::fabs(Cell(table, r, 2) - *row.error) <= 5e-3 * *row.error);
        }
        QCOMPARE(table.item(r, 3)->text().isEmpty(), !row.order);
        if (row.order) {
          QVERIFY(std::fabs(Cell(table, r, 3) - *row.order) <= 0.005 + 1e-12);
        }
        QCOMPARE(table.item(r, 4)->text().isEmpty(), row.note.empty());
        ++r;
      }
      QCOMPARE(r, table.rowCount());
      QVERIFY(r > 20);
      // The caption says up to when: the run's time at its last counted step, in the user's
      // number text.
      const QString caption = form.AccuracyTable()->findChild<QLabel*>("Caption")->text();
      QVERIFY(caption.contains(" " + table.item(0, 1)->text() + " "));
      QVERIFY(caption.contains(QString::fromStdString(IntText(setup.steps))));
    }
  }

  // The soft impact's speeds converge at first order: the table says so.
  void TheSoftImpactShowsItsFirstOrder() {
    Form1 form;
    form.ChoosePreset(*PresetWithId("soft-viscous"));
    ShowWithFieldFocused(form);
    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    // The impact is over by 0.6 s, 6000 steps.
    for (int k = 0; k < 6000; ++k) {
      Press(Qt::Key_F10);
    }
    Press(Qt::CTRL | Qt::Key_T);
    QTRY_VERIFY_WITH_TIMEOUT(form.AccuracyTable() != nullptr, 60000);
    QTableWidget& table = Table(*form.AccuracyTable());
    const auto found = table.findItems("VX2 [m/s]", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const double order = Cell(table, found[0]->row(), 3);
    QVERIFY2(order > 0.8 && order < 1.2, qPrintable(table.item(found[0]->row(), 3)->text()));
    QVERIFY(table.item(found[0]->row(), 4)->text().isEmpty());
  }

  // While the estimate runs, the window's run goes on, its timer ticking; "Отмена" in the
  // progress dialog ends the estimate, and no table comes.
  void CancelEndsTheEstimateAndTheRunGoesOn() {
    Form1 form;
    ShowWithFieldFocused(form);
    Press(Qt::Key_F5);
    QTest::qWait(300);
    QVERIFY(form.TimerEnabled());
    Press(Qt::CTRL | Qt::Key_T);
    auto* dialog = form.findChild<QProgressDialog*>("AccuracyProgress");
    QVERIFY(dialog != nullptr && dialog->isVisible() && dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QString::fromUtf8("Отмена"));
    // Clicked before the estimate could report: whatever it had done is not shown.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(dialog == nullptr || !dialog->isVisible());
    QTRY_VERIFY(form.findChild<AccuracyEstimator*>() == nullptr);
    const double t = form.Record().Tc;
    QTest::qWait(200);
    QVERIFY(form.AccuracyTable() == nullptr);
    QVERIFY(form.TimerEnabled());
    QVERIFY(form.Record().Tc > t);
  }

  // Not cancelled, the estimate covers the steps up to the command, while the run goes on past
  // them; the table reads at the form's zoom, and "Выход" closes it with the window.
  void TheRunGoesOnAndExitClosesTheTable() {
    Form1 form;
    form.SetZoom(1.25);
    ShowWithFieldFocused(form);
    Press(Qt::Key_F5);
    QTest::qWait(300);
    const double t = form.Record().Tc;
    Press(Qt::CTRL | Qt::Key_T);
    QTRY_VERIFY_WITH_TIMEOUT(form.AccuracyTable() != nullptr, 60000);
    QVERIFY(form.TimerEnabled());
    QTRY_VERIFY(form.Record().Tc > t);
    AccuracyWindow& window = *form.AccuracyTable();
    QTableWidget& table = Table(window);
    QCOMPARE(table.item(0, 0)->text(), QString("T [s]"));
    QCOMPARE(Cell(table, 0, 1), t);
    QCOMPARE(window.Zoom(), 1.25);
    QCOMPARE(window.font().pixelSize(), FormFont(window.logicalDpiY(), 1.25).pixelSize());
    QPointer<AccuracyWindow> open = &window;
    ShowWithFieldFocused(form);
    Press(Qt::CTRL | Qt::Key_Q);
    QTRY_VERIFY(open == nullptr);
    QVERIFY(!form.isVisible());
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::AccuracyWindowTest)
#include "accuracy_window_test.moc"
