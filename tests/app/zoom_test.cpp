// The zoomed form: its place in windows of many sizes, the pictures drawn at the zoom (and at the
// screen's device pixel ratio), what a resize keeps, and zunk2 --zoom.
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/twips.h"
#include "app_test_support.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/graph.h"
#include "view/headless_window.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

QWidget& Panel(Form1& form) {
  return *form.findChild<QWidget*>("Panel");
}

QWidget& Stage(Form1& form) {
  return *form.findChild<QWidget*>("Stage");
}

// The time slider's row below the form.
QWidget& TimeRow(Form1& form) {
  return *form.findChild<QWidget*>("TimeRow");
}

// The window restored to `size` and shown, with the form fitted to it.
void ShowAt(Form1& form, QSize size) {
  form.setWindowState(Qt::WindowNoState);
  form.resize(size);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTRY_COMPARE(form.size(), size);
  QTRY_COMPARE(Stage(form).height(),
               size.height() - form.findChild<QMenuBar*>()->height() - TimeRow(form).height());
}

// The controls of the panel and both pictures, each with its place in twips.
struct Placed {
  QWidget* widget;
  TwipsBox box;
};

std::vector<Placed> PlacedControls(Form1& form) {
  std::vector<Placed> all;
  for (const Control& c : Form1Controls()) {
    all.push_back({form.findChild<QWidget*>(c.name), {c.left, c.top, c.width, c.height}});
  }
  all.push_back({&Picture(form, "Picture1"), kPicture1Box});
  all.push_back({&Picture(form, "Picture2"), kPicture2Box});
  return all;
}

bool Overlap(const TwipsBox& a, const TwipsBox& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// A drawing run on the window and the same one on a headless window whose pictures have the
// window's backgrounds, and the sizes and zooms that the window's pictures take at the next
// Start: Start, then `steps` steps one by one.
struct SameRun {
  Form1& form;
  Experiment e;
  HeadlessWindow w;

  explicit SameRun(Form1& f) : form(f) {
    FreshPictures();
    LoadForm(e, w);
  }

  // Blank headless pictures, for the window's pictures as they are now placed.
  void FreshPictures() {
    for (auto [headless, name] : {std::pair{&w.picture1, "Picture1"}, {&w.picture2, "Picture2"}}) {
      const PictureBox& picture = Picture(form, name);
      const double ratio = picture.devicePixelRatioF();
      *headless = RasterSurface(qRound(picture.width() * ratio), qRound(picture.height() * ratio),
                                picture.Raster().Background(), form.Zoom() * ratio);
    }
  }

  void Start() {
    Click(form, "Command1");
    Click(form, "Command2");
    StartExperiment(e, w);
  }

  void Steps(int steps) {
    for (int k = 0; k < steps; ++k) {
      Click(form, "Command10");
      DoStep(e, w, "/nonexistent/zunk.dat");
    }
  }
};

// The first pixel where two rasters differ, or an empty text when they are the same.
QString FirstDifference(const RasterSurface& shown, const RasterSurface& expected) {
  if (shown.Width() != expected.Width() || shown.Height() != expected.Height()) {
    return QString("size %1x%2, expected %3x%4")
        .arg(shown.Width())
        .arg(shown.Height())
        .arg(expected.Width())
        .arg(expected.Height());
  }
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      if (shown.Pixel(x, y) != expected.Pixel(x, y)) {
        return QString("pixel (%1, %2)").arg(x).arg(y);
      }
    }
  }
  return {};
}

// How many pixels are not the background.
int Drawn(const RasterSurface& raster) {
  int drawn = 0;
  for (const Rgb& p : raster.Pixels()) {
    drawn += p != raster.Background() ? 1 : 0;
  }
  return drawn;
}

// The widget as the screen shows it, in device pixels.
QImage Shown(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB888);
}

// The widget alone drawn on a background, in device pixels.
QImage Rendered(QWidget& widget, const QColor& background) {
  const double ratio = widget.devicePixelRatioF();
  QImage image(widget.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(background);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

Rgb At(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
          static_cast<uint8_t>(c.blue())};
}

// The raster's pixels in `part` whose eight neighbours share their colour, and the first of them
// that `shown`, the screen's picture from the raster's pixel `origin` on at `scale` of its pixels
// to one of the raster's, does not show in that colour.
struct Flat {
  int pixels = 0;
  QString wrong;
};

Flat ShownWhereFlat(const RasterSurface& raster, const QRect& part, const QImage& shown,
                    QPoint origin, double scale) {
  Flat flat;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    for (int x = part.left(); x <= part.right(); ++x) {
      bool same = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          same = same && raster.Pixel(x + dx, y + dy) == raster.Pixel(x, y);
        }
      }
      if (!same) {
        continue;
      }
      ++flat.pixels;
      const int sx = static_cast<int>((x - origin.x() + 0.5) * scale);
      const int sy = static_cast<int>((y - origin.y() + 0.5) * scale);
      if (flat.wrong.isEmpty() && At(shown, sx, sy) != raster.Pixel(x, y)) {
        flat.wrong = QString("(%1, %2)").arg(x).arg(y);
      }
    }
  }
  return flat;
}

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetDecimalSeparator('.'); }

  void TheFormFillsWindowsOfEverySize_data() {
    QTest::addColumn<QSize>("size");
    Form1 probe;
    QTest::newRow("restored") << QSize(TwipsToPixels(kForm1Box.width, probe.logicalDpiX()),
                                       TwipsToPixels(kForm1Box.height, probe.logicalDpiY()));
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
    QTest::newRow("tall narrow") << QSize(700, 1900);
    QTest::newRow("wide flat") << QSize(2500, 500);
  }

  // Every control lies wholly in the room between the menu bar and the time slider, whose row
  // reaches the window's bottom; two controls overlap only where
  // the form's design in twips has them overlap; the form is centred at the zoom that makes its
  // wider or taller side fill the room, its proportions kept.
  void TheFormFillsWindowsOfEverySize() {
    QFETCH(QSize, size);
    Form1 form;
    ShowAt(form, size);
    const QWidget& stage = Stage(form);
    const QRect room(stage.mapTo(&form, QPoint(0, 0)), stage.size());
    QVERIFY(form.rect().contains(room));
    QCOMPARE(room.bottom() + 1, TimeRow(form).y());
    QCOMPARE(TimeRow(form).geometry().bottom(), form.rect().bottom());

    // At zoom 1 the panel holds every control and both pictures: 789 × 557 pixels at 96 dpi, the
    // lowest labels reaching below the graph.
    const QWidget& panel = Panel(form);
    int right = 0, bottom = 0;
    for (const Control& c : Form1Controls()) {
      if (c.kind != ControlKind::kOption) {
        right = std::max(right, c.left + c.width);
        bottom = std::max(bottom, c.top + c.height);
      }
    }
    right = std::max(right, kPicture1Box.left + kPicture1Box.width);
    bottom = std::max(bottom, kPicture2Box.top + kPicture2Box.height);
    const QSize natural(TwipsToPixels(right, form.logicalDpiX()),
                        TwipsToPixels(bottom, form.logicalDpiY()));
    const double zoom = std::min(room.width() / static_cast<double>(natural.width()),
                                 room.height() / static_cast<double>(natural.height()));
    // Each control rounds to whole pixels, so the zoom may pass the ratio by less than a pixel's
    // worth where the rounded form still fits; the room holds it, as the checks below show.
    const double pixel = 1.0 / std::min(natural.width(), natural.height());
    QVERIFY2(form.Zoom() < zoom + pixel && form.Zoom() > zoom - 0.01,
             qPrintable(QString("%1 against %2").arg(form.Zoom()).arg(zoom)));
    QVERIFY(std::abs(panel.width() - natural.width() * form.Zoom()) <= 1);
    QVERIFY(std::abs(panel.height() - natural.height() * form.Zoom()) <= 1);
    // One side fills the room but for the rounding, the other is centred.
    QVERIFY(room.width() - panel.width() <= 2 || room.height() - panel.height() <= 2);
    const int marginLeft = panel.x(), marginRight = room.width() - panel.x() - panel.width();
    const int marginTop = panel.y(), marginBottom = room.height() - panel.y() - panel.height();
    QVERIFY(marginLeft >= 0 && marginRight >= 0 && std::abs(marginLeft - marginRight) <= 1);
    QVERIFY(marginTop >= 0 && marginBottom >= 0 && std::abs(marginTop - marginBottom) <= 1);

    const std::vector<Placed> placed = PlacedControls(form);
    for (const Placed& p : placed) {
      QVERIFY2(p.widget->isVisible(), qPrintable(p.widget->objectName()));
      const QRect place(p.widget->mapTo(&form, QPoint(0, 0)), p.widget->size());
      QVERIFY2(room.contains(place), qPrintable(p.widget->objectName()));
      // The controls keep their proportions: each side within a pixel of its zoomed twips.
      const double pixelsPerTwip = form.logicalDpiX() / 1440.0 * form.Zoom();
      QVERIFY2(std::abs(p.widget->width() - p.box.width * pixelsPerTwip) <= 1,
               qPrintable(p.widget->objectName()));
      QVERIFY2(std::abs(p.widget->height() - p.box.height * pixelsPerTwip) <= 1,
               qPrintable(p.widget->objectName()));
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const Placed &a = placed[i], &b = placed[j];
        if (a.widget->parentWidget() != b.widget->parentWidget() || Overlap(a.box, b.box)) {
          continue;
        }
        QVERIFY2(!a.widget->geometry().intersects(b.widget->geometry()),
                 qPrintable(a.widget->objectName() + " " + b.widget->objectName()));
      }
    }
    // The captions still fit their controls.
    for (QLabel* label : panel.findChildren<QLabel*>()) {
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->objectName()));
    }
  }

  // The form's style keeps each field's frame once drawn; a field looks as the plain style draws
  // it, at every size, and again at a size it had before.
  void TheFieldsLookAsThePlainStyleDrawsThem() {
    Form1 form;
    for (const QSize size : {QSize(1500, 1000), QSize(800, 600), QSize(1500, 1000)}) {
      ShowAt(form, size);
      if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();  // the plain field has none
      }
      for (const char* name : {"Text1", "Text31", "Text54", "Text65"}) {
        auto* field = form.findChild<QLineEdit*>(name);
        QLineEdit plain(field->text());
        plain.setStyle(QApplication::style());
        plain.setFont(field->font());
        plain.setReadOnly(field->isReadOnly());
        plain.resize(field->size());
        plain.setCursorPosition(field->cursorPosition());
        const QColor under = form.palette().color(QPalette::Window);
        const QImage shown = Rendered(*field, under), expected = Rendered(plain, under);
        QCOMPARE(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
          for (int x = 0; x < shown.width(); ++x) {
            const Rgb a = At(shown, x, y), b = At(expected, x, y);
            // Blended onto the field instead of drawn on it, an edge pixel may round otherwise.
            differing +=
                std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2 ? 1
                                                                                              : 0;
          }
        }
        QVERIFY2(differing == 0, qPrintable(QString("%1: %2 pixels").arg(name).arg(differing)));
      }
    }
  }

  // At zoom 1 the window draws exactly what the headless window draws.
  void AtZoomOneThePicturesAreTheHeadlessOnes() {
    Form1 form;
    form.SetZoom(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Zoom(), 1.0);
    if (Picture(form, "Picture1").devicePixelRatioF() != 1) {
      QSKIP("the headless pictures have a pixel for each pixel of the form");
    }
    // Every control at its own place in pixels, as the form is laid out at its creation.
    for (const Placed& p : PlacedControls(form)) {
      QCOMPARE(p.widget->geometry(), TwipsRect(p.box.left, p.box.top, p.box.width, p.box.height,
                                               form.logicalDpiX(), form.logicalDpiY()));
    }
    BoxWatcher watcher;
    SameRun run(form);
    QCOMPARE(run.w.picture1.Width(), kPicture1Width);
    QCOMPARE(run.w.picture2.Height(), kPicture2Height);
    run.Start();
    run.Steps(300);
    QVERIFY(Drawn(run.w.picture1) > 1000 && Drawn(run.w.picture2) > 1000);
    QCOMPARE(FirstDifference(Picture(form, "Picture1").Raster(), run.w.picture1), QString());
    QCOMPARE(FirstDifference(Picture(form, "Picture2").Raster(), run.w.picture2), QString());
    QVERIFY(watcher.boxes.empty() && run.w.messages.empty());
  }

  // At zoom 2 the pictures have twice the pixels and are drawn at that resolution: a line is
  // two pixels wide where the line of zoom 1 lies scaled by 2, and a circle a ring two pixels
  // wide about the doubled radius, not the circle of zoom 1 with its pixels doubled.
  void AtZoomTwoThePicturesAreDrawnAtTheZoom() {
    Form1 form;
    form.SetZoom(2);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PictureBox& picture = Picture(form, "Picture1");
    const double ratio = picture.devicePixelRatioF();
    QCOMPARE(picture.size(), QSize(2 * kPicture1Width, 2 * kPicture1Height));
    picture.Clear();
    const RasterSurface& raster = picture.Raster();
    QCOMPARE(raster.Width(), qRound(2 * kPicture1Width * ratio));
    QCOMPARE(raster.Pen(), qRound(2 * ratio));
    if (ratio != 1) {
      return;  // the hand-worked pixels below are at a ratio of 1
    }
    const Rgb ink{200, 0, 0};
    picture.Scale(0, 0, kPicture1Width, kPicture1Height);  // a user unit is a pixel at zoom 1
    // Zoom 1 puts the line on row 20, columns 10 to 50: here rows 40 and 41, columns 20 to 101.
    picture.Line(10, 20, 50, 20, ink);
    // Radius 30 about (150, 150): at zoom 2 every pixel between 59 and 61 from (300, 300).
    picture.Circle(150, 150, 30, ink);
    for (int y = 0; y < raster.Height(); ++y) {
      for (int x = 0; x < raster.Width(); ++x) {
        const bool onLine = y >= 40 && y <= 41 && x >= 20 && x <= 101;
        const double d2 = (x - 300.0) * (x - 300) + (y - 300.0) * (y - 300);
        const bool onRing = d2 >= 59 * 59 && d2 < 61 * 61;
        QVERIFY2((raster.Pixel(x, y) == ink) == (onLine || onRing),
                 qPrintable(QString("(%1, %2)").arg(x).arg(y)));
      }
    }
    // So the screen has two pixels across the ring where the doubled circle would have four at
    // its diagonals: along the row through the centre, only columns 359 and 360 on the right.
    const QImage shown = Shown(picture);
    QCOMPARE(At(shown, 358, 300), raster.Background());
    QCOMPARE(At(shown, 359, 300), ink);
    QCOMPARE(At(shown, 360, 300), ink);
    QCOMPARE(At(shown, 361, 300), raster.Background());
  }

  // A run at zoom 2 draws what the headless window draws on pictures of twice the size at zoom 2.
  void AtZoomTwoARunIsTheHeadlessRunAtZoomTwo() {
    Form1 form;
    form.SetZoom(2);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Click(form, "Command5");  // the pictures take the zoom
    BoxWatcher watcher;
    SameRun run(form);
    QCOMPARE(run.w.picture2.Width(),
             qRound(2 * kPicture2Width * Picture(form, "Picture2").devicePixelRatioF()));
    run.Start();
    run.Steps(300);
    QCOMPARE(FirstDifference(Picture(form, "Picture1").Raster(), run.w.picture1), QString());
    QCOMPARE(FirstDifference(Picture(form, "Picture2").Raster(), run.w.picture2), QString());
  }

  // A resize keeps what the pictures hold, shown scaled to the new size; Clear and Start then
  // draw sharp at the new zoom.
  void AResizeShowsThePicturesScaledUntilClearOrStart() {
    Form1 form;
    form.SetZoom(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    BoxWatcher watcher;
    SameRun atOne(form);
    atOne.Start();
    atOne.Steps(200);
    PictureBox& picture = Picture(form, "Picture1");
    const RasterSurface held = picture.Raster();

    form.SetZoom(2);
    QCOMPARE(picture.size(), QSize(2 * kPicture1Width, 2 * kPicture1Height));
    QCOMPARE(FirstDifference(picture.Raster(), held), QString());
    // Where the raster is flat, the screen shows its colour in the 2 × 2 pixels (device pixels
    // at the screen's ratio) that the raster's pixel has become.
    const QImage shown = Shown(picture);
    const double scale = shown.width() / static_cast<double>(held.Width());
    QCOMPARE(shown.height() / static_cast<double>(held.Height()), scale);
    const Flat flat = ShownWhereFlat(held, QRect(1, 1, held.Width() - 2, held.Height() - 2), shown,
                                     {0, 0}, scale);
    QCOMPARE(flat.wrong, QString());
    QVERIFY(flat.pixels > held.Width() * held.Height() / 2);
    // A step goes on drawing on the raster as it is, at zoom 1, as the headless window does.
    atOne.Steps(1);
    QCOMPARE(FirstDifference(picture.Raster(), atOne.w.picture1), QString());

    // Clear: blank at zoom 2 with both grids drawn at zoom 2.
    Click(form, "Command5");
    const double ratio = picture.devicePixelRatioF();
    const auto fresh = [&](const char* name) {
      const PictureBox& p = Picture(form, name);
      return RasterSurface(qRound(ratio * p.width()), qRound(ratio * p.height()),
                           p.Raster().Background(), 2 * ratio);
    };
    RasterSurface grid1 = fresh("Picture1"), grid2 = fresh("Picture2");
    Experiment scratch;
    DrawFieldGrid(scratch, grid1);
    DrawGraphGrid(grid2);
    QCOMPARE(FirstDifference(picture.Raster(), grid1), QString());
    QCOMPARE(FirstDifference(Picture(form, "Picture2").Raster(), grid2), QString());
  }

  void StartAfterAResizeDrawsAtTheNewZoomOverWhatWasHeld() {
    Form1 form;
    form.SetZoom(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    BoxWatcher watcher;
    SameRun run(form);
    run.Start();
    run.Steps(200);
    const double ratio = Picture(form, "Picture1").devicePixelRatioF();
    form.SetZoom(2);
    // The same run goes on, on blank headless pictures of the zoom the window now asks for.
    run.FreshPictures();
    QCOMPARE(run.w.picture1.Width(), qRound(2 * kPicture1Width * ratio));
    run.Start();
    run.Steps(50);
    // Every pixel the fresh run draws at zoom 2 is the window's; the rest is what was held.
    for (const char* name : {"Picture1", "Picture2"}) {
      const RasterSurface& shown = Picture(form, name).Raster();
      const RasterSurface& fresh =
          std::string(name) == "Picture1" ? run.w.picture1 : run.w.picture2;
      QCOMPARE(shown.Width(), fresh.Width());
      QCOMPARE(shown.Zoom(), fresh.Zoom());
      int drawn = 0;
      for (int y = 0; y < fresh.Height(); ++y) {
        for (int x = 0; x < fresh.Width(); ++x) {
          if (fresh.Pixel(x, y) != fresh.Background()) {
            ++drawn;
            QVERIFY2(shown.Pixel(x, y) == fresh.Pixel(x, y),
                     qPrintable(QString("%1 (%2, %3)").arg(name).arg(x).arg(y)));
          }
        }
      }
      QVERIFY(drawn > 1000);
    }
  }

  // At a device pixel ratio above 1 (QT_SCALE_FACTOR=2), the raster has the widget's device
  // pixels and the screen shows them one to one: sharp, and not zoomed a second time.
  void AtADevicePixelRatioTheRasterIsInDevicePixels() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PictureBox& picture = Picture(form, "Picture2");
    const double ratio = picture.devicePixelRatioF();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
      QCOMPARE(ratio, 2.0);
    }
    Click(form, "Command5");
    const RasterSurface& raster = picture.Raster();
    QCOMPARE(raster.Width(), qRound(picture.width() * ratio));
    QCOMPARE(raster.Height(), qRound(picture.height() * ratio));
    QCOMPARE(raster.Zoom(), form.Zoom() * ratio);
    QCOMPARE(raster.Pen(), std::max(1, qRound(form.Zoom() * ratio)));
    BoxWatcher watcher;
    Click(form, "Command1");
    QTRY_VERIFY(form.Record().T >= 0.02);
    Click(form, "Command2");
    QCoreApplication::processEvents();
    const QImage shown = Shown(picture);
    QCOMPARE(shown.size(), QSize(raster.Width(), raster.Height()));
    for (int y = 0; y < raster.Height(); ++y) {
      for (int x = 0; x < raster.Width(); ++x) {
        QVERIFY2(At(shown, x, y) == raster.Pixel(x, y),
                 qPrintable(QString("(%1, %2)").arg(x).arg(y)));
      }
    }
  }

  // The graph at zoom 8 has as many pixels as a raster may hold: 3400 × 1928, drawn at zoom 8.
  // At a device pixel ratio of 2 it would take four times those, so its raster stays at them,
  // drawn at zoom 8, and the screen shows each of its pixels as 2 × 2.
  void AtTheLargestZoomTheRasterIsBounded() {
    Form1 form;
    form.SetZoom(8);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PictureBox& picture = Picture(form, "Picture2");
    if (form.logicalDpiX() != 96 || form.logicalDpiY() != 96) {
      QSKIP("the sizes are worked out at 96 dpi");
    }
    QCOMPARE(picture.size(), QSize(3400, 1928));
    Click(form, "Command5");
    const RasterSurface& raster = picture.Raster();
    QCOMPARE(raster.Width(), 3400);
    QCOMPARE(raster.Height(), 1928);
    QCOMPARE(raster.Zoom(), 8.0);
    RasterSurface grid(3400, 1928, raster.Background(), 8);
    DrawGraphGrid(grid);
    QCOMPARE(FirstDifference(raster, grid), QString());
    // The trajectory of 2344 × 2344 pixels at zoom 8 becomes 2560 × 2560 at a ratio of 2: the
    // most of 4688 × 4688 that keep within the bound.
    const double ratio = picture.devicePixelRatioF();
    QCOMPARE(Picture(form, "Picture1").Raster().Width(), ratio == 2 ? 2560 : 2344);
    // Each pixel of the raster is a pixel of the widget, however many device pixels that has:
    // where the raster is flat, they show its colour.
    const QRect part(1000, 500, 100, 100);
    const QImage shown = picture.grab(part).toImage().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(shown.size(), part.size() * ratio);
    const Flat flat = ShownWhereFlat(raster, part, shown, part.topLeft(), ratio);
    QCOMPARE(flat.wrong, QString());
    QVERIFY(flat.pixels > part.width() * part.height() / 2);
  }

  // A message's text grows with the form, as the panel's does, and never shrinks below the
  // form's own 9 pixels (at 96 dpi): 135 twips at zoom 2 are 18 pixels.
  void AMessageReadsAtTheFormsZoom_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("textZoom");
    QTest::newRow("0.75") << 0.75 << 1.0;
    QTest::newRow("1") << 1.0 << 1.0;
    QTest::newRow("2") << 2.0 << 2.0;
  }

  void AMessageReadsAtTheFormsZoom() {
    QFETCH(double, zoom);
    QFETCH(double, textZoom);
    Form1 form;
    form.SetZoom(zoom);
    BoxWatcher watcher;
    form.Message("Введите правильно данные");
    QCOMPARE(watcher.boxes.size(), size_t{1});
    const int ownPixels = TwipsToPixels(135, form.logicalDpiY());
    QCOMPARE(watcher.boxes[0].font.pixelSize(), ZoomedDown(ownPixels, textZoom));
    if (zoom >= 1) {
      QCOMPARE(watcher.boxes[0].font.pixelSize(), Panel(form).font().pixelSize());
    }
  }

  // Every scale factor starts the program, which runs on after Start (pressed by --autostart):
  // the pictures of 7.5 at zoom 8 or of 1000 would hold billions of pixels, and a factor that
  // Qt cannot draw at (not finite, not positive, or leaving the window no device pixel) is set
  // aside with one line on the error output. All run at once, for their start-ups to overlap.
  void EveryScaleFactorStartsTheProgram() {
    struct Case {
      QString factor;
      QStringList arguments;
      bool setAside;
    };
    const std::vector<Case> cases = {
        {"nan", {}, true},   {"inf", {}, true},    {"-inf", {}, true},
        {"0", {}, true},     {"-2", {}, true},     {"1e-9", {}, true},
        {"1000", {}, false}, {"1e300", {}, false}, {"7.5", {"--zoom", "8"}, false},
        {"0.1", {}, false},
    };
    QTemporaryDir runtime;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Case& c : cases) {
      auto& zunk2 = runs.emplace_back(std::make_unique<QProcess>());
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("QT_QPA_PLATFORM", "offscreen");
      environment.insert("XDG_RUNTIME_DIR", runtime.path());
      environment.insert("QT_SCALE_FACTOR", c.factor);
      zunk2->setProcessEnvironment(environment);
      zunk2->start(ZUNK_APP_PATH, QStringList{"--autostart"} + c.arguments);
      QVERIFY(zunk2->waitForStarted());
    }
    QTest::qWait(5000);
    for (size_t k = 0; k < cases.size(); ++k) {
      QProcess& zunk2 = *runs[k];
      const bool running = zunk2.state() == QProcess::Running;
      if (running) {
        zunk2.kill();
        QVERIFY(zunk2.waitForFinished(10000));
      }
      const QString err = QString::fromUtf8(zunk2.readAllStandardError());
      QVERIFY2(running, qPrintable(cases[k].factor + ": " + err.left(2000)));
      const QString note = "zunk2: QT_SCALE_FACTOR=" + cases[k].factor + " не взят";
      QVERIFY2(err.startsWith(note) == cases[k].setAside, qPrintable(cases[k].factor + ": " + err));
      QCOMPARE(err.count("zunk2:"), cases[k].setAside ? 1 : 0);
    }
  }

  void TheZoomOptionTakesANumberInItsRange_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("above") << QStringList{"--zoom", "8.5"} << "«8.5»";
    QTest::newRow("below") << QStringList{"--zoom", "0.25"} << "«0.25»";
    QTest::newRow("zero") << QStringList{"--zoom=0"} << "«0»";
    QTest::newRow("not a number") << QStringList{"--zoom", "big"} << "«big»";
    QTest::newRow("not finite") << QStringList{"--zoom", "nan"} << "«nan»";
    QTest::newRow("no value") << QStringList{"--zoom"} << "--zoom";
    QTest::newRow("lowest") << QStringList{"--zoom", "0.5"} << QString();
    QTest::newRow("one") << QStringList{"--zoom", "1"} << QString();
    QTest::newRow("highest") << QStringList{"--zoom", "8"} << QString();
  }

  // Misuse is one line on the error output and exit status 2; a zoom in the range opens the
  // window, which stays until it is closed.
  void TheZoomOptionTakesANumberInItsRange() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir runtime;
    QProcess zunk2;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    zunk2.setProcessEnvironment(environment);
    zunk2.start(ZUNK_APP_PATH, arguments);
    QVERIFY(zunk2.waitForStarted());
    if (error.isEmpty()) {
      QVERIFY(!zunk2.waitForFinished(1500));
      zunk2.terminate();
      QVERIFY(zunk2.waitForFinished(10000));
      QVERIFY(!zunk2.readAllStandardError().contains("zunk2:"));
      return;
    }
    QVERIFY(zunk2.waitForFinished(30000));
    QCOMPARE(zunk2.exitStatus(), QProcess::NormalExit);
    QCOMPARE(zunk2.exitCode(), 2);
    const QString err = QString::fromUtf8(zunk2.readAllStandardError());
    QCOMPARE(err.count('\n'), 1);
    QVERIFY2(err.startsWith("zunk2: ") && err.contains(error), qPrintable(err));
    QCOMPARE(zunk2.readAllStandardOutput(), QByteArray());
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::ZoomTest)
#include "zoom_test.moc"
