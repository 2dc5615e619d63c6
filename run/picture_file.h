// The pictures as PNG files, pixel for pixel, at their own size.
#pragma once

#include <string>

#include "view/raster_surface.h"

namespace zunk {

// The picture encoded as PNG (8-bit RGB). QImage needs no QGuiApplication and no display for it.
std::string PngImage(const RasterSurface& picture);

// PngImage() into the file at `path`, whole or not at all (WriteWhole); FileError on failure, also
// for an existing file that may not be written.
void WritePng(const std::string& path, const RasterSurface& picture);

}  // namespace zunk
