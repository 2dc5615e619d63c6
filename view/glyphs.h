// The pictures' own small font: each character a cell of 6 × 11 text pixels, its glyph 5 wide and
// 9 high from the cell's second row (capitals and digits the top 7 rows, then the descenders), so
// that lines of text stand one pixel apart and a text never touches what lies above it.
#pragma once

#include <array>
#include <cstdint>

namespace zunk {

inline constexpr int kCellWidth = 6, kCellHeight = 11;
inline constexpr int kGlyphWidth = 5, kGlyphHeight = 9, kGlyphTop = 1;

// The glyph's rows from the top, bit 4 the leftmost column.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// The glyph of a character: the digits, the Latin letters, the punctuation of formulae and
// units, the Cyrillic letters of the units (м, с, н), the middle dot, the multiplication sign and
// "▬", a bar across the cell's middle for a sample of a curve's colour. Any other character is
// an empty box, so that what is missing shows.
const Glyph& GlyphOf(char32_t c);

}  // namespace zunk
