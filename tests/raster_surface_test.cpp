#include "view/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/checked.h"

namespace zunk {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kInk{1, 0, 0};

struct PixelAt {
  int x, y;
};

std::vector<PixelAt> Inked(const RasterSurface& s) {
  std::vector<PixelAt> inked;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      if (s.Pixel(x, y) != s.Background()) {
        inked.push_back({x, y});
      }
    }
  }
  return inked;
}

TEST(RasterSurface, StartsAndClearsToItsBackground) {
  RasterSurface s(7, 5, Rgb{10, 20, 30});
  EXPECT_EQ(s.Pixels().size(), 35u);
  EXPECT_TRUE(Inked(s).empty());
  s.Line(0, 0, 6, 4, kInk);
  s.Circle(3, 2, 2, kInk);
  EXPECT_FALSE(Inked(s).empty());
  s.Clear();
  EXPECT_TRUE(Inked(s).empty());
  EXPECT_EQ(s.Pixel(6, 4), (Rgb{10, 20, 30}));
}

TEST(RasterSurface, UserUnitsArePixelsUntilScaled) {
  RasterSurface s(20, 10, kWhite);
  s.Point(0, 0, kInk);
  s.Point(19, 9, kInk);
  s.Point(3.4f, 6.6f, kInk);  // rounds to column 3, row 7
  ASSERT_EQ(Inked(s).size(), 3u);
  EXPECT_EQ(s.Pixel(0, 0), kInk);
  EXPECT_EQ(s.Pixel(19, 9), kInk);
  EXPECT_EQ(s.Pixel(3, 7), kInk);
}

TEST(RasterSurface, ScaleMapsTheCorners) {
  RasterSurface s(293, 293, kWhite);
  s.Scale(-5, 5, 5, -5);
  EXPECT_DOUBLE_EQ(s.PixelX(-5), 0);
  EXPECT_DOUBLE_EQ(s.PixelY(5), 0);
  EXPECT_DOUBLE_EQ(s.PixelX(5), 293);
  EXPECT_DOUBLE_EQ(s.PixelY(-5), 293);
  EXPECT_DOUBLE_EQ(s.PixelX(0), 146.5);
  EXPECT_DOUBLE_EQ(s.PixelY(1), 117.2);  // y grows upwards: 4 units of 29.3 pixels below the top

  RasterSurface graph(425, 241, kWhite);
  graph.Scale(0, 4, 14, -4);
  graph.Point(0, 4, kInk);
  graph.Point(13.98f, -3.98f, kInk);  // 424.39, 240.10
  graph.Point(14, -4, kInk);          // just beyond the last column and row
  ASSERT_EQ(Inked(graph).size(), 2u);
  EXPECT_EQ(graph.Pixel(0, 0), kInk);
  EXPECT_EQ(graph.Pixel(424, 240), kInk);
}

TEST(RasterSurface, StraightLinesLandOnTheirRowAndColumn) {
  RasterSurface s(293, 293, kWhite);
  s.Scale(-5, 5, 5, -5);
  s.Line(-5, 1, 5, 1, kInk);    // row 117.2
  s.Line(-2, -5, -2, 5, kInk);  // column 87.9
  for (int n = 0; n < 293; ++n) {
    EXPECT_EQ(s.Pixel(n, 117), kInk) << n;
    EXPECT_EQ(s.Pixel(88, n), kInk) << n;
  }
  EXPECT_EQ(Inked(s).size(), 2u * 293 - 1);
}

TEST(RasterSurface, ALineIncludesBothEndsWithOnePixelPerColumn) {
  RasterSurface s(20, 10, kWhite);
  s.Line(2, 3, 7, 5, kInk);
  const std::vector<PixelAt> inked = Inked(s);
  ASSERT_EQ(inked.size(), 6u);
  EXPECT_EQ(s.Pixel(2, 3), kInk);
  EXPECT_EQ(s.Pixel(7, 5), kInk);
  for (const PixelAt& p : inked) {
    // Within half a pixel of the ideal line y = 3 + (x − 2)·2/5.
    EXPECT_LE(std::fabs(p.y - (3 + (p.x - 2) * 0.4)), 0.5) << p.x;
  }
}

TEST(RasterSurface, ALineHalfOutsideIsCutAtTheEdge) {
  RasterSurface s(20, 10, kWhite);
  s.Line(-10, 5, 10, 5, kInk);
  s.Line(-5, -5, 5, 5, kInk);
  std::vector<PixelAt> inked = Inked(s);
  EXPECT_EQ(inked.size(), 11u + 6u - 1u);  // (5, 5) is on both
  for (int x = 0; x <= 10; ++x) {
    EXPECT_EQ(s.Pixel(x, 5), kInk);
  }
  for (int d = 0; d <= 5; ++d) {
    EXPECT_EQ(s.Pixel(d, d), kInk);
  }
}

TEST(RasterSurface, AFarButAcceptableLineIsClipped) {
  RasterSurface s(20, 20, kWhite);
  const float far = 1e6f;  // within the limit of about 1.05e6 pixels
  s.Line(-far, -far, far, far, kInk);
  s.Line(-far, 0, far, 20, kInk);  // row 10 + x/10^5 across the picture
  for (int d = 0; d < 20; ++d) {
    EXPECT_EQ(s.Pixel(d, d), kInk);
    EXPECT_EQ(s.Pixel(d, 10), kInk);
  }
  EXPECT_EQ(Inked(s).size(), 39u);
}

TEST(RasterSurface, RejectsWhatCannotBeDrawn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = 1e30f;
  const float beyond = static_cast<float>(-RasterSurface::kFarLimit - 1);
  for (const float bad : {nan, inf, -inf, huge, -huge, beyond}) {
    SCOPED_TRACE(bad);
    RasterSurface s(20, 10, kWhite);
    EXPECT_THROW(s.Point(bad, 1, kInk), Failure);
    EXPECT_THROW(s.Point(1, bad, kInk), Failure);
    EXPECT_THROW(s.Line(1, 1, 5, bad, kInk), Failure);
    EXPECT_THROW(s.Line(bad, 1, 5, 5, kInk), Failure);
    EXPECT_THROW(s.Circle(bad, 5, 3, kInk), Failure);
    EXPECT_THROW(s.Circle(5, bad, 3, kInk), Failure);
    EXPECT_TRUE(Inked(s).empty());  // a rejected line draws not even its good end
  }
  RasterSurface s(20, 10, kWhite);
  EXPECT_THROW(s.Circle(5, 5, nan, kInk), Failure);
  EXPECT_THROW(s.Circle(5, 5, inf, kInk), Failure);
  EXPECT_THROW(s.Scale(-5, 5, 5, 5), Failure);
  EXPECT_THROW(s.Scale(nan, 5, 5, -5), Failure);
  // Exactly at the limit is still only off the picture.
  const float edge = static_cast<float>(-RasterSurface::kFarLimit);
  EXPECT_NO_THROW(s.Point(edge, edge, kInk));
  EXPECT_NO_THROW(s.Circle(5, 5, huge, kInk));  // round the picture: nothing to draw
  EXPECT_NO_THROW(s.Circle(5, 5, std::numeric_limits<float>::max(), kInk));
  EXPECT_TRUE(Inked(s).empty());
}

// Every pixel of a circle of radius r about (cx, cy) lies within one pixel's width of it.
void ExpectRing(const RasterSurface& s, double cx, double cy, double r) {
  const std::vector<PixelAt> inked = Inked(s);
  ASSERT_FALSE(inked.empty());
  for (const PixelAt& p : inked) {
    EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 0.75) << p.x << "," << p.y;
  }
}

TEST(RasterSurface, ACircleLiesAtItsRadius) {
  RasterSurface s(100, 100, kWhite);
  s.Circle(50, 50, 20, kInk);
  ExpectRing(s, 50, 50, 20);
  for (const PixelAt p : {PixelAt{70, 50}, {30, 50}, {50, 70}, {50, 30}}) {
    EXPECT_EQ(s.Pixel(p.x, p.y), kInk);
  }
  // Closed: every column and every row it spans holds a pixel of each half.
  for (int n = 30; n <= 70; ++n) {
    bool above = false, below = false, left = false, right = false;
    for (int m = 0; m < 100; ++m) {
      above = above || (m <= 50 && s.Pixel(n, m) == kInk);
      below = below || (m >= 50 && s.Pixel(n, m) == kInk);
      left = left || (m <= 50 && s.Pixel(m, n) == kInk);
      right = right || (m >= 50 && s.Pixel(m, n) == kInk);
    }
    EXPECT_TRUE(above && below && left && right) << n;
  }
}

TEST(RasterSurface, ARadiusIsTakenInTheXScale) {
  RasterSurface s(293, 293, kWhite);
  s.Scale(-5, 5, 5, -5);
  s.Circle(0, 0, 1, kInk);  // 29.3 pixels about (147, 147)
  ExpectRing(s, 147, 147, 29);
  EXPECT_EQ(s.Pixel(147 + 29, 147), kInk);
  EXPECT_EQ(s.Pixel(147, 147 - 29), kInk);
}

TEST(RasterSurface, ACircleReachingBeyondThePictureIsCut) {
  RasterSurface s(100, 60, kWhite);
  s.Circle(0, 0, 40, kInk);
  ExpectRing(s, 0, 0, 40);
  EXPECT_EQ(s.Pixel(40, 0), kInk);
  EXPECT_EQ(s.Pixel(0, 40), kInk);

  // Only an arc of a huge circle crosses the picture, from the top to the bottom edge.
  RasterSurface arc(100, 60, kWhite);
  arc.Circle(-900000, 30, 900050, kInk);
  ExpectRing(arc, -900000, 30, 900050);
  for (int y = 0; y < 60; ++y) {
    EXPECT_EQ(arc.Pixel(50, y), kInk) << y;
  }

  RasterSurface outside(100, 60, kWhite);
  outside.Circle(300, 30, 100, kInk);
  outside.Circle(50, 30, 500, kInk);
  EXPECT_TRUE(Inked(outside).empty());
}

// The zoomed pen: the zoom rounded to whole pixels, never below one.
TEST(RasterSurface, ThePenIsTheZoomInWholePixels) {
  const struct {
    double zoom;
    int pen;
  } cases[] = {{0.6, 1}, {1, 1}, {1.49, 1}, {1.5, 2}, {1.88, 2}, {2.5, 3}, {3, 3}, {3.7, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(RasterSurface(10, 10, kWhite, c.zoom).Pen(), c.pen) << c.zoom;
  }
}

TEST(RasterSurface, AZoomedPointIsASquareDot) {
  RasterSurface three(30, 30, kWhite, 3);
  three.Point(10, 10, kInk);  // rows and columns 9, 10, 11
  ASSERT_EQ(Inked(three).size(), 9u);
  for (const PixelAt& p : Inked(three)) {
    EXPECT_TRUE(p.x >= 9 && p.x <= 11 && p.y >= 9 && p.y <= 11) << p.x << "," << p.y;
  }
  // Two pixels each way: the two whose centres lie nearest, 10 and 11 about 10.2 and 10.7.
  RasterSurface two(30, 30, kWhite, 2);
  two.Point(10.2f, 10.7f, kInk);
  ASSERT_EQ(Inked(two).size(), 4u);
  for (const PixelAt p : {PixelAt{10, 10}, {11, 10}, {10, 11}, {11, 11}}) {
    EXPECT_EQ(two.Pixel(p.x, p.y), kInk);
  }
  // A dot over the edge keeps the part on the picture.
  RasterSurface edge(30, 30, kWhite, 3);
  edge.Point(0, 29, kInk);
  EXPECT_EQ(Inked(edge).size(), 4u);
}

// The distance of pixel (x, y) from the segment between (ax, ay) and (bx, by).
double DistanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 == 0 ? 0 : std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

TEST(RasterSurface, AZoomedLineIsThePenWide) {
  // At zoom 3 a horizontal line from column 5 to 15 on row 10 covers rows 9 to 11 and goes on
  // half the pen beyond each end: columns 4 to 16.
  RasterSurface flat(30, 20, kWhite, 3);
  flat.Line(5, 10, 15, 10, kInk);
  EXPECT_EQ(Inked(flat).size(), 13u * 3);
  for (const PixelAt& p : Inked(flat)) {
    EXPECT_TRUE(p.x >= 4 && p.x <= 16 && p.y >= 9 && p.y <= 11) << p.x << "," << p.y;
  }
  // Whatever the slope: solid within one pixel of the line (the middle three of the pen), and
  // nothing beyond half the pen and a pixel of rounding.
  const struct {
    float x1, y1, x2, y2;
  } lines[] = {{5, 10, 35, 10}, {20, 3, 20, 36}, {5, 5, 35, 35},  {5, 30, 35, 20},
               {10, 35, 18, 4}, {36, 8, 4, 16},  {20, 20, 20, 20}};
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2);
    RasterSurface s(40, 40, kWhite, 3);
    s.Line(l.x1, l.y1, l.x2, l.y2, kInk);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const double d = DistanceToSegment(x, y, l.x1, l.y1, l.x2, l.y2);
        if (d <= 1) {
          EXPECT_EQ(s.Pixel(x, y), kInk) << x << "," << y;
        }
        if (s.Pixel(x, y) == kInk) {
          EXPECT_LE(d, 1.5 * std::sqrt(2.0) + 0.5) << x << "," << y;
        }
      }
    }
  }
}

TEST(RasterSurface, AZoomedCircleIsAClosedRingThePenWide) {
  // Radius 10 at zoom 3: the pixels from 8.5 to 11.5 from the centre (the far end open).
  RasterSurface s(41, 41, kWhite, 3);
  s.Circle(20, 20, 10, kInk);
  for (int x = 0; x < 41; ++x) {
    // Along the axes exactly three pixels: 9, 10 and 11 from the centre.
    const bool ring = std::abs(x - 20) >= 9 && std::abs(x - 20) <= 11;
    EXPECT_EQ(s.Pixel(x, 20) == kInk, ring) << x;
    EXPECT_EQ(s.Pixel(20, x) == kInk, ring) << x;
  }
  for (const PixelAt& p : Inked(s)) {
    const double d = std::hypot(p.x - 20, p.y - 20);
    EXPECT_TRUE(d >= 8.5 && d < 11.5) << p.x << "," << p.y;
  }
  // Closed: every ray from the centre meets the ring at radius 10, and at 9.2 and 10.8 too.
  for (int degree = 0; degree < 360; ++degree) {
    const double a = degree * std::acos(-1.0) / 180;
    for (const double r : {9.2, 10.0, 10.8}) {
      const int x = static_cast<int>(std::lround(20 + r * std::cos(a)));
      const int y = static_cast<int>(std::lround(20 + r * std::sin(a)));
      EXPECT_EQ(s.Pixel(x, y), kInk) << degree << " " << r;
    }
  }
  // Below half the pen a circle is a disc: radius 1 at zoom 4 is every pixel nearer than 3.
  RasterSurface disc(9, 9, kWhite, 4);
  disc.Circle(4, 4, 1, kInk);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(disc.Pixel(x, y) == kInk, std::hypot(x - 4, y - 4) < 3) << x << "," << y;
    }
  }
}

TEST(RasterSurface, AHugeZoomedCircleIsCutToThePicture) {
  // The arc of a circle with its centre far to the left crosses the picture at x = 50 units, 150
  // pixels at zoom 3: three pixels wide, straight to a thousandth of a pixel over 180 rows.
  RasterSurface arc(300, 180, kWhite, 3);
  arc.Scale(0, 0, 100, 60);
  arc.Circle(-900000, 30, 900050, kInk);
  EXPECT_EQ(Inked(arc).size(), 180u * 3);
  for (int y = 0; y < 180; ++y) {
    for (const int x : {149, 150, 151}) {
      EXPECT_EQ(arc.Pixel(x, y), kInk) << x << "," << y;
    }
  }
}

// The limit of far coordinates is in pixels at zoom 1: at zoom 3 the same user coordinates are
// rejected or drawn as at zoom 1.
TEST(RasterSurface, AZoomRejectsTheCoordinatesOfZoomOne) {
  const float limit = static_cast<float>(RasterSurface::kFarLimit);
  for (const double zoom : {1.0, 3.0}) {
    SCOPED_TRACE(zoom);
    const int size = static_cast<int>(10 * zoom);
    RasterSurface s(size, size, kWhite, zoom);
    s.Scale(0, 0, 10, 10);  // a user unit is a pixel at zoom 1
    EXPECT_THROW(s.Point(-limit - 1, 5, kInk), Failure);
    EXPECT_THROW(s.Line(5, 5, 5, 10 + limit + 1, kInk), Failure);
    EXPECT_THROW(s.Circle(-limit - 1, 5, 3, kInk), Failure);
    EXPECT_NO_THROW(s.Point(-limit, 5, kInk));
    EXPECT_NO_THROW(s.Line(-limit, 5, 10 + limit, 5, kInk));  // across the picture, row 5
    EXPECT_EQ(Inked(s).size(), static_cast<size_t>(size * s.Pen()));
  }
}

// The screen is told the tiles of 16 × 16 pixels that hold a changed pixel, run together along
// each row of tiles; the timeline is told the tiles of 32 × 32 pixels.
TEST(RasterSurface, TellsWhichTilesChanged) {
  using Box = RasterSurface::Box;
  using Boxes = std::vector<Box>;
  ASSERT_EQ(RasterSurface::kShownTile, 16);
  ASSERT_EQ(RasterSurface::kTile, 32);
  RasterSurface s(40, 20, kWhite);
  Boxes boxes;
  s.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{0, 0, 40, 16}, {0, 16, 40, 20}}));  // all new, cut at the edges
  s.TakeUnshown(boxes);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(s.HasUnshown());
  s.Line(2, 3, 7, 5, kInk);
  EXPECT_TRUE(s.HasUnshown());
  s.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{0, 0, 16, 16}}));
  s.Line(2, 3, 7, 5, kInk);  // nothing new
  EXPECT_FALSE(s.HasUnshown());
  s.Point(20, 8, kInk);       // tile (1, 0)
  s.Circle(35, 14, 2, kInk);  // rows 12 to 16, columns 33 to 37: tiles (2, 0) and (2, 1)
  s.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{16, 0, 40, 16}, {32, 16, 40, 20}}));
  s.Point(60, 60, kInk);  // off the picture
  EXPECT_FALSE(s.HasUnshown());
  s.Clear();
  s.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{0, 0, 40, 16}, {0, 16, 40, 20}}));

  // A run of pixels over three tiles whose middle one has its colour already: the middle tile is
  // not told, neither to the screen nor to the timeline.
  for (const int tile : {RasterSurface::kShownTile, RasterSurface::kTile}) {
    SCOPED_TRACE(tile);
    RasterSurface row(3 * tile, 40, kWhite);
    row.Line(static_cast<float>(tile), 5, static_cast<float>(2 * tile - 1), 5, kInk);
    row.TakeUnshown(boxes);
    std::vector<std::uint8_t> touched;
    row.TakeTouched(touched);
    row.Line(0, 5, static_cast<float>(3 * tile - 1), 5, kInk);
    row.TakeUnshown(boxes);
    row.TakeTouched(touched);
    if (tile == RasterSurface::kShownTile) {
      EXPECT_EQ(boxes, (Boxes{{0, 0, 16, 16}, {32, 0, 48, 16}}));
    } else {
      EXPECT_EQ(touched, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0}));
    }
  }

  // A pen of three puts a dot of 3 × 3 about the point; within one tile.
  RasterSurface zoomed(30, 30, kWhite, 3);
  zoomed.TakeUnshown(boxes);
  zoomed.Point(10, 10, kInk);
  zoomed.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{0, 0, 16, 16}}));
  zoomed.Point(15, 15, kInk);  // pixels 14 to 16 each way: four tiles
  zoomed.TakeUnshown(boxes);
  EXPECT_EQ(boxes, (Boxes{{0, 0, 30, 16}, {0, 16, 30, 30}}));
}

TEST(RasterSurface, AResizeKeepsTheBackgroundAndTheUserCoordinates) {
  RasterSurface s(293, 293, Rgb{10, 20, 30});
  s.Scale(-5, 5, 5, -5);
  s.Line(-5, 0, 5, 0, kInk);
  s.Resize(586, 586, 2);
  EXPECT_EQ(s.Width(), 586);
  EXPECT_EQ(s.Height(), 586);
  EXPECT_EQ(s.Pen(), 2);
  EXPECT_TRUE(Inked(s).empty());
  EXPECT_EQ(s.Pixel(585, 585), (Rgb{10, 20, 30}));
  EXPECT_DOUBLE_EQ(s.PixelX(0), 293);
  EXPECT_DOUBLE_EQ(s.PixelY(-5), 586);
  // Row 293 and the next: of a pen of two the second pixel lies after the line, as of a dot.
  s.Line(-5, 0, 5, 0, kInk);
  EXPECT_EQ(Inked(s).size(), 586u * 2);
  EXPECT_EQ(s.Pixel(0, 293), kInk);
  EXPECT_EQ(s.Pixel(585, 294), kInk);
}

// The bound is the larger picture at zoom 8: 3400 × 1928 pixels, 6 555 200 in all. A raster of
// more is the largest of the same proportions within them, each side rounded down, so within a
// pixel below the exact side; a side thinner than a pixel stays a pixel.
TEST(RasterSurface, ARastersSizeIsBounded) {
  ASSERT_EQ(RasterSurface::kMaxPixels, 3400LL * 1928);
  struct Case {
    double width, height;
    double scale;  // the exact scale, worked out by hand; 0 where no proportion is kept
    double fittedWidth, fittedHeight;
  };
  const Case cases[] = {
      {3400, 1928, 1, 3400, 1928},           // zoom 8: just within
      {293.4, 293.6, 1, 293, 294},           // rounded
      {0, 0.2, 1, 1, 1},                     // never empty
      {25500, 14460, 2.0 / 15, 3400, 1928},  // zoom 8 at a device pixel ratio of 7.5
      {6801, 3856, 0.49996324, 3400.25, 1927.86},
      {293000, 293000, 2560.3125 / 293000, 2560.3125, 2560.3125},  // the trajectory at 1000
      {1e200, 1e200, 2560.3125 / 1e200, 2560.3125, 2560.3125},
      {1e9, 1, 0, 6555200, 1},  // too thin for its proportions
      {1, 1e9, 0, 1, 6555200},
      {1e12, 0.4, 0, 6555200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const RasterSurface::Fitted f = RasterSurface::Fit(c.width, c.height);
    EXPECT_LE(static_cast<long long>(f.width) * f.height, RasterSurface::kMaxPixels);
    EXPECT_LE(f.width, c.fittedWidth + 1e-9);
    EXPECT_GT(f.width, c.fittedWidth - 1);
    EXPECT_LE(f.height, c.fittedHeight + 1e-9);
    EXPECT_GT(f.height, c.fittedHeight - 1);
    if (c.scale != 0) {
      EXPECT_NEAR(f.scale, c.scale, c.scale * 1e-6);
    }
  }
}

// An erasing that leaves out the new circle's or line's pixels, followed by the new one, leaves
// the pixels and the trail's note of its pixels drawn over as the whole erasing does: random
// circles and lines at several pens, overlapping, apart, cut at the edge and off the picture, over
// a trail.
TEST(RasterSurface, AnErasingBesideTheNewShapeEndsAsTheWholeOne) {
  std::mt19937 random(38);
  const auto uniform = [&random](double low, double high) {
    return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
  };
  constexpr Rgb kErase{250, 250, 250}, kTrail{0, 0, 250};
  for (const bool lines : {false, true}) {
    for (int n = 0; n < 400; ++n) {
      SCOPED_TRACE(testing::Message() << (lines ? "line " : "circle ") << n);
      const double zoom = 1 + n % 5 * 0.7;
      RasterSurface whole(90, 70, kWhite, zoom), beside(90, 70, kWhite, zoom);
      for (RasterSurface* s : {&whole, &beside}) {
        s->Scale(-5, 5, 5, -5);
        s->ForgetTrail();
      }
      for (int k = 0; k < 60; ++k) {
        const float x = uniform(-5, 5), y = uniform(-5, 5);
        whole.TrailPoint(x, y, kTrail);
        beside.TrailPoint(x, y, kTrail);
      }
      // Half of the new shapes close to the old one, a few pixels off: a ball that moved, an
      // arrow that slid along itself and turned a little.
      const bool near = n % 2 == 0;
      const auto nearby = [&](float p) { return near ? p + uniform(-0.4, 0.4) : uniform(-8, 8); };
      if (lines) {
        const float x1 = uniform(-8, 8), y1 = uniform(-8, 8), x2 = uniform(-8, 8),
                    y2 = uniform(-8, 8);
        const float nx1 = nearby(x1), ny1 = nearby(y1), nx2 = nearby(x2), ny2 = nearby(y2);
        whole.Line(x1, y1, x2, y2, kErase);
        beside.LineBeside(x1, y1, x2, y2, kErase, nx1, ny1, nx2, ny2);
        for (RasterSurface* s : {&whole, &beside}) {
          s->Line(nx1, ny1, nx2, ny2, kInk);
        }
      } else {
        const float x = uniform(-6, 6), y = uniform(-6, 6), r = uniform(0, 4);
        const float nx = nearby(x), ny = nearby(y), nr = n % 3 == 0 ? r : uniform(0, 4);
        whole.Circle(x, y, r, kErase);
        beside.CircleBeside(x, y, r, kErase, nx, ny, nr);
        for (RasterSurface* s : {&whole, &beside}) {
          s->Circle(nx, ny, nr, kInk);
        }
      }
      ASSERT_EQ(whole.Pixels(), beside.Pixels());
      whole.RestoreTrail();
      beside.RestoreTrail();
      ASSERT_EQ(whole.Pixels(), beside.Pixels());
    }
  }
}

// A rejected circle or line is rejected whether erased whole or beside a new one, and a rejected
// new one leaves the erasing whole.
TEST(RasterSurface, AnErasingBesideANewShapeRejectsWhatTheShapeRejects) {
  const float bad = std::numeric_limits<float>::infinity();
  const float far = 2 * static_cast<float>(RasterSurface::kFarLimit) * 3;
  RasterSurface s(40, 30, kWhite, 3), whole(40, 30, kWhite, 3);
  EXPECT_THROW(s.CircleBeside(bad, 5, 3, kInk, 5, 5, 3), Failure);
  EXPECT_THROW(s.CircleBeside(5, 5, bad, kInk, 5, 5, 3), Failure);
  EXPECT_THROW(s.LineBeside(bad, 5, 3, 5, kInk, 5, 5, 3, 5), Failure);
  EXPECT_THROW(s.LineBeside(5, 5, far, 5, kInk, 5, 5, 3, 5), Failure);
  s.CircleBeside(20, 15, 8, kInk, bad, 15, 8);
  whole.Circle(20, 15, 8, kInk);
  s.LineBeside(2, 3, 35, 25, kInk, 2, 3, bad, 25);
  s.LineBeside(2, 25, 35, 3, kInk, 2, 25, far, 3);
  whole.Line(2, 3, 35, 25, kInk);
  whole.Line(2, 25, 35, 3, kInk);
  EXPECT_EQ(s.Pixels(), whole.Pixels());
}

}  // namespace
}  // namespace zunk
