#include "view/graph.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/checked.h"
#include "view/raster_surface.h"

namespace zunk {
namespace {

constexpr Rgb kInk{1, 0, 0};

// Records the points the graph hands over, and draws them like the real picture.
class RecordingSurface : public RasterSurface {
 public:
  struct Plotted {
    float x, y;
    Rgb colour;
  };
  RecordingSurface() : RasterSurface(425, 241, Rgb{255, 255, 255}) {}
  void Point(float x, float y, Rgb colour) override {
    points.push_back({x, y, colour});
    RasterSurface::Point(x, y, colour);
  }
  std::vector<Plotted> points;
};

// On the 425 × 241 picture a unit is 425/14 = 30.36 pixels across and 241/8 = 30.125 down.
TEST(GraphGrid, LinesAtTheRightRowsAndColumnsNoneOnTheEdges) {
  RasterSurface s(425, 241, Rgb{255, 255, 255});
  DrawGraphGrid(s);
  const int rows[] = {121, 151, 90, 181, 60, 211, 30};  // y = 0, −1, 1, −2, 2, −3, 3
  const int columns[] = {61, 121, 182, 243, 304, 364};  // x = 2, 4, …, 12
  for (const int row : rows) {
    for (int x = 0; x < 425; ++x) {
      EXPECT_EQ(s.Pixel(x, row), kInk) << x << "," << row;
    }
  }
  for (const int column : columns) {
    for (int y = 0; y < 241; ++y) {
      EXPECT_EQ(s.Pixel(column, y), kInk) << column << "," << y;
    }
  }
  int inked = 0, onEdges = 0;
  for (int y = 0; y < 241; ++y) {
    for (int x = 0; x < 425; ++x) {
      const bool ink = s.Pixel(x, y) != s.Background();
      inked += ink;
      onEdges += ink && (x == 0 || x == 424 || y == 0 || y == 240);
    }
  }
  EXPECT_EQ(inked, 7 * 425 + 6 * 241 - 7 * 6);
  EXPECT_EQ(onEdges, 2 * 7 + 2 * 6);  // only where the lines meet the edges
}

// A step at T = 0.0875 s with Mt = 0.025 s per unit: abscissa 3.5 for every point.
Experiment GraphStep() {
  Experiment e;
  e.T = 0.0875;
  e.Mt = 0.025;
  e.KMx = 2;
  e.KMv = 0.5;
  e.MF = 10;
  e.MFq = 100;
  e.X1 = 1.75;
  e.VX1 = 5;
  e.Y1 = 0.75;
  e.VY1 = 1;
  e.Fx = -5;
  e.Fy = -15;
  e.Fq = -250;
  e.X2 = -1.75;
  e.VX2 = 6.4;
  e.Y2 = 1.1;
  e.VY2 = 2.4;
  e.nGraph = 3;
  return e;
}

TEST(GraphPoints, ElevenPointsInOrderAtTOverMt) {
  Experiment e = GraphStep();
  RecordingSurface s;
  DrawGraphGrid(s);
  PlotGraphPoints(e, s);
  struct Expected {
    float y;
    Rgb colour;
  };
  const Expected expected[] = {
      {3.5f, {250, 0, 0}},    {2.5f, {180, 0, 0}},  {1.5f, {250, 0, 0}},    {0.5f, {180, 0, 0}},
      {-0.5f, {200, 200, 0}}, {-1.5f, {0, 250, 0}}, {-2.5f, {0, 200, 200}}, {-3.5f, {0, 0, 250}},
      {3.2f, {0, 0, 180}},    {2.2f, {0, 0, 250}},  {1.2f, {0, 0, 180}},
  };
  ASSERT_EQ(s.points.size(), 11u);
  for (size_t n = 0; n < 11; ++n) {
    SCOPED_TRACE(n);
    EXPECT_FLOAT_EQ(s.points[n].x, 3.5f);
    EXPECT_FLOAT_EQ(s.points[n].y, expected[n].y);
    EXPECT_EQ(s.points[n].colour, expected[n].colour);
  }
  EXPECT_EQ(e.nGraph, 0);
  // Column 3.5·30.36 = 106.25; rows (4 − y)·30.125 for y = 3.5 and −3.5.
  EXPECT_EQ(s.Pixel(106, 15), (Rgb{250, 0, 0}));
  EXPECT_EQ(s.Pixel(106, 226), (Rgb{0, 0, 250}));
}

TEST(GraphPoints, AZeroScaleFailsAndKeepsTheCounter) {
  struct Case {
    const char* name;
    void (*spoil)(Experiment&);
    size_t plotted;  // points plotted before the failure
  };
  const Case cases[] = {
      {"Mt = 0", [](Experiment& e) { e.Mt = 0; }, 0},
      {"Mt = 0 at T = 0", [](Experiment& e) { e.Mt = 0, e.T = 0; }, 0},
      {"MF = 0", [](Experiment& e) { e.MF = 0; }, 4},
      {"MFq = 0, Fq = 0", [](Experiment& e) { e.MFq = 0, e.Fq = 0; }, 6},
      {"beyond a single", [](Experiment& e) { e.X2 = 1e300; }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Experiment e = GraphStep();
    c.spoil(e);
    RecordingSurface s;
    DrawGraphGrid(s);
    EXPECT_THROW(PlotGraphPoints(e, s), Failure);
    EXPECT_EQ(s.points.size(), c.plotted);
    EXPECT_EQ(e.nGraph, 3);
  }
}

TEST(GraphPoints, APointOffThePictureIsNoFailure) {
  for (const double T : {0.0875, 1.0}) {  // abscissa 3.5, and 40 beyond the right edge
    Experiment e = GraphStep();
    e.T = T;
    e.X1 = 2.5;  // ordinate 5, above the top
    e.Y2 = -4.5;
    e.VY1 = -9;
    RecordingSurface s;
    DrawGraphGrid(s);
    const auto grid = s.Pixels();
    EXPECT_NO_THROW(PlotGraphPoints(e, s));
    EXPECT_EQ(e.nGraph, 0);
    int changed = 0;
    for (size_t n = 0; n < grid.size(); ++n) {
      changed += grid[n] != s.Pixels()[n];
    }
    EXPECT_EQ(changed, T < 1 ? 8 : 0);  // the three off the picture are simply not seen
  }
}

// The legend's box on the 425 × 241 picture at zoom 1: cells of 6 × 11 pixels, 8 lines of 24
// cells (" ▬ " + "VX1,VY1" + " " + "Mv, (м/с)/см" + " ", the longest) against the top right
// corner: columns 425 − 144 = 281 … 424, rows 0 … 87; the frame down column 281 and along
// row 88.
TEST(GraphLegend, BoxSamplesAndFrameWhereTheCellsPutThem) {
  RasterSurface plain(425, 241, Rgb{255, 255, 255});
  DrawGraphGrid(plain);
  Experiment e = GraphStep();
  e.T = 0.3;  // abscissa 12: points inside the box's columns, which the legend covers
  PlotGraphPoints(e, plain);
  RasterSurface s = plain;
  DrawGraphLegend(s);
  constexpr int kLeft = 281, kBottom = 88;
  const Rgb samples[] = {{250, 0, 0},   {180, 0, 0}, {200, 200, 0}, {0, 250, 0},
                         {0, 200, 200}, {0, 0, 250}, {0, 0, 180}};
  for (int y = 0; y < 241; ++y) {
    for (int x = 0; x < 425; ++x) {
      const Rgb p = s.Pixel(x, y);
      if (x < kLeft || y > kBottom) {
        ASSERT_EQ(p, plain.Pixel(x, y)) << x << "," << y << ": outside the box";
        continue;
      }
      if (x == kLeft || y == kBottom) {
        ASSERT_EQ(p, kInk) << x << "," << y << ": the frame";
        continue;
      }
      // Line k's sample "▬" is its second cell, columns 287 … 291, glyph rows 3 … 5 below the
      // blank row: rows 11·k + 4 … 11·k + 6.
      const int line = y / 11, row = y % 11;
      const bool sample = line < 7 && x >= 287 && x <= 291 && row >= 4 && row <= 6;
      if (sample) {
        ASSERT_EQ(p, samples[line]) << x << "," << y;
      } else {
        ASSERT_TRUE(p == kInk || p == s.Background()) << x << "," << y << ": text or blank";
      }
    }
  }
  // The last line: "   T" and the scale of time: T's bar in row 77 + 1, columns 299 … 303.
  for (int x = 299; x <= 303; ++x) {
    EXPECT_EQ(s.Pixel(x, 78), kInk) << x;
  }
  EXPECT_EQ(s.Pixel(298, 78), s.Background());
  EXPECT_EQ(s.Pixel(301, 84), kInk);
}

// At zoom 2 the box keeps its share of the picture: a text pixel of two screen pixels.
TEST(GraphLegend, AtZoomTwoTheBoxIsTwiceAsLarge) {
  RasterSurface s(850, 482, Rgb{255, 255, 255}, 2);
  DrawGraphGrid(s);
  DrawGraphLegend(s);
  EXPECT_EQ(s.Pixel(562, 100), kInk);  // the frame, a line two pixels wide from column 562
  EXPECT_EQ(s.Pixel(563, 100), kInk);
  EXPECT_EQ(s.Pixel(561, 100), s.Background());
  EXPECT_EQ(s.Pixel(574, 8), (Rgb{250, 0, 0}));  // the first sample: column 2·287, row 2·4
  EXPECT_EQ(s.Pixel(583, 13), (Rgb{250, 0, 0}));
  EXPECT_EQ(s.Pixel(584, 13), s.Background());
}

}  // namespace
}  // namespace zunk
