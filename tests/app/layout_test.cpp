// The controls of the main window: names, kinds, captions, places and initial state.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <span>

#include "app/catalogue.h"
#include "app_test_support.h"
#include "view/fields.h"

namespace zunk {

namespace {

// Pixels at 96 dpi: twips / 15, rounded.
struct Expected {
  // The control's objectName, by which findChild looks it up at whatever depth it sits under the
  // form.
  const char* name;
  // Compared with metaObject()->className(), so it is the exact class with its namespace. A
  // subclass of QPushButton that declares Q_OBJECT reports its own name, as the Start button does
  // with zunk::WrappingButton.
  const char* kind;  // class name
  // UTF-8, compared space for space. nullptr marks a control whose caption is not checked, such as
  // a field or a picture.
  const char* caption;
  // Relative to the control's parent, as QWidget::geometry() gives it: Option1 at 8, 13 lies
  // inside Frame1, which itself stands at 176, 197.
  int x, y, width, height;
};

// A selection of the controls, not all of them: a control without a row has its place checked by
// no test here. Moving or renaming one that has a row means changing the row too.
const Expected kExpected[] = {
    {"Label1", "QLabel", "m10", 3, 8, 25, 17},
    {"Text1", "QLineEdit", nullptr, 24, 8, 41, 19},
    {"Label9", "QLabel", "X1/D1", 3, 200, 33, 17},
    {"Text9", "QLineEdit", nullptr, 37, 200, 49, 19},
    {"Label72", "QLabel", "T0, с", 61, 128, 25, 17},
    {"Text16", "QLineEdit", nullptr, 88, 128, 89, 19},
    {"Label27", "QLabel", "* 10 ^", 139, 152, 49, 17},
    {"Text27", "QLineEdit", nullptr, 168, 152, 25, 19},
    {"Label26", "QLabel", "шаг, с", 0, 248, 33, 17},
    {"Text54", "QLineEdit", nullptr, 40, 248, 129, 19},
    {"Text60", "QLineEdit", nullptr, 24, 272, 129, 19},
    {"Label35", "QLabel", "н*с/м", 189, 104, 33, 17},
    {"Check2", "QCheckBox", "Запись", 208, 24, 57, 13},
    {"Check1", "QCheckBox", "Лоренц", 272, 24, 65, 13},
    {"Command9", "QPushButton", "Ускорить", 200, 40, 65, 20},
    {"Command8", "QPushButton", "Замедлить", 272, 40, 66, 20},
    {"Label89", "QLabel", "Угол 12, град", 208, 64, 73, 17},
    {"Text65", "QLineEdit", nullptr, 288, 64, 41, 19},
    {"Command11", "QPushButton", "Реверс", 184, 128, 57, 20},
    {"Command5", "QPushButton", "Очистить", 248, 128, 59, 20},
    {"Command1", "zunk::WrappingButton", "    Начать    эксперимент", 224, 152, 81, 44},
    {"Frame1", "zunk::FrameBox", "Положение шаров", 176, 197, 105, 48},
    {"Option1", "QRadioButton", "при старте", 8, 13, 81, 17},
    {"Option2", "QRadioButton", "при контакте", 8, 32, 89, 13},
    {"Command2", "QPushButton", "Остановить", 176, 248, 81, 20},
    {"Command7", "QPushButton", "Показать  шары", 264, 248, 99, 20},
    {"Command3", "QPushButton", "Продолжить", 160, 272, 81, 20},
    {"Command10", "QPushButton", "Сделать 1 шаг решения", 248, 272, 131, 20},
    {"Label74", "QLabel", "E - E0 + Em + Eq + Ej + Es", 232, 8, 129, 17},
    {"Text58", "QLineEdit", nullptr, 360, 8, 129, 19},
    {"Label30", "QLabel", "Mv, (м/с)/см", 288, 200, 71, 20},
    {"Text30", "QLineEdit", nullptr, 360, 200, 129, 19},
    {"Label40", "QLabel", "Угол1, град", 384, 248, 65, 17},
    {"Text59", "QLineEdit", nullptr, 448, 248, 41, 19},
    {"Picture1", "zunk::PictureBox", nullptr, 496, 0, 293, 293},
    {"Picture2", "zunk::PictureBox", nullptr, 24, 296, 425, 241},
    {"Label59", "QLabel", "2", 8, 348, 9, 17},
    {"Label65", "QLabel", "-4", 8, 528, 17, 17},
    {"Label81", "QLabel", "12", 376, 536, 25, 17},
    {"Label71", "QLabel", "T/Mt, см", 408, 540, 49, 17},
    {"Label41", "QLabel", "VX1", 456, 296, 25, 17},
    {"Text31", "QLineEdit", nullptr, 488, 296, 129, 19},
    {"Label49", "QLabel", "Fc+Fj", 624, 296, 33, 17},
    {"Text41", "QLineEdit", nullptr, 656, 296, 129, 19},
    {"Label82", "QLabel", "m2", 456, 512, 17, 17},
    {"Text50", "QLineEdit", nullptr, 656, 512, 129, 19},
    {"Label86", "QLabel", "Рисунок", 605, 536, 49, 17},
    {"Text56", "QLineEdit", nullptr, 648, 536, 33, 19},
    {"Command6", "QPushButton", "About", 688, 536, 49, 19},
    {"Command4", "QPushButton", "Выход", 744, 536, 41, 19},
};

// Both axes must match, since x and width depend on one and y and height on the other.
bool At96Dpi(const QWidget& w) {
  return w.logicalDpiX() == 96 && w.logicalDpiY() == 96;
}

// Finds the caption by the widget's base class, because Qt keeps it under a different property for
// each: text for labels and buttons, title for group boxes.
QString CaptionOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    return label->text();
  }
  // QAbstractButton covers push buttons, check boxes and radio buttons alike, and classes derived
  // from them.
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    return button->text();
  }
  if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
    return frame->title();
  }
  // A null string equals no caption in the table, so a control of an unexpected kind fails the
  // comparison instead of passing unnoticed.
  return {};
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every one builds a new Form1, so none
// depends on what another left behind. A failed QVERIFY or QCOMPARE returns from its slot at once,
// so one run reports just the first mismatch of each test.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowIsZunk23Maximised() {
    Form1 form;
    QCOMPARE(form.windowTitle(), QString("Zunk23"));
    QVERIFY(!form.windowIcon().isNull());
    // The state is a set of flags, hence the mask. The form is not shown here, so the flag has to
    // be set by the constructor.
    QVERIFY(form.windowState() & Qt::WindowMaximized);
  }

  void EachControlHasItsKindCaptionAndPlace() {
    Form1 form;
    // The skip leaves the whole test, so at another resolution the kinds and captions go unchecked
    // along with the places.
    if (!At96Dpi(form)) {
      QSKIP("the table holds pixels at 96 dpi");
    }
    for (const Expected& x : kExpected) {
      auto* w = form.findChild<QWidget*>(x.name);
      QVERIFY2(w != nullptr, x.name);
      QCOMPARE(QString(w->metaObject()->className()), QString(x.kind));
      QCOMPARE(w->geometry(), QRect(x.x, x.y, x.width, x.height));
      if (x.caption != nullptr) {
        QCOMPARE(CaptionOf(w), QString::fromUtf8(x.caption));
      }
    }
    // The table's coordinates for Option1 mean what they should only while Frame1 is its parent.
    QCOMPARE(form.findChild<QWidget*>("Option1")->parentWidget()->objectName(), QString("Frame1"));
  }

  // The inputs and the scales can be edited; what only the program writes is read-only and out
  // of the Tab chain, which runs through the inputs in the panel's reading order.
  void InputsAreEditableOutputsReadOnlyAndEveryFieldStartsWithItsNameUnlessLoaded() {
    Form1 form;
    // isVisible() is false for a child of a window that is not shown, so the checks below need
    // this.
    form.show();
    const auto fields = form.findChildren<QLineEdit*>();
    // This count and the loop's lookup of each name from Text1 up together prove that no field is
    // missing, doubled or extra.
    QCOMPARE(fields.size(), qsizetype{Window::kTextCount});
    for (int n = 1; n <= Window::kTextCount; ++n) {
      const QString name = QString("Text%1").arg(n);
      auto* field = form.findChild<QLineEdit*>(name);
      QVERIFY2(field != nullptr, qPrintable(name));
      QVERIFY(field->isEnabled() && field->isVisible());
      // Field n has its entry at index n - 1. The roles are compared whole, so a field with any
      // role besides kReadout is expected to be editable.
      const bool output = kFields[n - 1].roles == kReadout;
      QCOMPARE(field->isReadOnly(), output);
      // Just the Tab bit is tested: a read-only field may still take the focus by a click.
      QCOMPARE((field->focusPolicy() & Qt::TabFocus) != 0, !output);
      QVERIFY2(!field->toolTip().isEmpty(), qPrintable(name));
    }
    const Field reading[] = {kM10, kM20,  kMExp,  kQ1,   kQ2,    kQExp, kD1,   kD2,  kDExp, kC1,
                             kC2,  kCExp, kKj1,   kKj2,  kKjExp, kKs,   kT0,   kVX1, kVX2,  kVXExp,
                             kVY1, kVY2,  kVYExp, kX1D1, kX2D1,  kY1D1, kY2D1, kDt};
    // Checks neighbours in pairs: the 28 fields give 27 steps, from kM10 to kM20 up to kY2D1 to
    // kDt.
    for (size_t k = 0; k + 1 < std::size(reading); ++k) {
      QWidget* next = form.findChild<QLineEdit*>(QString("Text%1").arg(int{reading[k]}));
      // The focus chain also holds labels and other widgets that Tab passes over, so these are
      // skipped. The chain is a ring and the starting field itself takes Tab, so the loop ends.
      do {
        next = next->nextInFocusChain();
      } while ((next->focusPolicy() & Qt::TabFocus) == 0);
      QCOMPARE(next->objectName(), QString("Text%1").arg(int{reading[k + 1]}));
    }
    // Fields the load leaves alone, and loaded defaults.
    for (const FieldInfo& f : kFields) {
      // Without an initial value the field keeps its own name as text, and the form's stored text
      // and the widget's must agree on it.
      if (!f.initial) {
        const QString name = QString("Text%1").arg(f.number);
        QCOMPARE(form.Text(f.number), name.toStdString());
        QCOMPARE(form.findChild<QLineEdit*>(name)->text(), name);
      }
    }
    QCOMPARE(form.Text(kM10), std::string("1"));
    QCOMPARE(form.Text(kQExp), std::string("-19"));
    QCOMPARE(form.Text(kNPic), std::string("10"));
    // QTRY_COMPARE keeps the event loop running while it compares, so the widget's text may arrive
    // a little after construction.
    QTRY_COMPARE(form.findChild<QLineEdit*>("Text61")->text(), QString("100"));
  }

  // Tab pressed again and again from the first field, focused as the window starts, takes the
  // focus through the rest of the window's Tab order one field after another, then through the
  // controls that are no field, and back to the first field.
  void TabPressesWalkTheFieldsInTheTabOrder() {
    const std::span<const Field> order = TabOrder();
    QCOMPARE(order.front(), kM10);
    // After the inputs the scales' column from the top, then the output intervals from the left.
    const Field last[] = {kDt, kMF, kMt, kMx, kMv, kMFq, kNFile, kNGraph, kNPic};
    // kDt is the last of the inputs and the first of these nine, which ties the two parts of the
    // order together.
    QVERIFY(std::ranges::equal(order.last(std::size(last)), last));

    Form1 form;
    form.show();
    form.activateWindow();
    // focusWidget() is null until a window of the program is active, and the lines below use it
    // without a check.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
    QStringList walked, fields;
    // Text1 is not recorded at the start, so meeting it means the round is complete. The limit of
    // 200 presses stops the walk if the order never returns there.
    do {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
      if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr) {
        fields << walked.constLast();
      }
    } while (walked.constLast() != "Text1" && walked.size() < 200);
    QStringList rest;
    for (const Field f : order.subspan(1)) {
      rest << QString("Text%1").arg(int{f});
    }
    // The fields must come first and without a gap, before any button or check box.
    QCOMPARE(walked.mid(0, rest.size()), rest);
    // With the other controls filtered out, no field may turn up a second time among them; the
    // closing Text1 ends the round.
    QCOMPARE(fields, rest + QStringList{"Text1"});
  }

  void AllControlsExistAndNoneIsDisabledOrHidden() {
    Form1 form;
    form.show();
    for (int n = 1; n <= 89; ++n) {
      auto* label = form.findChild<QLabel*>(QString("Label%1").arg(n));
      QVERIFY2(label != nullptr, qPrintable(QString::number(n)));
      // Every caption fits its label.
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->text()));
    }
    for (int n = 1; n <= 11; ++n) {
      auto* button = form.findChild<QPushButton*>(QString("Command%1").arg(n));
      QVERIFY(button != nullptr);
      // One line of caption with a little room, or two for the Start button.
      const int lines = n == 1 ? 2 : 1;
      // simplified() removes the padding spaces that the Start caption carries. At 96 dpi that
      // button is 81 wide, so its caption may take 2 * 81 - 8 = 154 pixels; the Exit button, 41
      // wide, leaves 33.
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text().simplified()) + 8 <=
                   lines * button->width(),
               qPrintable(button->text()));
    }
    for (const char* name : {"Check1", "Check2", "Option1", "Option2"}) {
      auto* box = form.findChild<QAbstractButton*>(name);
      const bool option = qobject_cast<QRadioButton*>(box) != nullptr;
      const QStyle* style = box->style();
      // The text starts after the indicator and a gap, whose sizes come from the style in use and
      // differ between radio buttons and check boxes.
      const int indicator = style->pixelMetric(option ? QStyle::PM_ExclusiveIndicatorWidth
                                                      : QStyle::PM_IndicatorWidth,
                                               nullptr, box) +
                            style->pixelMetric(option ? QStyle::PM_RadioButtonLabelSpacing
                                                      : QStyle::PM_CheckBoxLabelSpacing,
                                               nullptr, box);
      QVERIFY2(indicator + box->fontMetrics().horizontalAdvance(box->text()) <= box->width(), name);
    }
    for (QLineEdit* field : form.findChildren<QLineEdit*>()) {
      // A field 19 pixels high thus allows a font of at most 15.
      QVERIFY(field->fontMetrics().height() + 4 <= field->height());
    }
    // The controls of the panel; the menu bar keeps hidden parts of its own.
    for (QWidget* w : form.findChild<QWidget*>("Panel")->findChildren<QWidget*>()) {
      QVERIFY2(w->isEnabled() && w->isVisible(), qPrintable(w->objectName()));
    }
  }

  void TheStateAtCreation() {
    Form1 form;
    QVERIFY(form.findChild<QRadioButton*>("Option2")->isChecked());
    QVERIFY(!form.findChild<QRadioButton*>("Option1")->isChecked());
    QVERIFY(!form.Option1());
    QVERIFY(!form.Check1() && !form.Check2());
    QVERIFY(!form.findChild<QCheckBox*>("Check1")->isChecked());
    QVERIFY(!Timer1(form).isActive());
    QCOMPARE(Timer1(form).interval(), 1);
    // QTimer is coarse by default, so the precise type has to be set explicitly.
    QCOMPARE(Timer1(form).timerType(), Qt::PreciseTimer);
    // The record keeps the interval apart from the timer, and both must start at 1; one press of
    // Slower then makes it 501.
    QCOMPARE(static_cast<int>(form.Record().interval), 1);
  }

  void ThePicturesStartClearOnTheirBackgrounds() {
    Form1 form;
    // The colours are taken from the form's palette, so the test holds under any desktop theme.
    const QPalette palette = form.palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor highlighted = palette.color(QPalette::HighlightedText);
    const auto one = Colours(Picture(form, "Picture1"));
    QCOMPARE(one.size(), size_t{1});
    QVERIFY(one.count({base.red(), base.green(), base.blue()}));
    const auto two = Colours(Picture(form, "Picture2"));
    QCOMPARE(two.size(), size_t{1});
    QVERIFY(two.count({highlighted.red(), highlighted.green(), highlighted.blue()}));
  }

  void ThePicturesKeepTheirDrawingAcrossHideAndShow() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, "Command7");
    PictureBox& picture = Picture(form, "Picture1");
    // A reference, so the comparison below reads the raster as it is at each call.
    const RasterSurface& raster = picture.Raster();
    const auto screenMatchesRaster = [&] {
      const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB888);
      // Unequal sizes count as a mismatch and also keep the loops from reading outside the grabbed
      // image.
      if (shown.size() != QSize(raster.Width(), raster.Height())) {
        return false;
      }
      for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
          const QColor c = shown.pixelColor(x, y);
          if (Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                  static_cast<uint8_t>(c.blue())} != raster.Pixel(x, y)) {
            return false;
          }
        }
      }
      return true;
    };
    // A picture still blank has a single colour and would match its raster trivially, so the balls
    // must have been drawn first.
    QVERIFY(Colours(picture).size() > 3);
    // Checked before hiding too, so that a failure after the second show can be put down to the
    // hiding.
    QVERIFY(screenMatchesRaster());
    form.hide();
    // Lets the events of the hiding be handled before the window is shown again.
    QTest::qWait(30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(screenMatchesRaster());
  }
};

}  // namespace zunk

// Supplies main() with a QApplication, which must exist before any widget is made.
QTEST_MAIN(zunk::LayoutTest)
#include "layout_test.moc"
