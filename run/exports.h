// What the window saves on the user's request: the time history as CSV and the pictures as PNG.
// A file that cannot be written is told in a message with its path and the reason; nothing else
// changes, and a running experiment goes on.
#pragma once

#include <string>

#include "core/window.h"
#include "run/history.h"
#include "view/raster_surface.h"

namespace zunk {

extern const char* const kExportFailedMessage;

// Each returns whether the file was written, whole.
bool ExportHistory(const History& history, const std::string& path, Window& w);
bool SavePicture(const RasterSurface& picture, const std::string& path, Window& w);

}  // namespace zunk
