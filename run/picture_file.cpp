/*
 * Copies the picture into a QImage, encodes it as PNG in memory, and only then hands the bytes to
 * the file writer.
 */
#include "run/picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "files/files.h"

namespace zunk {

std::string PngImage(const RasterSurface& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
  for (int y = 0; y < picture.Height(); ++y) {
    // Fetched for each row because QImage aligns its lines to 4 bytes: 5 pixels fill 15 bytes of a
    // 16-byte line.
    uchar* line = image.scanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb p = picture.Pixel(x, y);
      line[3 * x] = p.r;
      line[3 * x + 1] = p.g;
      line[3 * x + 2] = p.b;
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    throw Failure("the PNG encoder of Qt failed");
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void WritePng(const std::string& path, const RasterSurface& picture) {
  WriteWhole(path, PngImage(picture));
}

}  // namespace zunk
