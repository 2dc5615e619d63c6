// How a picture reaches the screen: the raster's pixels, copied straight into the window's store or
// drawn into any other image, land where the widget lies, unchanged, and nowhere else.
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <utility>
#include <vector>

#include "app_test_support.h"

namespace zunk {

namespace {

Rgb At(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
          static_cast<std::uint8_t>(qBlue(c))};
}

// The first pixel of `picture`'s raster that `image` does not show at `origin`, or none.
QString Mismatch(const QImage& image, QPoint origin, const PictureBox& picture) {
  const RasterSurface& raster = picture.Raster();
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      if (At(image, origin.x() + x, origin.y() + y) != raster.Pixel(x, y)) {
        return QString("%1 (%2, %3)").arg(picture.objectName()).arg(x).arg(y);
      }
    }
  }
  return {};
}

// A run of the default experiment stopped after some redraws, so that both pictures hold more than
// their grids, shown on the screen.
void RunAWhile(Form1& form) {
  BoxWatcher watcher;
  Click(form, "Command1");
  QTRY_VERIFY(form.Record().T >= 0.05);
  Click(form, "Command2");
  // The next refresh shows what the last steps drew.
  QTest::qWait(100);
}

}  // namespace

class PicturePaintTest : public QObject {
  Q_OBJECT

 private slots:
  // The window's store after a run: the refreshes copied only the tiles that changed, and every
  // pixel of both pictures on the screen is the raster's.
  void TheScreenShowsTheRaster() {
    if (qgetenv("QT_SCALE_FACTOR").toDouble() > 1) {
      QSKIP("the screen is compared pixel for pixel at one device pixel to a pixel");
    }
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RunAWhile(form);
    const QImage screen = form.windowHandle()->screen()->grabWindow(form.winId()).toImage();
    for (const char* name : {"Picture1", "Picture2"}) {
      PictureBox& picture = Picture(form, name);
      QCOMPARE(picture.Raster().Width(), picture.width());
      const QString wrong = Mismatch(screen, picture.mapTo(&form, QPoint(0, 0)), picture);
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
  }

  // Drawn into an image of any format, within a region whose top left goes to an offset: the
  // raster's pixels where the region lies, the image's own everywhere else. An image that shares
  // its pixels with another is written without changing the other.
  void AnImageShowsTheRasterWhereverItIsDrawn() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    RunAWhile(form);
    PictureBox& picture = Picture(form, "Picture1");
    const double ratio = picture.devicePixelRatioF();
    const QRegion region = QRegion(10, 5, 60, 40) + QRegion(100, 80, 33, 21) +
                           QRegion(picture.width() - 20, picture.height() - 8, 50, 50);
    // Where the widget's top left goes.
    const QPoint offset = QPoint(17, 9) - region.boundingRect().topLeft();
    const QColor mark(255, 0, 255);
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGB888, QImage::Format_RGBX8888}) {
      for (const bool shared : {false, true}) {
        QImage image((picture.size() + QSize(40, 30)) * ratio, format);
        image.setDevicePixelRatio(ratio);
        image.fill(mark);
        const QImage other = image;
        if (!shared) {
          image.detach();
        }
        picture.render(&image, offset + region.boundingRect().topLeft(), region,
                       QWidget::RenderFlags());
        const QString what = QString("format %1%2").arg(format).arg(shared ? ", shared" : "");
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const QPoint widget(static_cast<int>(std::floor(x / ratio)) - offset.x(),
                                static_cast<int>(std::floor(y / ratio)) - offset.y());
            const bool inside = region.contains(widget) && picture.rect().contains(widget);
            const Rgb expected = inside ? picture.Raster().Pixel(x - qRound(offset.x() * ratio),
                                                                 y - qRound(offset.y() * ratio))
                                        : Rgb(255, 0, 255);
            QVERIFY2(At(image, x, y) == expected,
                     qPrintable(QString("%1 (%2, %3)").arg(what).arg(x).arg(y)));
            if (shared) {
              QVERIFY2(other.pixelColor(x, y) == mark, qPrintable(what));
            }
          }
        }
      }
    }
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::PicturePaintTest)
#include "picture_paint_test.moc"
