// The window operations that the procedures use, and nothing else. The Qt main window, the
// headless window of the batch runner and the test fake implement them, so that Start, DoStep,
// Reverse and the outputs run the same way in all three.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/numtext.h"

namespace zunk {

class RasterSurface;
struct Overlays;

// A colour, laid out as a pixel of the screen's 32-bit format (the word 0xffRRGGBB), so that a
// raster of them is shown without converting it.
struct Rgb {
  constexpr Rgb() = default;
  constexpr Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
      : b(blue), g(green), r(red) {}
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint8_t b = 0, g = 0, r = 0, unused = 0xff;
#else
  std::uint8_t unused = 0xff, r = 0, g = 0, b = 0;
#endif
  friend constexpr bool operator==(Rgb x, Rgb y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  }
};

// A size in user units.
struct UserSize {
  float width = 0, height = 0;
};

// A drawing surface that keeps what is drawn. Coordinates are in the user coordinate system set
// by Scale; a surface rejects (throws Failure for) a coordinate that is not finite or lies absurdly
// far outside the picture, and clips what merely leaves it.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual void Clear() = 0;
  // The user coordinates of the top-left and the bottom-right corner.
  virtual void Scale(float left, float top, float right, float bottom) = 0;
  virtual void Line(float x1, float y1, float x2, float y2, Rgb colour) = 0;
  virtual void Circle(float x, float y, float radius, Rgb colour) = 0;
  virtual void Point(float x, float y, Rgb colour) = 0;
  // Writes `text` (UTF-8) in the surface's own small font, crisp at every zoom: each character
  // a cell of whole pixels, as many to a text pixel as the pen is wide. (x, y) is the top-left
  // corner of the first cell; a line break goes on below the first cell of the line. With a
  // background every cell, a space's too, is filled with it first; without, the glyphs alone
  // are drawn over what is there. A surface that keeps nothing it is given writes nothing.
  virtual void Text(float /*x*/, float /*y*/, std::string_view /*text*/, Rgb /*colour*/,
                    std::optional<Rgb> /*background*/) {}
  // The size of a cell of Text, both positive, in the coordinate system set now; none where
  // Text writes nothing.
  virtual UserSize TextCell() const { return {}; }

  // A trail: points that a redraw puts back over whatever was drawn on them since, so that it
  // looks as if every point were plotted again in its order, at the cost of the new one. A
  // surface that keeps no trail plots a trail point as any point, and asks for the whole trail
  // at every redraw. TrailLength() counts the trail points plotted since ForgetTrail, or is -1
  // while the surface keeps none (before the first, after a Clear, a new size or coordinate
  // system): the whole trail is then to be plotted again.
  virtual int TrailLength() const { return -1; }
  virtual void ForgetTrail() {}
  virtual void TrailPoint(float x, float y, Rgb colour) { Point(x, y, colour); }
  // Gives the trail's pixels drawn over since the last call their trail colour back.
  virtual void RestoreTrail() {}

  // The raster that holds the picture's pixels, for keeping them and putting them back (a step
  // back), or nullptr when the surface has none; after pixels were put back through it,
  // RasterRestored() has the surface show them.
  virtual RasterSurface* HeldRaster() { return nullptr; }
  virtual void RasterRestored() {}
};

// Answers of the Yes/No message box.
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;

class Window {
 public:
  static constexpr int kTextCount = 65;

  virtual ~Window() = default;

  // Text1 … Text65, by number.
  virtual std::string Text(int n) const = 0;
  virtual void SetText(int n, std::string_view text) = 0;
  // Sets the text that RealText writes for x now. A window may write it out only when the text is
  // read or shown: a running experiment sets some thirty readouts a step.
  virtual void SetNumber(int n, double x) { SetText(n, RealText(x)); }
  // SetNumber for each of `fields`, with the value at the same place in `values`: a graph step
  // sets its readouts at once.
  virtual void SetNumbers(std::span<const int> fields, std::span<const double> values) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      SetNumber(fields[k], values[k]);
    }
  }
  // A number that changes whenever field n's text may have changed, so that a reader who keeps
  // the text need not read it again; 0 where the window keeps none. No other text of any window
  // of the process has the same number, so a reader may keep it with a run that goes on in
  // another window.
  virtual std::uint64_t TextVersion(int /*n*/) const { return 0; }

  virtual bool Check1() const = 0;   // "Лоренц"
  virtual bool Check2() const = 0;   // "Запись"
  virtual bool Option1() const = 0;  // "при старте"
  virtual void SelectOption2() = 0;  // "при контакте"
  // Set by a parameter file or a ready experiment, as if clicked.
  virtual void SetCheck1(bool on) = 0;
  virtual void SetCheck2(bool on) = 0;
  virtual void SelectOption1() = 0;
  // Puts the focus on field n with its text selected: the field that Start could not read.
  virtual void FocusField(int n) = 0;

  // Modal message boxes titled "Zunk2"; lines are joined by CR LF.
  virtual void Message(std::string_view text) = 0;  // OK
  virtual int Ask(std::string_view text) = 0;       // Yes/No, answered kYes or kNo

  // Timer1.
  virtual void EnableTimer(bool on) = 0;
  virtual bool TimerEnabled() const = 0;
  virtual void SetTimerInterval(int ms) = 0;

  virtual Surface& Picture1() = 0;  // trajectory view
  virtual Surface& Picture2() = 0;  // time graph
  // What the pictures show beyond what they always show; nullptr: nothing.
  virtual const Overlays* Shown() const { return nullptr; }
};

}  // namespace zunk
