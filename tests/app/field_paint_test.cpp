// The form's text fields paint every pixel of their own, so that a readout's repaint paints nothing
// beneath it: outside its rounded outline a field shows the window's colour, as the window would.
#include <QLineEdit>

#include "app_test_support.h"

namespace zunk {

class FieldPaintTest : public QObject {
  Q_OBJECT

 private slots:
  void AFieldPaintsItsCornersInTheWindowsColour() {
    for (const double zoom : {1.0, 3.7}) {
      Form1 form;
      form.SetZoom(zoom);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      const QColor window = form.palette().color(QPalette::Window);
      const QColor mark(255, 0, 255);
      for (const int n : {1, 31, 65}) {
        auto* field = form.findChild<QLineEdit*>(QString("Text%1").arg(n));
        QVERIFY(field->testAttribute(Qt::WA_OpaquePaintEvent));
        const double ratio = field->devicePixelRatioF();
        QImage image(field->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(mark);
        // Drawn alone, without the window's background.
        field->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QString where = QString("Text%1 at zoom %2").arg(n).arg(zoom);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
              QPoint(image.width() - 1, image.height() - 1)}) {
          QVERIFY2(image.pixelColor(corner) == window, qPrintable(where));
        }
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(image.pixelColor(x, y) != mark, qPrintable(where));
          }
        }
      }
    }
  }
};

}  // namespace zunk

QTEST_MAIN(zunk::FieldPaintTest)
#include "field_paint_test.moc"
