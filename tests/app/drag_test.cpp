// The set-up by hand on the trajectory picture, as a user does it with a panel field focused: a
// ball and an arrow's tip dragged with the mouse, a ball chosen by a click and moved by the arrow
// keys. The fields are checked against the pixels moved at the picture's scales, and the picture
// against a Show balls of the same fields.
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "view/fields.h"

namespace zunk {

namespace {

// x to four significant digits, as a printf writes it.
double FourDigits(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3e", x);
  return std::strtod(text, nullptr);
}

// The picture spans -5..5 each way, y upwards: the widget's pixel of a user point, and the user
// units of a pixel each way.
struct Grid {
  double width, height;
  QPoint PixelOf(double u, double v) const {
    return {static_cast<int>(std::lround((u + 5) * width / 10)),
            static_cast<int>(std::lround((5 - v) * height / 10))};
  }
  double UnitsX(int pixels) const { return pixels * 10 / width; }
  double UnitsY(int pixels) const { return -pixels * 10 / height; }
};

Grid GridOf(PictureBox& picture) {
  // The tests work with the raster shown a pixel to a pixel.
  if (picture.Raster().Width() != picture.width() ||
      picture.Raster().Height() != picture.height()) {
    qFatal("the picture is shown scaled");
  }
  return {static_cast<double>(picture.width()), static_cast<double>(picture.height())};
}

// A pixel of ball 1's colour, or nearly, within a pixel of `at`.
bool ReddishNear(const QImage& image, QPoint at) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = image.pixelColor(at + QPoint(dx, dy));
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
        return true;
      }
    }
  }
  return false;
}

QImage ImageOf(const RasterSurface& raster) {
  QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const Rgb p = raster.Pixel(x, y);
      image.setPixelColor(x, y, QColor(p.r, p.g, p.b));
    }
  }
  return image;
}

// "Показать  шары" pressed: the picture that shows them.
PictureBox& ShownBalls(Form1& form) {
  Click(form, "Command7");
  return Picture(form, "Picture1");
}

bool StartPlacement(Form1& form) {
  return form.findChild<QRadioButton*>("Option1")->isChecked();
}

// Press at `from`, move by `by` in two moves, release.
void Drag(PictureBox& picture, QPoint from, QPoint by) {
  QTest::mousePress(&picture, Qt::LeftButton, {}, from);
  QTest::mouseMove(&picture, from + by / 2);
  QTest::mouseMove(&picture, from + by);
  QTest::mouseRelease(&picture, Qt::LeftButton, {}, from + by);
}

// The panel's inputs and placement, as Show balls reads them.
struct Panel {
  std::vector<std::string> texts;
  bool atStart;
};

Panel PanelOf(Form1& form) {
  Panel panel{{}, StartPlacement(form)};
  for (const FieldInfo& f : kFields) {
    panel.texts.push_back(form.Text(f.number));
  }
  return panel;
}

// A second window of the same size, whose Show balls runs from each of `shown` in turn, has the
// picture of `form`.
void ExpectPictureOfShowBalls(Form1& form, const std::vector<Panel>& shown) {
  Form1 other;
  other.resize(form.size());
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  for (const Panel& panel : shown) {
    for (std::size_t k = 0; k < kFields.size(); ++k) {
      if ((kFields[k].roles & kInput) != 0) {
        other.SetText(kFields[k].number, panel.texts[k]);
      }
    }
    if (panel.atStart) {
      other.SelectOption1();
    }
    Click(other, "Command7");
  }
  QCOMPARE(Picture(other, "Picture1").size(), Picture(form, "Picture1").size());
  QVERIFY(Picture(form, "Picture1").Raster().Pixels() ==
          Picture(other, "Picture1").Raster().Pixels());
  other.close();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
}

}  // namespace

class DragTest : public QObject {
  Q_OBJECT

 private slots:
  void ABallDraggedStartsWhereItWasLeft() {
    Form1 form;
    ShowWithFieldFocused(form);
    PictureBox& picture = ShownBalls(form);
    const Grid grid = GridOf(picture);
    const double d1 = Number(form, kD1), mx = Number(form, kMx);
    const double x1 = Number(form, kX1D1) * d1, y1 = Number(form, kY1D1) * d1;
    const double x2 = Number(form, kX2D1), y2 = Number(form, kY2D1);
    const double vx1 = Number(form, kVX1), vy1 = Number(form, kVY1);
    QVERIFY(!StartPlacement(form));
    const Panel before = PanelOf(form);

    // While held, the ball is drawn over the picture, whose own pixels wait for Show balls.
    const QPoint from = grid.PixelOf(x1 / mx, y1 / mx), to = from + QPoint(23, -11);
    const auto kept = picture.Raster().Pixels();
    QTest::mousePress(&picture, Qt::LeftButton, {}, from);
    QTest::mouseMove(&picture, to);
    const int radius = static_cast<int>(std::lround(d1 / mx / 2 * grid.width / 10));
    const QImage shown = picture.grab().toImage();
    for (const QPoint rim : {to + QPoint(0, -radius), to + QPoint(radius, 0)}) {
      QVERIFY(ReddishNear(shown, rim));
      QVERIFY(!ReddishNear(ImageOf(picture.Raster()), rim));
    }
    QVERIFY(picture.Raster().Pixels() == kept);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, to);
    QCOMPARE(Number(form, kX1D1), FourDigits((x1 / mx + grid.UnitsX(23)) * mx / d1));
    QCOMPARE(Number(form, kY1D1), FourDigits((y1 / mx + grid.UnitsY(-11)) * mx / d1));
    // The other ball, shown at its place in the fields, and the velocities keep their digits.
    QCOMPARE(Number(form, kX2D1), x2);
    QCOMPARE(Number(form, kY2D1), y2);
    QCOMPARE(Number(form, kVX1), vx1);
    QCOMPARE(Number(form, kVY1), vy1);
    QVERIFY(StartPlacement(form));
    QVERIFY(!form.TimerEnabled());
    ExpectPictureOfShowBalls(form, {before, PanelOf(form)});
  }

  void AnArrowTipDraggedSetsTheVelocity() {
    Form1 form;
    ShowWithFieldFocused(form);
    // Velocities at powers of ten other than 0: the mantissas are at the panel's powers.
    form.SetText(kVXExp, "1");
    form.SetText(kVX2, RealText(0.02));
    form.SetText(kVYExp, "-1");
    form.SetText(kVY2, "100");
    PictureBox& picture = ShownBalls(form);
    const Grid grid = GridOf(picture);
    const double d1 = Number(form, kD1), mx = Number(form, kMx), mv = Number(form, kMv);
    const double x2 = Number(form, kX2D1) * d1, y2 = Number(form, kY2D1) * d1;
    const double vx2 = 0.2, vy2 = 10;  // m/s
    const double tipU = x2 / mx + vx2 / mv, tipV = y2 / mx + vy2 / mv;
    const Panel before = PanelOf(form);

    Drag(picture, grid.PixelOf(tipU, tipV), {-17, 9});
    QCOMPARE(Number(form, kVX2), FourDigits((vx2 + grid.UnitsX(-17) * mv) / 10));
    QCOMPARE(Number(form, kVY2), FourDigits((vy2 + grid.UnitsY(9) * mv) / 0.1));
    QCOMPARE(Number(form, kX2D1) * d1, x2);
    QCOMPARE(Number(form, kY2D1) * d1, y2);
    QVERIFY(StartPlacement(form));
    ExpectPictureOfShowBalls(form, {before, PanelOf(form)});
  }

  void ThePointerShowsWhatCanBeTaken() {
    Form1 form;
    ShowWithFieldFocused(form);
    PictureBox& picture = Picture(form, "Picture1");
    // Nothing shown yet: nothing to take.
    QTest::mouseMove(&picture, picture.rect().center());
    QCOMPARE(picture.cursor().shape(), Qt::ArrowCursor);

    Click(form, "Command7");
    const Grid grid = GridOf(picture);
    const double d1 = Number(form, kD1);
    const double mx = Number(form, kMx), mv = Number(form, kMv);
    const double u = Number(form, kX2D1) * d1 / mx, v = Number(form, kY2D1) * d1 / mx;
    const QPoint ball = grid.PixelOf(u, v);
    const QPoint tip = grid.PixelOf(u + Number(form, kVX2) / mv, v + Number(form, kVY2) / mv);
    const struct {
      QPoint at;
      Qt::CursorShape shape;
    } cases[] = {
        {ball, Qt::OpenHandCursor},      {ball + QPoint(10, 5), Qt::OpenHandCursor},
        {tip, Qt::CrossCursor},          {tip + QPoint(1, -1), Qt::CrossCursor},
        {QPoint(2, 2), Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
      QTest::mouseMove(&picture, c.at);
      QCOMPARE(picture.cursor().shape(), c.shape);
    }
    QTest::mousePress(&picture, Qt::LeftButton, {}, ball);
    QCOMPARE(picture.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, ball);
    QCOMPARE(picture.cursor().shape(), Qt::OpenHandCursor);
    // A click without a move only chooses the ball.
    QVERIFY(!StartPlacement(form));
  }

  void NothingIsTakenWhileTheTimerRuns() {
    Form1 form;
    ShowWithFieldFocused(form);
    Press(Qt::Key_F5);
    Press(Qt::Key_F6);
    Press(Qt::Key_F10);
    PictureBox& picture = Picture(form, "Picture1");
    const Grid grid = GridOf(picture);
    const Experiment& e = form.Record();
    QCOMPARE(static_cast<int>(e.iTrack), 1);
    const QPoint ball1 = grid.PixelOf(e.TrX1[1], e.TrY1[1]);
    Press(Qt::Key_F7);
    QVERIFY(form.TimerEnabled());
    const std::string x1 = form.Text(kX1D1);
    QTest::mouseMove(&picture, ball1);
    QCOMPARE(picture.cursor().shape(), Qt::ArrowCursor);
    Drag(picture, ball1, {30, 30});
    QCOMPARE(form.Text(kX1D1), x1);
    QVERIFY(!StartPlacement(form));

    // Stopped after steps, the balls are where the run's last redraw drew them.
    Press(Qt::Key_F6);
    const Experiment shown = e;  // the record as the picture shows it
    const int k = shown.iTrack;
    const double d1 = Number(form, kD1), mx = 1 / shown.KMx;
    Drag(picture, grid.PixelOf(shown.TrX1[k], shown.TrY1[k]), {-8, 14});
    QCOMPARE(Number(form, kX1D1), FourDigits((shown.TrX1[k] + grid.UnitsX(-8)) * mx / d1));
    QCOMPARE(Number(form, kY1D1), FourDigits((shown.TrY1[k] + grid.UnitsY(14)) * mx / d1));
    // Ball 2 was placed at its contact place: it starts where the run showed it.
    QCOMPARE(Number(form, kX2D1), FourDigits(shown.TrX2[k] * mx / d1));
    QCOMPARE(Number(form, kY2D1), FourDigits(shown.TrY2[k] * mx / d1));
    QVERIFY(StartPlacement(form));
    QVERIFY(!form.TimerEnabled());
  }

  void TheArrowKeysMoveTheChosenBall() {
    Form1 form;
    ShowWithFieldFocused(form);
    PictureBox& picture = ShownBalls(form);
    const Grid grid = GridOf(picture);
    const double d1 = Number(form, kD1);
    const auto place = [&form, d1] {
      return QPointF(Number(form, kX1D1) * d1, Number(form, kY1D1) * d1) / Number(form, kMx);
    };
    std::vector<Panel> shown{PanelOf(form)};
    const QPointF start = place();
    QTest::mouseClick(&picture, Qt::LeftButton, {}, grid.PixelOf(start.x(), start.y()));
    QCOMPARE(QApplication::focusWidget(), &picture);
    QVERIFY(!StartPlacement(form));
    const struct {
      Qt::Key key;
      int dx, dy;
    } moves[] = {{Qt::Key_Right, 1, 0},
                 {Qt::Key_Up, 0, -1},
                 {Qt::Key_Left, -1, 0},
                 {Qt::Key_Down, 0, 1},
                 {Qt::Key_Down, 0, 1}};
    for (const auto& m : moves) {
      // Each Show balls scales the picture anew: a pixel at the scale of the fields as they are.
      const double mx = Number(form, kMx);
      const QPointF before = place();
      Press(m.key);
      QCOMPARE(Number(form, kX1D1), FourDigits((before.x() + grid.UnitsX(m.dx)) * mx / d1));
      QCOMPARE(Number(form, kY1D1), FourDigits((before.y() + grid.UnitsY(m.dy)) * mx / d1));
      QVERIFY(StartPlacement(form));
      shown.push_back(PanelOf(form));
    }
    ExpectPictureOfShowBalls(form, shown);

    // A field with the focus keeps its own arrow keys.
    auto* field = form.findChild<QLineEdit*>("Text1");
    field->setFocus();
    field->setCursorPosition(0);
    const std::string x1 = form.Text(kX1D1);
    Press(Qt::Key_Right);
    QCOMPARE(field->cursorPosition(), 1);
    QCOMPARE(form.Text(kX1D1), x1);
    // A click beside the balls chooses none.
    QTest::mouseClick(&picture, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(QApplication::focusWidget(), &picture);
    Press(Qt::Key_Left);
    QCOMPARE(form.Text(kX1D1), x1);
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::DragTest)
#include "drag_test.moc"
