#include "view/raster_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace zunk
