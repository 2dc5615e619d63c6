// The pixel a point takes: the one whose square holds it, a point half-way between two pixels
// going to the one to the right or below; a point whose pixel lies off the picture sets nothing.
#include <gtest/gtest.h>

#include "view/raster_surface.h"

namespace zunk {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kInk{1, 0, 0};

struct Case {
  float x, y;
  int px, py;  // px = -1: no pixel set
};

// The only pixel that a point on a fresh surface set, or (-1, -1).
void ExpectOnlyPixel(const RasterSurface& s, const Case& c) {
  int inked = 0, px = -1, py = -1;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      if (s.Pixel(x, y) != kBackground) {
        ++inked;
        px = x;
        py = y;
      }
    }
  }
  EXPECT_LE(inked, 1) << c.x << ", " << c.y;
  EXPECT_EQ(px, c.px) << c.x << ", " << c.y;
  EXPECT_EQ(py, c.px < 0 ? -1 : c.py) << c.x << ", " << c.y;
}

TEST(PointPixel, TakesThePixelWhoseSquareHoldsIt) {
  // User units are pixels: pixel k covers [k − 0.5, k + 0.5).
  const Case cases[] = {
      {2.5f, 3.4999f, 3, 3}, {2.4999f, 0, 2, 0},       {-0.5f, -0.5f, 0, 0}, {-0.5001f, 0, -1, -1},
      {0, -0.5001f, -1, -1}, {9.4999f, 9.4999f, 9, 9}, {9.5f, 0, -1, -1},    {0, 9.5f, -1, -1},
      {-40, 3, -1, -1},      {3, 1e5f, -1, -1},
  };
  for (const Case& c : cases) {
    RasterSurface s(10, 10, kBackground);
    s.Point(c.x, c.y, kInk);
    ExpectOnlyPixel(s, c);
  }
}

TEST(PointPixel, RoundsInTheScaledCoordinatesWithYUpwards) {
  // −5..5 on 20 pixels: column 2x + 10, row 10 − 2y; pixel borders at quarter units.
  const Case cases[] = {
      {0.25f, 0.25f, 11, 10}, {0.2499f, 0.2501f, 10, 9},   {-5.25f, 0, 0, 10},
      {-5.2501f, 0, -1, -1},  {4.7499f, -4.7499f, 19, 19}, {4.75f, 0, -1, -1},
  };
  for (const Case& c : cases) {
    RasterSurface s(20, 20, kBackground);
    s.Scale(-5, 5, 5, -5);
    s.Point(c.x, c.y, kInk);
    ExpectOnlyPixel(s, c);
  }
}

}  // namespace
}  // namespace zunk
