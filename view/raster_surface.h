// A drawing surface kept as a raster image in memory: the pictures of the headless window, and
// of the main window at any zoom.
#pragma once

#include <cstdint>
#include <vector>

#include "core/window.h"
#include "view/large_pages.h"
#include "view/picture_boxes.h"

namespace zunk {

class RasterSurface : public Surface {
 public:
  // How far outside the picture, in pixels at zoom 1, a coordinate may lie before it is rejected:
  // what a drawing may hold does not depend on the size of the window.
  static constexpr double kFarLimit = 1 << 20;

  // The most pixels a window's picture takes: as many as the larger picture has at zoom 8 in
  // device pixels, which is as large as an 8K screen shows the whole form (26 MB).
  static constexpr long long kMaxPixels = 64LL * kPicture2Width * kPicture2Height;

  // The raster that shows a picture of `width` × `height` pixels (finite, not necessarily whole):
  // that size rounded, at least a pixel each way, or where that holds more than kMaxPixels the
  // largest of the same proportions within them. `scale` is its size against the one asked for.
  struct Fitted {
    int width, height;
    double scale;
  };
  static Fitted Fit(double width, double height);

  // `zoom` is the size of the picture against its size at zoom 1: lines, circles and points are
  // drawn Pen() pixels wide, the zoom rounded to whole pixels (at least one).
  RasterSurface(int width, int height, Rgb background, double zoom = 1);

  void Clear() override;
  void Scale(float left, float top, float right, float bottom) override;
  void Line(float x1, float y1, float x2, float y2, Rgb colour) override;
  void Circle(float x, float y, float radius, Rgb colour) override;
  // Circle(x, y, radius, colour) less the pixels of Circle(nx, ny, nradius), for a circle that is
  // to be drawn over before any of them is read: an erasing that leaves out the pixels which the
  // new circle covers anyway. The same as Circle at a one-pixel pen.
  void CircleBeside(float x, float y, float radius, Rgb colour, float nx, float ny, float nradius);
  // Line(x1, y1, x2, y2, colour) less the pixels of Line(nx1, ny1, nx2, ny2), on the same terms.
  void LineBeside(float x1, float y1, float x2, float y2, Rgb colour, float nx1, float ny1,
                  float nx2, float ny2);
  void Point(float x, float y, Rgb colour) override;
  void Text(float x, float y, std::string_view text, Rgb colour,
            std::optional<Rgb> background) override;
  UserSize TextCell() const override;
  int TrailLength() const override { return trailLength_; }
  void ForgetTrail() override;
  void TrailPoint(float x, float y, Rgb colour) override;
  void RestoreTrail() override;
  RasterSurface* HeldRaster() override { return this; }

  // Blank at another size and zoom, with the same background and user coordinate system.
  void Resize(int width, int height, double zoom);

  // A rectangle of pixels, right and bottom exclusive.
  struct Box {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    friend bool operator==(const Box&, const Box&) = default;
  };
  // Square tiles of kShownTile pixels: what the screen shows anew is the tiles that hold a pixel
  // whose colour changed, since a moving ring changes a thin band of pixels all round its box.
  static constexpr int kShownTile = 16;
  // Whether a pixel changed colour since the last TakeUnshown.
  bool HasUnshown() const { return !changed_.Empty(); }
  // The tiles with a pixel that changed colour since the last call, as boxes of tiles run together
  // along each row of tiles (cut at the picture's edge), the rows from the top: few boxes, and not
  // many more pixels than changed.
  void TakeUnshown(std::vector<Box>& boxes);

  int Width() const { return width_; }
  int Height() const { return height_; }
  double Zoom() const { return zoom_; }
  int Pen() const { return pen_; }
  Rgb Background() const { return background_; }
  Rgb Pixel(int px, int py) const { return pixels_[static_cast<size_t>(py) * width_ + px]; }
  const LargePageVector<Rgb>& Pixels() const { return pixels_; }
  // The pixels of row py, to be written from another image.
  Rgb* Row(int py) { return pixels_.data() + static_cast<size_t>(py) * width_; }

  // Square tiles of kTile pixels (the last column and row of them cut at the edge), numbered row by
  // row: a timeline keeps the tiles that changed instead of whole pictures.
  static constexpr int kTile = 32;
  int TileColumns() const { return (width_ + kTile - 1) / kTile; }
  int TileRows() const { return (height_ + kTile - 1) / kTile; }
  // One flag a tile, set where a pixel changed colour since the last call; cleared by the call.
  void TakeTouched(std::vector<std::uint8_t>& touched);
  // After pixels were written through Row(): all of them are to be shown anew, and the trail is
  // plotted again at the next redraw.
  void Rewritten();

  // The pixel column and row of a user coordinate (unrounded).
  double PixelX(double x) const { return (x - left_) * width_ / (right_ - left_); }
  double PixelY(double y) const { return (y - top_) * height_ / (bottom_ - top_); }

 private:
  void SetZoom(double zoom);
  // Gives pixel (px, py), which lies on the picture, its colour; a pixel of the trail is noted
  // as drawn over.
  void Set(long long px, long long py, Rgb colour);
  // The same without the note.
  void Put(long long px, long long py, Rgb colour);
  // The pixel of a one-pixel point: the quick way, which may decline, and the exact one, which
  // rejects what cannot be drawn; false for a point off the picture.
  bool QuickPixel(float x, float y, long long& px, long long& py) const;
  bool ExactPixel(float x, float y, long long& px, long long& py) const;
  // The square that a wide pen puts about a point, clipped to one pixel beyond the picture.
  // Rejects what Point rejects.
  Box Spot(float x, float y) const;
  void Plot(long long px, long long py, Rgb colour);
  // The pixels of the rectangle, as far as it lies on the picture.
  void Fill(long long left, long long top, long long columns, long long rows, Rgb colour);
  // Set on pixels x0..x1 − 1 of row py, all on the picture.
  void Span(int py, int x0, int x1, Rgb colour);
  void Ring(long long cx, long long cy, long long r, Rgb colour);
  // Asks for the pixels of row py of the ring about (cx, cy) of radius r, to be drawn soon.
  static constexpr long long kPrefetchRows = 8;
  void PrefetchRing(long long cx, long long cy, long long r, long long py) const;
  // The rectangles of pixels that the line between pixels (ax, ay) and (bx, by) lays, as
  // lay(left, top, columns, rows), not all on the picture: those of the steps whose rows (or
  // columns, for a line nearer the horizontal) lie on it.
  template <class Lay>
  void LineRectangles(long long ax, long long ay, long long bx, long long by, Lay lay) const;
  // The centre and radius of a circle in pixels, and whether any of it lies on the picture; false
  // where Circle rejects the circle.
  struct Round {
    long long cx, cy, r;
    bool shown;
  };
  bool Place(float x, float y, float radius, Round& round) const;
  // The columns cx − out..cx − in and cx + in..cx + out that a ring of radius r puts in the row dy
  // from its centre (one run where in is 0, none where out is negative).
  struct RingRow {
    long long out, in;
  };
  RingRow RowOfRing(long long r, long long dy) const;
  RingRow ComputeRowOfRing(long long r, long long dy) const;
  // The rows of the rings of the last radii drawn, by |dy|: each ball keeps its radius through a
  // run, and a row takes two square roots.
  struct RingRows {
    long long r = -1;
    std::vector<RingRow> rows;
  };
  static constexpr long long kMostTabulatedReach = 4096;
  mutable RingRows ringRows_[2];
  mutable int nextRingRows_ = 0;
  // A point of a wide pen: a square dot the pen's width about it. Out of line, to keep the quick
  // way of a one-pixel point small.
  [[gnu::noinline]] void Dot(float x, float y, Rgb colour);
  double CheckedPixelX(float x) const;
  double CheckedPixelY(float y) const;

  int width_, height_;
  Rgb background_;
  LargePageVector<Rgb> pixels_;
  // The smallest box that holds every pixel whose colour changed since the last TakeUnshown, and
  // a flag a tile of the screen within it.
  Box changed_;
  std::vector<std::uint8_t> unshown_;
  int ShownColumns() const { return (width_ + kShownTile - 1) / kShownTile; }
  int ShownRows() const { return (height_ + kShownTile - 1) / kShownTile; }
  // Everything is to be shown anew.
  void AllChanged();
  std::vector<std::uint8_t> touched_;  // one flag a tile
  // For LineBeside: the columns first..last of a row that the new line puts there, where the row
  // carries the stamp of the call.
  struct LineRun {
    long long first = 0, last = -1;
    std::uint32_t stamp = 0;
  };
  std::vector<LineRun> lineRuns_;
  std::uint32_t lineStamp_ = 0;
  // While trailLength_ ≥ 0: the trail's colour of each pixel (the last trail point plotted there),
  // read only where it is given back; a bit a pixel that is on the trail; and a bit a pixel on the
  // trail that was not drawn over since the last RestoreTrail, which is all that a drawing reads,
  // so that it costs a drawing next to nothing where no trail lies, with the count of them in each
  // row, so that most rows are passed over without a look at their bits; the pixels drawn over,
  // each once.
  LargePageVector<Rgb> trailColour_;
  std::vector<std::uint64_t> onTrail_, armed_;
  std::vector<std::uint32_t> armedInRow_;
  std::vector<std::uint32_t> drawnOver_;
  // Notes the armed pixels with indices from..to − 1, all in row py, as drawn over.
  void DrawnOver(long long py, std::size_t from, std::size_t to);
  int trailLength_ = -1;
  double zoom_ = 1;
  int pen_ = 1;
  double farLimit_ = kFarLimit;  // in pixels of this raster
  // The user coordinate system; until it is set, user units are pixels.
  double left_ = 0, top_ = 0, right_, bottom_;
  // 1 / (right_ − left_) and 1 / (bottom_ − top_), for the quick way of Point.
  double inverseSpanX_, inverseSpanY_;
};

}  // namespace zunk
