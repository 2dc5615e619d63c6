/*
 * Turns one table of curves into the points and the legend of the time graph, over a grid of its
 * own. The table decides the order of plotting, the colours and the grouping in the legend, and a
 * check at compile time holds it to the history's columns. DrawGraphGrid has to come first: it
 * sets the coordinates that the points and the legend's corner at (14, 4) rely on.
 */
#include "view/graph.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/checked.h"
#include "view/fields.h"
#include "view/quantities.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

constexpr Rgb kFxColour{200, 200, 0};
constexpr Rgb kFyColour{0, 250, 0};
constexpr Rgb kFqColour{0, 200, 200};

using enum GraphScale;

// Symbol and record field come from the same row of the table of quantities, so a curve's name and
// its values cannot drift apart.
consteval GraphCurve Curve(std::string_view quantity, GraphScale scale, Rgb colour,
                           const char* caption) {
  const QuantityInfo& q = QuantityNamed(quantity);
  return {q.quantity, q.value, scale, colour, caption};
}

// The coordinates in the colour of the ball's circle, the velocities in that of its arrow.
constexpr GraphCurve kCurves[] = {
    Curve("X1", kCoordinate, kBall1Colour, "X1 - координата X шара 1"),
    Curve("VX1", kVelocity, kArrow1Colour, "VX1 - скорость шара 1 по X"),
    Curve("Y1", kCoordinate, kBall1Colour, "Y1 - координата Y шара 1"),
    Curve("VY1", kVelocity, kArrow1Colour, "VY1 - скорость шара 1 по Y"),
    Curve("Fx", kForce, kFxColour, "Fx - проекция полной силы на ось X"),
    Curve("Fy", kForce, kFyColour, "Fy - проекция полной силы на ось Y"),
    Curve("Fq", kCoulombForce, kFqColour, "Fq - электростатическая сила"),
    Curve("X2", kCoordinate, kBall2Colour, "X2 - координата X шара 2"),
    Curve("VX2", kVelocity, kArrow2Colour, "VX2 - скорость шара 2 по X"),
    Curve("Y2", kCoordinate, kBall2Colour, "Y2 - координата Y шара 2"),
    Curve("VY2", kVelocity, kArrow2Colour, "VY2 - скорость шара 2 по Y"),
};

// The time history holds the curves right after the time, in the order they are plotted.
constexpr bool CurvesFollowTheTime() {
  for (std::size_t k = 0; k < std::size(kCurves); ++k) {
    // Compares record fields, shifted by one for the time: curve 0, X1, against column 1.
    if (kCurves[k].value != kHistoryColumns[k + 1].value) {
      return false;
    }
  }
  return true;
}
static_assert(CurvesFollowTheTime(), "the history's columns after the time are not the curves");

// The ordinate of the curve for the record's current values.
double Ordinate(const GraphCurve& curve, const Experiment& e) {
  const double value = e.*curve.value;
  // Coordinates and velocities are multiplied by their factor, forces divided by theirs: 6 N with
  // MF = 2 lies at 3.
  switch (curve.scale) {
    case kCoordinate:
      return value * e.KMx;
    case kVelocity:
      return value * e.KMv;
    case kForce:
      return value / e.MF;
    case kCoulombForce:
      return value / e.MFq;
  }
  return value;
}

// The field whose label names the scale and the unit of a division.
Field ScaleField(GraphScale scale) {
  // Has to pair with the cases of Ordinate, or the legend would name a scale that the curve is not
  // drawn to.
  switch (scale) {
    case kCoordinate:
      return kMx;
    case kVelocity:
      return kMv;
    case kForce:
      return kMF;
    case kCoulombForce:
      return kMFq;
  }
  return kMx;
}

// Characters, not bytes, of UTF-8.
std::size_t Characters(std::string_view text) {
  // Skips the continuation bytes (10xxxxxx): "м/см" has 7 bytes but counts as 4.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The min keeps the unsigned subtraction from wrapping: a text longer than asked comes back
// unpadded.
std::string Padded(std::string text, std::size_t characters) {
  text.append(characters - std::min(characters, Characters(text)), ' ');
  return text;
}

constexpr Rgb kLegendBackground{255, 255, 255};
constexpr const char* kSample = "\u25AC";

}  // namespace

std::span<const GraphCurve> GraphCurves() {
  return kCurves;
}

void DrawGraphGrid(Surface& picture2) {
  // The top left corner is (0, 4) and the bottom right one (14, -4), so y grows upwards.
  picture2.Scale(0, 4, 14, -4);
  for (const int y : {0, -1, 1, -2, 2, -3, 3}) {
    picture2.Line(0, y, 14, y, kGridColour);
  }
  for (const int x : {2, 4, 6, 8, 10, 12}) {
    picture2.Line(x, -4, x, 4, kGridColour);
  }
}

void DrawGraphLegend(Surface& picture2) {
  struct Entry {
    std::string symbols;
    Field scale;
    std::optional<Rgb> colour;  // none: the time axis
  };
  std::vector<Entry> entries;
  for (const GraphCurve& curve : kCurves) {
    const Field scale = ScaleField(curve.scale);
    // A curve joins the entry that has both its scale and its colour: X1 and Y1 become "X1,Y1",
    // while Fx and Fy, of different colours, stay apart.
    const auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.scale == scale && e.colour == curve.colour;
    });
    if (same == entries.end()) {
      entries.push_back({curve.quantity, scale, curve.colour});
    } else {
      same->symbols += ',';
      same->symbols += curve.quantity;
    }
  }
  entries.push_back({QuantityNamed("T").quantity, kMt, std::nullopt});

  std::size_t symbols = 0, width = 0;
  for (const Entry& e : entries) {
    symbols = std::max(symbols, Characters(e.symbols));
  }
  std::vector<std::string> lines;
  for (const Entry& e : entries) {
    // Three characters either way, so that the time axis's symbol lines up with the others.
    std::string line = e.colour ? std::string(" ") + kSample + " " : std::string("   ");
    line += Padded(e.symbols, symbols);
    line += ' ';
    line += FieldOf(e.scale).label;
    line += ' ';
    width = std::max(width, Characters(line));
    lines.push_back(std::move(line));
  }
  std::string block;
  for (const std::string& line : lines) {
    if (!block.empty()) {
      block += '\n';
    }
    block += Padded(line, width);
  }
  // The box's right and top edges are the picture's.
  const UserSize cell = picture2.TextCell();
  // The cell is taken in graph units: a block n characters wide starts n cell widths left of 14.
  const float left = 14 - static_cast<float>(width) * cell.width;
  const float bottom = 4 - static_cast<float>(entries.size()) * cell.height;
  picture2.Text(left, 4, block, kGridColour, kLegendBackground);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].colour) {
      // Draws the sample again, in the curve's colour, over the one in the block: k line feeds and
      // a space lead to the same cell, so entry 2 starts with two line feeds.
      std::string sample(k, '\n');
      sample += ' ';
      sample += kSample;
      picture2.Text(left, 4, sample, *entries[k].colour, std::nullopt);
    }
  }
  picture2.Line(left, 4, left, bottom, kGridColour);
  picture2.Line(left, bottom, 14, bottom, kGridColour);
}

void PlotGraphPoints(Experiment& e, Surface& picture2) {
  // All the points of a step share this abscissa: T = 6 with Mt = 2 gives 3.
  const float t = ToSingle(e.T / e.Mt);
  for (const GraphCurve& curve : kCurves) {
    picture2.Point(t, ToSingle(Ordinate(curve, e)), curve.colour);
  }
  e.nGraph = 0;
}

}  // namespace zunk
