#include "view/raster_surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/checked.h"
#include "view/glyphs.h"

namespace zunk {

namespace {

long long RoundPixel(double p) {
  return static_cast<long long>(std::floor(p + 0.5));
}

// Out of line, so that the checks that end in it stay small enough to inline into every drawing.
[[noreturn, gnu::cold, gnu::noinline]] void RejectCoordinate() {
  throw Failure("the picture rejects a coordinate");
}

// The largest y with y·(y − 1) < m, for m ≥ 0: the row the midpoint circle chooses in the column
// where r² − x² = m (its decision tests the midpoint y − 1/2 against the circle).
long long MidpointRow(long long m) {
  if (m <= 0) {
    return 0;
  }
  long long y = static_cast<long long>(std::floor((1.0 + std::sqrt(1.0 + 4.0 * m)) / 2.0));
  while (y * (y - 1) >= m) {
    --y;
  }
  while ((y + 1) * y < m) {
    ++y;
  }
  return y;
}

// The largest x with x² ≤ m, for m ≥ 0.
long long FloorSqrt(long long m) {
  long long x = static_cast<long long>(std::sqrt(static_cast<double>(m)));
  while (x * x > m) {
    --x;
  }
  while ((x + 1) * (x + 1) <= m) {
    ++x;
  }
  return x;
}

// The character that starts at text[at], and `at` moved past it; a byte that starts no character
// of UTF-8 is one character that no glyph draws.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at++);
  const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
  if (more < 0 || at + more > text.size()) {
    return U'\uFFFD';
  }
  char32_t c = more == 0 ? lead : lead & (more == 1 ? 0x1F : 0x0F);
  for (int k = 0; k < more; ++k) {
    if ((byte(at) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    c = c << 6 | (byte(at++) & 0x3F);
  }
  return c;
}

}  // namespace

RasterSurface::RasterSurface(int width, int height, Rgb background, double zoom)
    : width_(width),
      height_(height),
      background_(background),
      pixels_(static_cast<size_t>(width) * height, background),
      touched_(static_cast<size_t>(TileColumns()) * TileRows(), 1),
      lineRuns_(static_cast<size_t>(height)),
      right_(width),
      bottom_(height),
      inverseSpanX_(1.0 / width),
      inverseSpanY_(1.0 / height) {
  SetZoom(zoom);
  AllChanged();
}

RasterSurface::Fitted RasterSurface::Fit(double width, double height) {
  const double w = std::max(1.0, std::round(width)), h = std::max(1.0, std::round(height));
  const auto most = static_cast<double>(kMaxPixels);
  if (w * h <= most) {
    return {static_cast<int>(w), static_cast<int>(h), 1};
  }
  // Each side apart under the root where their product overflows; rounded down, so that the
  // product stays within the bound, also where a side as thin as a pixel keeps the other from its
  // proportion.
  const double area = w * h;
  const double scale =
      std::isfinite(area) ? std::sqrt(most / area) : std::sqrt(most) / std::sqrt(w) / std::sqrt(h);
  double along = std::clamp(std::floor(w * scale), 1.0, most);
  double across = std::clamp(std::floor(h * scale), 1.0, most);
  along = std::min(along, std::floor(most / across));
  across = std::min(across, std::floor(most / along));
  return {static_cast<int>(along), static_cast<int>(across), scale};
}

void RasterSurface::SetZoom(double zoom) {
  zoom_ = zoom;
  pen_ = static_cast<int>(std::max(1LL, RoundPixel(zoom)));
  for (RingRows& table : ringRows_) {
    table.r = -1;  // its rows are of another pen
  }
  farLimit_ = kFarLimit * zoom;
}

void RasterSurface::Resize(int width, int height, double zoom) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, background_);
  touched_.assign(static_cast<size_t>(TileColumns()) * TileRows(), 1);
  lineRuns_.assign(static_cast<size_t>(height), LineRun{});
  AllChanged();
  trailLength_ = -1;
  SetZoom(zoom);
}

void RasterSurface::AllChanged() {
  changed_ = {0, 0, width_, height_};
  unshown_.assign(static_cast<size_t>(ShownColumns()) * ShownRows(), 1);
}

void RasterSurface::TakeTouched(std::vector<std::uint8_t>& touched) {
  touched.assign(touched_.begin(), touched_.end());
  std::fill(touched_.begin(), touched_.end(), 0);
}

void RasterSurface::Rewritten() {
  AllChanged();
  trailLength_ = -1;
}

void RasterSurface::TakeUnshown(std::vector<Box>& boxes) {
  boxes.clear();
  if (changed_.Empty()) {
    return;
  }
  const int columns = ShownColumns();
  const int left = changed_.left / kShownTile, right = (changed_.right - 1) / kShownTile;
  for (int ty = changed_.top / kShownTile; ty <= (changed_.bottom - 1) / kShownTile; ++ty) {
    std::uint8_t* const row = unshown_.data() + static_cast<size_t>(ty) * columns;
    for (int tx = left; tx <= right; ++tx) {
      if (row[tx] == 0) {
        continue;
      }
      int end = tx;
      while (end <= right && row[end] != 0) {
        row[end++] = 0;
      }
      boxes.push_back({tx * kShownTile, ty * kShownTile, std::min(end * kShownTile, width_),
                       std::min((ty + 1) * kShownTile, height_)});
      tx = end;
    }
  }
  changed_ = {width_, height_, 0, 0};
}

void RasterSurface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), background_);
  AllChanged();
  std::fill(touched_.begin(), touched_.end(), 1);
  trailLength_ = -1;
}

void RasterSurface::Scale(float left, float top, float right, float bottom) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
      !std::isfinite(bottom) || left == right || top == bottom) {
    throw Failure("the picture cannot take this coordinate system");
  }
  if (left != left_ || top != top_ || right != right_ || bottom != bottom_) {
    trailLength_ = -1;  // its points lie elsewhere now
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  inverseSpanX_ = 1 / (right_ - left_);
  inverseSpanY_ = 1 / (bottom_ - top_);
}

inline double RasterSurface::CheckedPixelX(float x) const {
  const double p = PixelX(x);
  if (!(p >= -farLimit_ && p <= width_ + farLimit_)) [[unlikely]] {
    RejectCoordinate();
  }
  return p;
}

inline double RasterSurface::CheckedPixelY(float y) const {
  const double p = PixelY(y);
  if (!(p >= -farLimit_ && p <= height_ + farLimit_)) [[unlikely]] {
    RejectCoordinate();
  }
  return p;
}

inline void RasterSurface::Put(long long px, long long py, Rgb colour) {
  Rgb& pixel = pixels_[static_cast<size_t>(py) * width_ + px];
  if (pixel != colour) {
    pixel = colour;
    const int x = static_cast<int>(px), y = static_cast<int>(py);
    changed_ = {std::min(changed_.left, x), std::min(changed_.top, y),
                std::max(changed_.right, x + 1), std::max(changed_.bottom, y + 1)};
    unshown_[static_cast<size_t>(y / kShownTile) * ShownColumns() + x / kShownTile] = 1;
    touched_[static_cast<size_t>(y / kTile) * TileColumns() + x / kTile] = 1;
  }
}

inline void RasterSurface::Set(long long px, long long py, Rgb colour) {
  Put(px, py, colour);
  if (trailLength_ > 0) {
    const size_t i = static_cast<size_t>(py) * width_ + px;
    DrawnOver(py, i, i + 1);
  }
}

inline void RasterSurface::DrawnOver(long long py, std::size_t from, std::size_t to) {
  std::uint32_t& armed = armedInRow_[static_cast<size_t>(py)];
  if (armed == 0) {
    return;
  }
  for (std::size_t w = from / 64; w <= (to - 1) / 64; ++w) {
    const std::size_t first = std::max(from, w * 64) - w * 64,
                      end = std::min(to, w * 64 + 64) - w * 64;
    const std::uint64_t range = (end == 64 ? ~0ULL : (1ULL << end) - 1) & ~((1ULL << first) - 1);
    std::uint64_t hits = armed_[w] & range;
    armed_[w] &= ~range;
    armed -= static_cast<std::uint32_t>(std::popcount(hits));
    for (; hits != 0; hits &= hits - 1) {
      drawnOver_.push_back(static_cast<std::uint32_t>(w * 64 + std::countr_zero(hits)));
    }
  }
}

inline void RasterSurface::Plot(long long px, long long py, Rgb colour) {
  if (px >= 0 && px < width_ && py >= 0 && py < height_) {
    Set(px, py, colour);
  }
}

inline void RasterSurface::Fill(long long left, long long top, long long columns, long long rows,
                                Rgb colour) {
  const long long x0 = std::max(left, 0LL), x1 = std::min(left + columns, 0LL + width_);
  const long long y0 = std::max(top, 0LL), y1 = std::min(top + rows, 0LL + height_);
  if (x0 >= x1) {
    return;
  }
  for (long long py = y0; py < y1; ++py) {
    Span(static_cast<int>(py), static_cast<int>(x0), static_cast<int>(x1), colour);
  }
}

// As Set on each pixel, with what the row has in common taken once: the pixels are bytes, which
// the compiler must assume may alias every member, so a pixel at a time reloads them all.
void RasterSurface::Span(int py, int x0, int x1, Rgb colour) {
  const size_t base = static_cast<size_t>(py) * width_;
  Rgb* const row = pixels_.data() + base;
  std::uint8_t* const tiles = touched_.data() + static_cast<size_t>(py / kTile) * TileColumns();
  std::uint8_t* const shown =
      unshown_.data() + static_cast<size_t>(py / kShownTile) * ShownColumns();
  // The first and last pixels of another colour, and between them every pixel written: a run of
  // stores without a branch a pixel, which a moving ring, half its pixels already in its colour,
  // would mispredict.
  int first = x0;
  while (first < x1 && row[first] == colour) {
    ++first;
  }
  if (first < x1) {
    int last = x1 - 1;
    while (row[last] == colour) {
      --last;
    }
    // The tiles of the first and the last, and any between that hold a pixel of another colour.
    static_assert(kTile % kShownTile == 0);
    const int firstShown = first / kShownTile, lastShown = last / kShownTile;
    for (int t = firstShown; t <= lastShown; ++t) {
      std::uint8_t& tile = tiles[t * kShownTile / kTile];
      if ((shown[t] == 0 || tile == 0) &&
          (t == firstShown || t == lastShown ||
           std::any_of(row + t * kShownTile, row + (t + 1) * kShownTile,
                       [colour](Rgb p) { return p != colour; }))) {
        shown[t] = tile = 1;
      }
    }
    // As a word, which the compiler spreads over a vector in registers, not through memory.
    const auto word = std::bit_cast<std::uint32_t>(colour);
    for (int px = first; px <= last; ++px) {
      std::memcpy(static_cast<void*>(row + px), &word, sizeof word);
    }
    changed_ = {std::min(changed_.left, first), std::min(changed_.top, py),
                std::max(changed_.right, last + 1), std::max(changed_.bottom, py + 1)};
  }
  if (trailLength_ > 0) {
    DrawnOver(py, base + x0, base + x1);
  }
}

void RasterSurface::Dot(float x, float y, Rgb colour) {
  const long long side = pen_;
  Fill(RoundPixel(CheckedPixelX(x) - (side - 1) / 2.0),
       RoundPixel(CheckedPixelY(y) - (side - 1) / 2.0), side, side, colour);
}

inline bool RasterSurface::QuickPixel(float x, float y, long long& px, long long& py) const {
  // A trail re-plots every one of its points when the picture lost it, so a point on the picture
  // has a quick way to its pixel floor(PixelX + 0.5), whose sum takes a division: multiplying by
  // the inverse span instead comes within 2^-30 pixel of that sum (three roundings of at most
  // 2^-53 relative, on a sum below the picture's size of less than 2^21 pixels). When the
  // approximate sum lies no nearer than 2^-20 to a whole number, both have the same floor. Any
  // other point, near a pixel border, off the picture or not finite, goes the exact way, where
  // only a point off the picture needs the test that may reject it. On the picture the sums are
  // non-negative, so truncation is their floor.
  constexpr double kMargin = 0x1p-20;
  const double tx = (static_cast<double>(x) - left_) * width_ * inverseSpanX_ + 0.5;
  const double ty = (static_cast<double>(y) - top_) * height_ * inverseSpanY_ + 0.5;
  if (tx >= kMargin && tx < width_ - kMargin && ty >= kMargin && ty < height_ - kMargin) {
    px = static_cast<long long>(tx);
    py = static_cast<long long>(ty);
    const double fx = tx - static_cast<double>(px), fy = ty - static_cast<double>(py);
    return fx > kMargin && fx < 1 - kMargin && fy > kMargin && fy < 1 - kMargin;
  }
  return false;
}

bool RasterSurface::ExactPixel(float x, float y, long long& px, long long& py) const {
  const double qx = PixelX(x) + 0.5;
  const double qy = PixelY(y) + 0.5;
  if (qx >= 0 && qx < width_ && qy >= 0 && qy < height_) {
    px = static_cast<long long>(qx);
    py = static_cast<long long>(qy);
    return true;
  }
  CheckedPixelX(x);
  CheckedPixelY(y);
  return false;
}

void RasterSurface::Point(float x, float y, Rgb colour) {
  if (pen_ > 1) {
    Dot(x, y, colour);
    return;
  }
  long long px, py;
  if (QuickPixel(x, y, px, py) || ExactPixel(x, y, px, py)) {
    Set(px, py, colour);
  }
}

RasterSurface::Box RasterSurface::Spot(float x, float y) const {
  const long long side = pen_;
  const auto left = RoundPixel(CheckedPixelX(x) - (side - 1) / 2.0);
  const auto top = RoundPixel(CheckedPixelY(y) - (side - 1) / 2.0);
  // Beyond the picture the box only has to stay empty once clipped.
  const auto clip = [](long long p, long long extent) { return std::clamp(p, -1LL, extent); };
  return {static_cast<int>(clip(left, width_)), static_cast<int>(clip(top, height_)),
          static_cast<int>(clip(left + side, width_)), static_cast<int>(clip(top + side, height_))};
}

void RasterSurface::ForgetTrail() {
  // No colour is read before a trail point gives it.
  trailColour_.resize(pixels_.size());
  onTrail_.assign((pixels_.size() + 63) / 64, 0);
  armed_.assign(onTrail_.size(), 0);
  armedInRow_.assign(static_cast<size_t>(height_), 0);
  drawnOver_.clear();
  trailLength_ = 0;
}

void RasterSurface::TrailPoint(float x, float y, Rgb colour) {
  const bool kept = trailLength_ >= 0;
  const auto plot = [&](long long px, long long py) {
    if (kept) {
      const size_t i = static_cast<size_t>(py) * width_ + px;
      trailColour_[i] = colour;
      // A pixel drawn over stays so until it is given back, with the new colour.
      const std::uint64_t bit = 1ULL << (i % 64);
      if ((onTrail_[i / 64] & bit) == 0) {
        onTrail_[i / 64] |= bit;
        armed_[i / 64] |= bit;
        ++armedInRow_[static_cast<size_t>(py)];
      }
    }
    Put(px, py, colour);
  };
  if (pen_ == 1) {
    long long px, py;
    if (QuickPixel(x, y, px, py) || ExactPixel(x, y, px, py)) {
      plot(px, py);
    }
  } else {
    const Box spot = Spot(x, y);
    for (int py = std::max(spot.top, 0); py < std::min(spot.bottom, height_); ++py) {
      for (int px = std::max(spot.left, 0); px < std::min(spot.right, width_); ++px) {
        plot(px, py);
      }
    }
  }
  if (kept) {
    ++trailLength_;
  }
}

void RasterSurface::RestoreTrail() {
  if (trailLength_ < 0) {
    return;
  }
  for (const std::uint32_t i : drawnOver_) {
    armed_[i / 64] |= 1ULL << (i % 64);
    ++armedInRow_[i / width_];
    Put(i % width_, i / width_, trailColour_[i]);
  }
  drawnOver_.clear();
}

void RasterSurface::Line(float x1, float y1, float x2, float y2, Rgb colour) {
  LineRectangles(RoundPixel(CheckedPixelX(x1)), RoundPixel(CheckedPixelY(y1)),
                 RoundPixel(CheckedPixelX(x2)), RoundPixel(CheckedPixelY(y2)),
                 [&](long long left, long long top, long long columns, long long rows) {
                   Fill(left, top, columns, rows, colour);
                 });
}

template <class Lay>
void RasterSurface::LineRectangles(long long ax, long long ay, long long bx, long long by,
                                   Lay lay) const {
  // Walk the major axis one pixel per step and take the minor coordinate rounded (halves away
  // from the start). Only the steps whose major coordinate lies on the picture are visited, so the
  // cost stays within the picture's size however far the ends lie.
  const bool alongX = std::llabs(bx - ax) >= std::llabs(by - ay);
  const long long major0 = alongX ? ax : ay, major1 = alongX ? bx : by;
  const long long minor0 = alongX ? ay : ax, minor1 = alongX ? by : bx;
  const long long extent = alongX ? width_ : height_;
  const long long steps = std::llabs(major1 - major0);
  const long long rise = std::llabs(minor1 - minor0);
  const long long majorSign = major1 >= major0 ? 1 : -1;
  const long long minorSign = minor1 >= minor0 ? 1 : -1;
  // Each step lays a run of pixels across the major axis, as long as keeps the line Pen() pixels
  // wide whatever its slope, and the line goes on for half a pen beyond each end, so that a wide
  // line of no length is a square dot. A pen of one pixel lays one pixel per step between the ends.
  const long long pen = pen_;
  const long long across = std::max(
      pen, RoundPixel(pen * std::hypot(static_cast<double>(steps), static_cast<double>(rise)) /
                      static_cast<double>(std::max(steps, 1LL))));
  const long long before = (pen - 1) / 2, after = pen - 1 - before;
  const long long side = (across - 1) / 2;
  // Steps t with 0 ≤ major0 + majorSign·t < extent.
  long long first = majorSign > 0 ? -major0 : major0 - (extent - 1);
  long long last = majorSign > 0 ? extent - 1 - major0 : major0;
  first = std::max(first, -before);
  last = std::min(last, steps + after);
  const auto minorAt = [&](long long t) {
    const long long along = std::clamp(t, 0LL, steps);
    const long long shift = steps == 0 ? 0 : (2 * along * rise + steps) / (2 * steps);
    return minor0 + minorSign * shift - side;
  };
  // The steps that share their minor coordinate lay one rectangle, which is filled a row at a
  // time: a line near the horizontal in long rows, not a column of pixels a step.
  for (long long t = first; t <= last;) {
    const long long minor = minorAt(t);
    long long end = t + 1;
    while (end <= last && minorAt(end) == minor) {
      ++end;
    }
    const long long low = std::min(major0 + majorSign * t, major0 + majorSign * (end - 1));
    if (alongX) {
      lay(low, minor, end - t, across);
    } else {
      lay(minor, low, across, end - t);
    }
    t = end;
  }
}

void RasterSurface::LineBeside(float x1, float y1, float x2, float y2, Rgb colour, float nx1,
                               float ny1, float nx2, float ny2) {
  const auto placed = [this](float x, float y) {
    const double px = PixelX(x), py = PixelY(y);
    return px >= -farLimit_ && px <= width_ + farLimit_ && py >= -farLimit_ &&
           py <= height_ + farLimit_;
  };
  if (!placed(nx1, ny1) || !placed(nx2, ny2)) {
    Line(x1, y1, x2, y2, colour);
    return;
  }
  const long long ax = RoundPixel(CheckedPixelX(x1)), ay = RoundPixel(CheckedPixelY(y1));
  const long long bx = RoundPixel(CheckedPixelX(x2)), by = RoundPixel(CheckedPixelY(y2));
  // The columns that the new line puts in each of its rows on the picture: one run a row, since
  // the steps that reach a row are one stretch of them. A row's run is of this line where it
  // carries its stamp.
  if (++lineStamp_ == 0) {
    std::fill(lineRuns_.begin(), lineRuns_.end(), LineRun{});
    lineStamp_ = 1;
  }
  LineRectangles(RoundPixel(PixelX(nx1)), RoundPixel(PixelY(ny1)), RoundPixel(PixelX(nx2)),
                 RoundPixel(PixelY(ny2)),
                 [&](long long left, long long top, long long columns, long long rows) {
                   const long long from = std::max(left, 0LL);
                   const long long to = std::min(left + columns, 0LL + width_) - 1;
                   const long long bottom = std::min(top + rows, 0LL + height_);
                   for (long long py = std::max(top, 0LL); py < bottom && from <= to; ++py) {
                     LineRun& run = lineRuns_[static_cast<size_t>(py)];
                     if (run.stamp != lineStamp_) {
                       run = {from, to, lineStamp_};
                     } else {
                       run.first = std::min(run.first, from);
                       run.last = std::max(run.last, to);
                     }
                   }
                 });
  LineRectangles(ax, ay, bx, by,
                 [&](long long left, long long top, long long columns, long long rows) {
                   const long long right = left + columns - 1;
                   const long long bottom = std::min(top + rows, 0LL + height_);
                   for (long long py = std::max(top, 0LL); py < bottom; ++py) {
                     const LineRun& run = lineRuns_[static_cast<size_t>(py)];
                     if (run.stamp != lineStamp_) {
                       Fill(left, py, columns, 1, colour);
                       continue;
                     }
                     if (left < run.first) {
                       Fill(left, py, std::min(right + 1, run.first) - left, 1, colour);
                     }
                     if (right > run.last) {
                       const long long from = std::max(left, run.last + 1);
                       Fill(from, py, right + 1 - from, 1, colour);
                     }
                   }
                 });
}

bool RasterSurface::Place(float x, float y, float radius, Round& round) const {
  const double cxp = PixelX(x), cyp = PixelY(y);
  const double rp = std::fabs(static_cast<double>(radius) * width_ / (right_ - left_));
  if (!(cxp >= -farLimit_ && cxp <= width_ + farLimit_ && cyp >= -farLimit_ &&
        cyp <= height_ + farLimit_ && std::isfinite(rp))) {
    return false;
  }
  round.cx = RoundPixel(cxp);
  round.cy = RoundPixel(cyp);
  round.r = RoundPixel(rp);
  // A circle that passes wholly outside the picture, or round it, leaves no pixel on it.
  const long long cx = round.cx, cy = round.cy;
  const double nearX = static_cast<double>(std::clamp<long long>(cx, 0, width_ - 1) - cx);
  const double nearY = static_cast<double>(std::clamp<long long>(cy, 0, height_ - 1) - cy);
  const double farX = static_cast<double>(std::max(std::llabs(cx), std::llabs(cx - (width_ - 1))));
  const double farY = static_cast<double>(std::max(std::llabs(cy), std::llabs(cy - (height_ - 1))));
  const double margin = 1 + pen_;
  round.shown = !(rp > std::hypot(farX, farY) + margin || rp < std::hypot(nearX, nearY) - margin);
  return true;
}

void RasterSurface::Circle(float x, float y, float radius, Rgb colour) {
  Round round;
  if (!Place(x, y, radius, round)) {
    CheckedPixelX(x);
    CheckedPixelY(y);
    throw Failure("the picture rejects a radius");
  }
  if (!round.shown) {
    return;
  }
  const long long cx = round.cx, cy = round.cy, r = round.r;
  if (pen_ > 1) {
    Ring(cx, cy, r, colour);
    return;
  }
  if (r == 0) {
    Plot(cx, cy, colour);
    return;
  }
  // The midpoint circle walks the octant 0 ≤ x ≤ y and mirrors each pixel eight ways. Here each
  // mirror visits only the columns (or rows) it puts on the picture, so a huge circle costs no
  // more than a small one.
  long long xEnd = static_cast<long long>(std::floor(r / std::sqrt(2.0)));
  while (xEnd + 1 <= MidpointRow(r * r - (xEnd + 1) * (xEnd + 1))) {
    ++xEnd;
  }
  while (xEnd > MidpointRow(r * r - xEnd * xEnd)) {
    --xEnd;
  }
  // The x along which a mirror runs maps to centre + sign·x; its range on the picture.
  const auto visit = [&](long long centre, long long sign, long long extent, auto plot) {
    long long first = sign > 0 ? -centre : centre - (extent - 1);
    long long last = sign > 0 ? extent - 1 - centre : centre;
    first = std::max(first, 0LL);
    last = std::min(last, xEnd);
    for (long long t = first; t <= last; ++t) {
      plot(centre + sign * t, MidpointRow(r * r - t * t));
    }
  };
  for (const long long sign : {1LL, -1LL}) {
    visit(cx, sign, width_, [&](long long px, long long dy) {
      Plot(px, cy + dy, colour);
      Plot(px, cy - dy, colour);
    });
    visit(cy, sign, height_, [&](long long py, long long dx) {
      Plot(cx + dx, py, colour);
      Plot(cx - dx, py, colour);
    });
  }
}

// The pixels whose distance d from the centre has 2r − pen ≤ 2d < 2r + pen: a ring the pen's
// width about the radius, or a disc where the radius is below half the pen. Row by row, and only
// the rows on the picture, so that a huge circle costs no more than a small one.
RasterSurface::RingRow RasterSurface::RowOfRing(long long r, long long dy) const {
  const long long reach = (2 * r + pen_ - 1) / 2;
  if (reach > kMostTabulatedReach) {
    return ComputeRowOfRing(r, dy);
  }
  if (std::llabs(dy) > reach) {
    return {-1, 0};
  }
  RingRows* table = ringRows_[0].r == r   ? &ringRows_[0]
                    : ringRows_[1].r == r ? &ringRows_[1]
                                          : nullptr;
  if (table == nullptr) {
    table = &ringRows_[nextRingRows_];
    nextRingRows_ ^= 1;
    table->r = r;
    table->rows.resize(static_cast<size_t>(reach) + 1);
    for (long long d = 0; d <= reach; ++d) {
      table->rows[static_cast<size_t>(d)] = ComputeRowOfRing(r, d);
    }
  }
  return table->rows[static_cast<size_t>(std::llabs(dy))];
}

RasterSurface::RingRow RasterSurface::ComputeRowOfRing(long long r, long long dy) const {
  const long long outer = 2 * r + pen_, inner = std::max(0LL, 2 * r - pen_);
  const long long reach = (outer - 1) / 2;
  if (std::llabs(dy) > reach) {
    return {-1, 0};
  }
  const long long dy2 = 4 * dy * dy;
  // The largest |dx| with 4(dx² + dy²) < outer², and the smallest with 4(dx² + dy²) ≥ inner².
  const long long out = FloorSqrt(outer * outer - dy2 - 1) / 2;
  const long long rest = inner * inner - dy2;
  const long long in = rest <= 0 ? 0 : (FloorSqrt(rest - 1) + 2) / 2;
  return {out, in};
}

// A ring's rows lie a picture's width apart, and a redraw seldom finds them cached: the rest of a
// tick has put other things there. Its two runs in a row ahead are asked for while this row is
// drawn (a cold redraw at zoom 3.8 in 160 µs instead of 250).
void RasterSurface::PrefetchRing(long long cx, long long cy, long long r, long long py) const {
  if (py >= height_) {
    return;
  }
  const RingRow row = RowOfRing(r, py - cy);
  if (row.out < 0) {
    return;
  }
  const Rgb* const line = pixels_.data() + static_cast<size_t>(py) * width_;
  for (const long long px : {cx - row.out, cx + row.in}) {
    if (px >= 0 && px < width_) {
      __builtin_prefetch(line + px, 1);
    }
  }
}

void RasterSurface::Ring(long long cx, long long cy, long long r, Rgb colour) {
  const long long reach = (2 * r + pen_ - 1) / 2;
  const long long top = std::max(cy - reach, 0LL), bottom = std::min(cy + reach, height_ - 1LL);
  for (long long py = top; py <= bottom; ++py) {
    PrefetchRing(cx, cy, r, py + kPrefetchRows);
    const RingRow row = RowOfRing(r, py - cy);
    if (row.in == 0) {
      Fill(cx - row.out, py, 2 * row.out + 1, 1, colour);
    } else if (row.in <= row.out) {
      Fill(cx - row.out, py, row.out - row.in + 1, 1, colour);
      Fill(cx + row.in, py, row.out - row.in + 1, 1, colour);
    }
  }
}

void RasterSurface::CircleBeside(float x, float y, float radius, Rgb colour, float nx, float ny,
                                 float nradius) {
  Round next;
  if (pen_ == 1 || !Place(nx, ny, nradius, next) || !next.shown) {
    Circle(x, y, radius, colour);
    return;
  }
  Round round;
  if (!Place(x, y, radius, round)) {
    Circle(x, y, radius, colour);  // which rejects it
    return;
  }
  if (!round.shown) {
    return;
  }
  // The columns [first, last] of a row of a ring about cx: one or two runs, none where the row
  // misses it.
  struct Run {
    long long first, last;
  };
  const auto runs = [](long long cx, const RingRow& row, Run(&to)[2]) {
    if (row.out < 0 || row.in > row.out) {
      return 0;
    }
    if (row.in == 0) {
      to[0] = {cx - row.out, cx + row.out};
      return 1;
    }
    to[0] = {cx - row.out, cx - row.in};
    to[1] = {cx + row.in, cx + row.out};
    return 2;
  };
  const long long reach = (2 * round.r + pen_ - 1) / 2;
  const long long top = std::max(round.cy - reach, 0LL);
  const long long bottom = std::min(round.cy + reach, height_ - 1LL);
  for (long long py = top; py <= bottom; ++py) {
    PrefetchRing(round.cx, round.cy, round.r, py + kPrefetchRows);
    Run old[2], cut[2];
    const int olds = runs(round.cx, RowOfRing(round.r, py - round.cy), old);
    const int cuts = runs(next.cx, RowOfRing(next.r, py - next.cy), cut);
    for (int i = 0; i < olds; ++i) {
      long long from = old[i].first;
      for (int j = 0; j < cuts && from <= old[i].last; ++j) {
        if (cut[j].last < from || cut[j].first > old[i].last) {
          continue;
        }
        if (cut[j].first > from) {
          Fill(from, py, cut[j].first - from, 1, colour);
        }
        from = cut[j].last + 1;
      }
      if (from <= old[i].last) {
        Fill(from, py, old[i].last - from + 1, 1, colour);
      }
    }
  }
}

void RasterSurface::Text(float x, float y, std::string_view text, Rgb colour,
                         std::optional<Rgb> background) {
  const long long left = RoundPixel(CheckedPixelX(x)), top = RoundPixel(CheckedPixelY(y));
  const long long pen = pen_;
  long long column = left, row = top;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    if (c == U'\n') {
      column = left;
      row += kCellHeight * pen;
      continue;
    }
    if (background) {
      Fill(column, row, kCellWidth * pen, kCellHeight * pen, *background);
    }
    const Glyph& glyph = GlyphOf(c);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        if ((glyph[gy] >> (kGlyphWidth - 1 - gx) & 1) != 0) {
          Fill(column + gx * pen, row + (kGlyphTop + gy) * pen, pen, pen, colour);
        }
      }
    }
    column += kCellWidth * pen;
  }
}

UserSize RasterSurface::TextCell() const {
  return {static_cast<float>(kCellWidth * pen_ * std::fabs(right_ - left_) / width_),
          static_cast<float>(kCellHeight * pen_ * std::fabs(bottom_ - top_) / height_)};
}

}  // namespace zunk
