// The About window: one at a time, rebuilt after each close, its help text, and its life
// beside the main window.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/form2.h"
#include "app_test_support.h"
#include "view/record.h"

namespace zunk {

namespace {

// The pieces the help text quotes word for word, in the order in which they come.
const char* const kQuotedPieces[] = {
    "<положение щаров>",
    "T0",
    "m10, m20",
    "q1, q2",
    "D1, D2",
    "C1, C2",
    "Kj1, Kj2",
    "Ks",
    "VX1, VX2",
    "VY1, VY2",
    "X1/D1, X2/D1",
    "Y1/D1, Y2/D1",
    "<Показать шары>",
    "<Очистить>",
    "1E+28",
    "1,7E-18",
    "<Начать эксперимент>",
    "<Продолжить>",
    "VX1, VX2, VY1, VY2",
    "V1, V2",
    "w1, w2",
    "m1, m2",
    "m1=m10/Sqr(1-V1^2/Vsv^2)",
    "Vsv=299*10^6 м/c",
    "Fc+Fj",
    "F1=C1*(R1-R10)+Kj1*VR1",
    "Fm=66.7*10^-12*m1*m2/LR/LR",
    "Fq=9*10^9*q1*q2/LR/LR",
    "Fs=Ks*(Fc+Fj+Fm+Fq)*Sqn(Vs)",
    "0,001м",
    "Ev",
    "Ew",
    "Es",
    "Ej",
    "Em",
    "Eq",
    "<Остановить>",
    "<Продолжить>",
    "<Сделать 1 шаг решения>",
    "<Ускорить>",
    "<Замедлить>",
    "<Лоренц>",
    "<Файл>",
    "Zunk.dat",
    "<Файл>",
    "<About>",
    "<Выход>",
    "<Лоренц>",
    "<Реверс>",
    "<Остановить>",
    "<Реверс>",
    "-2,5 м/с",
};

// Finds the help field by its object name. A missing field would give null, which the tests here
// use without a check.
QPlainTextEdit* Text1(Form2* about) {
  return about->findChild<QPlainTextEdit*>("Text1");
}

// Deletions requested through deleteLater wait for the event loop. Delivering them here, for all
// receivers, lets a test check right after a close whether the window is gone.
void DeleteClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void AboutOpensOneWindowAndKeepsItsScrollPosition() {
    Form1 form;
    form.show();
    Click(form, "Command6");
    QPointer<Form2> about = form.AboutWindow();
    QVERIFY(about != nullptr && about->isVisible());
    QCOMPARE(about->windowTitle(), QString("About"));
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QScrollBar* bar = Text1(about)->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 10);
    bar->setValue(10);
    QTest::qWait(20);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    Click(form, "Command6");
    QTest::qWait(20);
    QCOMPARE(form.AboutWindow(), about.data());
    QCOMPARE(bar->value(), scrolled);
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      open += qobject_cast<Form2*>(w) != nullptr && w->isVisible() ? 1 : 0;
    }
    QCOMPARE(open, 1);

    // Closing unloads it; the next opening builds it anew, from the top.
    Text1(about)->setPlainText("typed over");
    about->findChild<QPushButton*>("Command1")->click();
    DeleteClosedWindows();
    QVERIFY(about == nullptr);
    QVERIFY(form.AboutWindow() == nullptr);
    Click(form, "Command6");
    Form2* again = form.AboutWindow();
    QVERIFY(again != nullptr);
    QCOMPARE(Text1(again)->verticalScrollBar()->value(), 0);
    // Text1 holds the help text and nothing else; where the records go and the keys are in a
    // part of their own, only shown.
    QCOMPARE(Text1(again)->toPlainText(),
             QString::fromStdString(again->HelpText()).replace("\r\n", "\n"));
    QVERIFY(!Text1(again)->isReadOnly());
    auto* notes = again->findChild<QPlainTextEdit*>("Notes");
    QVERIFY(notes != nullptr && notes->isVisible() && notes->isReadOnly());
    QCOMPARE(notes->toPlainText(),
             QString::fromUtf8("Записи (флажок «Запись») идут в файл ") +
                 QString::fromStdString(DefaultRecordFile()) +
                 QString::fromUtf8("\nКлавиши: F5 - Начать эксперимент, F6 - Остановить, "
                                   "F7 - Продолжить, F10 - Сделать 1 шаг решения, F11 - Шаг назад, "
                                   "F9 - Реверс, "
                                   "F8 - Очистить, F4 - Показать шары, Ctrl+- - Замедлить, "
                                   "Ctrl+= - Ускорить, Ctrl+T - Оценить точность, F1 - эта "
                                   "справка, Ctrl+O и Ctrl+S - открыть и сохранить параметры, "
                                   "Ctrl+E - экспорт истории, Ctrl+Q - выход."));
    QCOMPARE(form.findChild<QCheckBox*>("Check2")->toolTip(),
             QString::fromUtf8("Добавлять записи в файл при движении. Записи идут в файл ") +
                 QString::fromStdString(DefaultRecordFile()));
  }

  void TheHelpTextHoldsTheQuotedPiecesInOrder() {
    Form2 about(1, "notes");
    const std::string& text = about.HelpText();
    QVERIFY(text.starts_with("    ") && text[4] != ' ');
    QVERIFY(!text.ends_with("\n") && !text.ends_with("\r"));
    size_t at = 0;
    for (const char* piece : kQuotedPieces) {
      const size_t found = text.find(piece, at);
      QVERIFY2(found != std::string::npos, piece);
      at = found + std::strlen(piece);
    }
    // Every line break is CR LF; the lists follow their introductions directly and end with an
    // empty line.
    for (size_t k = 0; k < text.size(); ++k) {
      QVERIFY(text[k] != '\n' || (k > 0 && text[k - 1] == '\r'));
      QVERIFY(text[k] != '\r' || (k + 1 < text.size() && text[k + 1] == '\n'));
    }
    QVERIFY(text.find("\r\n   m10, m20") != std::string::npos);
    QVERIFY(text.find(":\r\n   VX1, VX2, VY1, VY2") != std::string::npos);
    QVERIFY(text.find("\r\n\r\n Кнопка <Остановить>") != std::string::npos);
    QVERIFY(text.find("\r\n\r\n\r\n") == std::string::npos);
  }

  // At 96 dpi, 15 twips a pixel. The client area is 6345 × 5220 twips, the notes 6315 × 1425
  // under the captions; it opens at 315, 5040, moved up as far as the screen needs.
  void TheAboutWindowHasItsPlaceAndControls() {
    Form2 about(1, "notes");
    if (about.logicalDpiX() != 96 || about.logicalDpiY() != 96) {
      QSKIP("the places are pixels at 96 dpi");
    }
    const QRect screen = about.screen()->availableGeometry();
    QCOMPARE(about.Zoom(), 1.0);
    QCOMPARE(about.geometry(), QRect(21, std::min(336, screen.bottom() + 1 - 348), 423, 348));
    QCOMPARE(Text1(&about)->geometry(), QRect(0, 0, 421, 193));
    QCOMPARE(Text1(&about)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Text1(&about)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!Text1(&about)->isReadOnly());
    auto* close = about.findChild<QPushButton*>("Command1");
    QCOMPARE(close->text(), QString::fromUtf8("Закрыть"));
    QCOMPARE(close->geometry(), QRect(336, 210, 81, 20));
    QCOMPARE(about.findChild<QWidget*>("Label2")->geometry(), QRect(0, 193, 417, 17));
    QCOMPARE(about.findChild<QWidget*>("Label1")->geometry(), QRect(8, 208, 289, 41));
    QCOMPARE(about.findChild<QWidget*>("Notes")->geometry(), QRect(0, 249, 421, 95));
    QCOMPARE(about.font().pixelSize(), 9);
  }

  // The window reads at the main form's zoom, never below its own size, and no larger than the
  // screen shows it whole: on a screen 600 pixels high its 348 pixels grow at most 600 / 348.
  void TheAboutWindowReadsAtTheFormsZoom_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.6") << 0.6 << 1.0;
    QTest::newRow("1.5") << 1.5 << 1.5;
    QTest::newRow("3.6") << 3.6 << 0.0;  // as far as the screen allows
  }

  void TheAboutWindowReadsAtTheFormsZoom() {
    QFETCH(double, zoom);
    QFETCH(double, expected);
    Form2 about(zoom, "notes");
    if (about.logicalDpiX() != 96 || about.logicalDpiY() != 96) {
      QSKIP("the sizes are pixels at 96 dpi");
    }
    const QRect screen = about.screen()->availableGeometry();
    if (expected == 0) {
      expected = std::min(screen.width() / 423.0, screen.height() / 348.0);
      QVERIFY(expected < zoom);
    }
    QCOMPARE(about.Zoom(), expected);
    QCOMPARE(about.font().pixelSize(), static_cast<int>(9 * expected + 1e-9));
    QVERIFY(std::abs(about.width() - 423 * expected) <= 1);
    QVERIFY(std::abs(about.height() - 348 * expected) <= 1);
    QVERIFY(screen.contains(about.geometry()));
    QVERIFY(std::abs(Text1(&about)->width() - 421 * expected) <= 1);
  }

  // Выход ends the program, About included; closing the main window by its title bar leaves
  // the About window, a window of its own that keeps the program running until it is closed.
  void ExitEndsTheProgramButTheTitleBarLeavesAboutOpen() {
    for (const bool byExit : {true, false}) {
      // Made on the heap and deleted by hand at the end of the pass, so the form can still be
      // asked about its state after it has closed.
      auto* form = new Form1;
      form->show();
      // The run is started first so that its timer is on; otherwise finding the timer off after
      // the close would prove nothing.
      Click(*form, "Command1");
      Click(*form, "Command6");
      QPointer<Form2> about = form->AboutWindow();
      QVERIFY(about != nullptr);
      if (byExit) {
        Click(*form, "Command4");
      } else {
        form->close();
      }
      DeleteClosedWindows();
      QVERIFY(!form->isVisible());
      QVERIFY(!form->TimerEnabled());
      if (byExit) {
        QVERIFY(about == nullptr);
      } else {
        QVERIFY(about != nullptr && about->isVisible());
        // Without a parent, the window is not destroyed along with the main form. With
        // WA_QuitOnClose set, Qt counts it among the windows whose closing may end the
        // application.
        QVERIFY(about->parent() == nullptr);
        QVERIFY(about->testAttribute(Qt::WA_QuitOnClose));
        about->close();
        DeleteClosedWindows();
        QVERIFY(about == nullptr);
      }
      // Nothing of the program is left on the screen, so the program ends.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY(!window->isVisible());
      }
      delete form;
    }
  }
};

}  // namespace zunk

// Supplies main with a QApplication, which the widgets need before they can be built.
QTEST_MAIN(zunk::AboutTest)
#include "about_test.moc"
