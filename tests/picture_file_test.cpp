// The pictures as PNG: decoded again, every pixel is the picture's; a file that cannot be written
// says where and why.
#include "run/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/files.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/start.h"
#include "view/headless_window.h"

namespace zunk {
namespace {

namespace fs = std::filesystem;

// Compares the decoded image with the picture pixel by pixel; the first difference is told.
testing::AssertionResult SamePixels(const QImage& image, const RasterSurface& picture) {
  if (image.isNull()) {
    return testing::AssertionFailure() << "the PNG does not decode";
  }
  // The sizes are settled first because the loops below use the picture's coordinates to index the
  // image as well.
  if (image.width() != picture.Width() || image.height() != picture.Height()) {
    return testing::AssertionFailure() << image.width() << " x " << image.height() << " against "
                                       << picture.Width() << " x " << picture.Height();
  }
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // The PNG must be opaque as well as equal in colour: an alpha other than 255 counts as a
      // difference.
      const QRgb got = image.pixel(x, y);
      const Rgb want = picture.Pixel(x, y);
      if (qRed(got) != want.r || qGreen(got) != want.g || qBlue(got) != want.b ||
          qAlpha(got) != 255) {
        return testing::AssertionFailure() << "pixel " << x << "," << y;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Naming the format keeps Qt from accepting some other image type. Data that does not decode gives
// a null image, which SamePixels reports.
QImage Decoded(const std::string& png) {
  return QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
}

class PictureFileTest : public ::testing::Test {
 protected:
  PictureFileTest()
      : folder_(fs::temp_directory_path() / ("zunk_png_" + std::to_string(getpid()))) {
    // The process id in the folder name keeps test processes running at the same time apart.
    fs::create_directories(folder_);
    // The default experiment through the impact: balls, trails, arrows and every curve drawn.
    LoadForm(e_, w_);
    StartExperiment(e_, w_);
    // At most 800 steps, fewer if the run switches its timer off; the test of the pictures asserts
    // that it is still on. The record path is /dev/null, which discards whatever is written there.
    for (int k = 0; k < 800 && w_.timerEnabled; ++k) {
      DoStep(e_, w_, "/dev/null");
    }
  }
  ~PictureFileTest() override { fs::remove_all(folder_); }

  fs::path folder_;
  Experiment e_;
  HeadlessWindow w_;
};

TEST_F(PictureFileTest, ThePngsHoldThePicturesAtTheirOwnSizePixelForPixel) {
  ASSERT_TRUE(w_.timerEnabled) << "the run stopped";
  const struct {
    const char* name;
    const RasterSurface& picture;
    int width, height;
  } pictures[] = {{"trajectory", w_.picture1, 293, 293}, {"graph", w_.picture2, 425, 241}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const QImage image = Decoded(PngImage(p.picture));
    EXPECT_EQ(image.width(), p.width);
    EXPECT_EQ(image.height(), p.height);
    EXPECT_TRUE(SamePixels(image, p.picture));
    // More than the background: the pictures hold what the run drew.
    int drawn = 0;
    for (int y = 0; y < p.picture.Height(); ++y) {
      for (int x = 0; x < p.picture.Width(); ++x) {
        // The comparison adds 1 for each pixel that differs from the background and 0 otherwise.
        drawn += p.picture.Pixel(x, y) != p.picture.Background();
      }
    }
    EXPECT_GT(drawn, 100);

    const fs::path file = folder_ / (std::string(p.name) + ".png");
    // The file is decoded separately from the image in memory, so the writing is checked as well
    // as the encoding.
    WritePng(file.string(), p.picture);
    QImage fromFile;
    ASSERT_TRUE(fromFile.load(QString::fromStdString(file.string()), "PNG"));
    EXPECT_TRUE(SamePixels(fromFile, p.picture));
  }
}

TEST_F(PictureFileTest, AFileThatCannotBeWrittenNamesItsPathAndReason) {
  const fs::path fifo = folder_ / "fifo.png";
  // Opening a FIFO for writing normally waits for a reader, so WritePng must refuse it without
  // blocking.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path missing = folder_ / "no such folder" / "a.png";
  // Here the FIFO stands where a folder should be, which has a reason of its own, distinct from
  // that of a missing folder.
  const fs::path underAFile = folder_ / "fifo.png" / "a.png";
  struct Case {
    fs::path path;
    std::string reason;
  };
  std::vector<Case> cases = {{fifo, "это не обычный файл"},
                             {missing, "нет такого файла или папки"},
                             {underAFile, "часть пути - не папка"}};
  const fs::path readOnly = folder_ / "read-only.png";
  std::ofstream(readOnly) << "kept";
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  if (geteuid() != 0) {  // permissions do not bind root
    cases.push_back({readOnly, "нет доступа"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      WritePng(c.path.string(), w_.picture1);
      ADD_FAILURE() << "written";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), c.path.string() + ": " + c.reason);
    }
  }
  // The contents must be untouched whether or not the read-only case ran: for root no write to
  // this file was attempted.
  std::ifstream in(readOnly);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// A picture given a symbolic link goes to the file at its end, also one still missing; the link
// stays.
TEST_F(PictureFileTest, APictureGoesThroughALinkToItsTarget) {
  fs::create_symlink("drawn.png", folder_ / "dangling.png");
  WritePng((folder_ / "dangling.png").string(), w_.picture1);
  EXPECT_TRUE(fs::is_symlink(folder_ / "dangling.png"));
  QImage fromFile;
  ASSERT_TRUE(fromFile.load(QString::fromStdString((folder_ / "drawn.png").string()), "PNG"));
  EXPECT_TRUE(SamePixels(fromFile, w_.picture1));
}

}  // namespace
}  // namespace zunk
