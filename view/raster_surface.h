// A drawing surface kept as a raster image in memory: the pictures of the headless window.
#pragma once

#include <vector>

#include "core/window.h"

namespace zunk {

class RasterSurface : public Surface {
 public:
  // How far outside the picture, in pixels, a coordinate may lie before it is rejected.
  static constexpr double kFarLimit = 1 << 20;

  RasterSurface(int width, int height, Rgb background);

  void Clear() override;
  void Scale(float left, float top, float right, float bottom) override;
  void Line(float x1, float y1, float x2, float y2, Rgb colour) override;
  void Circle(float x, float y, float radius, Rgb colour) override;
  void Point(float x, float y, Rgb colour) override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb Background() const { return background_; }
  Rgb Pixel(int px, int py) const { return pixels_[static_cast<size_t>(py) * width_ + px]; }
  const std::vector<Rgb>& Pixels() const { return pixels_; }

  // The pixel column and row of a user coordinate (unrounded).
  double PixelX(double x) const { return (x - left_) * width_ / (right_ - left_); }
  double PixelY(double y) const { return (y - top_) * height_ / (bottom_ - top_); }

 private:
  void Plot(long long px, long long py, Rgb colour);
  double CheckedPixelX(float x) const;
  double CheckedPixelY(float y) const;

  int width_, height_;
  Rgb background_;
  std::vector<Rgb> pixels_;
  // The user coordinate system; until it is set, user units are pixels.
  double left_ = 0, top_ = 0, right_, bottom_;
  // 1 / (right_ − left_) and 1 / (bottom_ − top_), for the quick way of Point.
  double inverseSpanX_, inverseSpanY_;
};

}  // namespace zunk
