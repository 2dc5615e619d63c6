// Text on the raster pictures: the glyphs' pixels where the cells put them, at the pen's width,
// with and without a background, line breaks and characters that have no glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/checked.h"
#include "view/glyphs.h"
#include "view/raster_surface.h"

namespace zunk {
namespace {

constexpr Rgb kWhite{255, 255, 255}, kInk{1, 0, 0}, kRed{250, 0, 0}, kGrey{200, 200, 200};

// The pixels of a rectangle as rows of '#' (in `ink`), '.' (the background) and '?' (anything
// else).
std::string Pixels(const RasterSurface& s, int left, int top, int width, int height, Rgb ink) {
  std::string rows;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const Rgb p = s.Pixel(x, y);
      rows += p == ink ? '#' : p == s.Background() ? '.' : '?';
    }
    rows += '\n';
  }
  return rows;
}

TEST(Text, GlyphsLieInTheirCellsAtTheAnchor) {
  // User units of 2 pixels: (5, 3) is pixel (10, 6).
  RasterSurface s(60, 40, kWhite);
  s.Scale(0, 0, 30, 20);
  s.Text(5, 3, "T1", kInk, std::nullopt);
  // A blank row above each glyph; the next cell 6 pixels on.
  EXPECT_EQ(Pixels(s, 10, 6, 12, 9, kInk),
            "............\n"
            "#####...#...\n"
            "..#....##...\n"
            "..#.....#...\n"
            "..#.....#...\n"
            "..#.....#...\n"
            "..#.....#...\n"
            "..#....###..\n"
            "............\n");
  const UserSize cell = s.TextCell();
  EXPECT_FLOAT_EQ(cell.width, 3);
  EXPECT_FLOAT_EQ(cell.height, 5.5);
}

TEST(Text, APenOfTwoDrawsEachTextPixelTwoByTwo) {
  RasterSurface s(60, 40, kWhite, 2);
  s.Text(0, 0, "-", kInk, std::nullopt);
  // "-" is row 3 of the glyph, ".###.", in row 1 + 3 of the cell.
  std::string expected;
  for (int y = 0; y < 22; ++y) {
    expected += y == 8 || y == 9 ? "..######....\n" : "............\n";
  }
  EXPECT_EQ(Pixels(s, 0, 0, 12, 22, kInk), expected);
  EXPECT_FLOAT_EQ(s.TextCell().width, 12);
}

TEST(Text, ABackgroundFillsEveryCellAndALineBreakStartsBelow) {
  RasterSurface s(30, 30, kGrey);
  s.Text(2, 1, "..\n ", kRed, kWhite);
  // Line one: two cells of 6 × 11 from (2, 1); line two: one cell from (2, 12).
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool first = x >= 2 && x < 14 && y >= 1 && y < 12;
      const bool second = x >= 2 && x < 8 && y >= 12 && y < 23;
      // The dots: glyph rows 5 and 6, columns 1 and 2, of each cell of the first line.
      const bool dot = first && (y == 7 || y == 8) && ((x - 2) % 6 == 1 || (x - 2) % 6 == 2);
      EXPECT_EQ(s.Pixel(x, y), dot ? kRed : first || second ? kWhite : kGrey) << x << "," << y;
    }
  }
}

TEST(Text, CharactersWithoutAGlyphShowAsABox) {
  const Glyph& box = GlyphOf(U'\u263A');
  EXPECT_EQ(box, GlyphOf(U'\uFFFD'));
  EXPECT_NE(box, GlyphOf(U' '));
  RasterSurface known(20, 12, kWhite), unknown(20, 12, kWhite), broken(20, 12, kWhite);
  known.Text(0, 0, "\u263A", kInk, std::nullopt);
  // A lone continuation byte and a cut-off lead byte are characters without a glyph.
  unknown.Text(0, 0, "\x80", kInk, std::nullopt);
  broken.Text(0, 0, "\xD0", kInk, std::nullopt);
  EXPECT_EQ(Pixels(known, 0, 0, 6, 11, kInk),
            "......\n#####.\n#...#.\n#...#.\n#...#.\n#...#.\n#...#.\n#####.\n......\n......\n"
            "......\n");
  EXPECT_EQ(unknown.Pixels(), known.Pixels());
  EXPECT_EQ(broken.Pixels(), known.Pixels());
  // The Cyrillic letters of the units have glyphs of their own.
  for (const char32_t c : {U'м', U'с', U'н'}) {
    EXPECT_NE(GlyphOf(c), box);
  }
}

TEST(Text, FarOffAnchorsAreRejectedAndTextOffThePictureIsClipped) {
  RasterSurface s(20, 20, kWhite);
  EXPECT_THROW(s.Text(1e9f, 0, "x", kInk, std::nullopt), Failure);
  EXPECT_THROW(s.Text(0, NAN, "x", kInk, std::nullopt), Failure);
  s.Text(-3, 15, "MMMM", kInk, kGrey);
  // The cells run from x = −3 to 21 and from y = 15 to 26: on the picture, the 20 × 5 pixels
  // of its bottom rows, background or glyph; nothing else changed.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const Rgb p = s.Pixel(x, y);
      EXPECT_TRUE(y >= 15 ? p == kGrey || p == kInk : p == kWhite) << x << "," << y;
    }
  }
  // The first M begins at x = −3: its right leg, glyph column 4, is column 1.
  EXPECT_EQ(s.Pixel(0, 16), kGrey);
  EXPECT_EQ(s.Pixel(1, 16), kInk);
}

}  // namespace
}  // namespace zunk
