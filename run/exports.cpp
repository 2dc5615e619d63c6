/*
 * Both exports pass their writer to one wrapper, which turns a thrown Failure into a message and a
 * false result.
 */
#include "run/exports.h"

#include "files/files.h"
#include "run/picture_file.h"

namespace zunk {

const char* const kExportFailedMessage = "Не удалось записать файл";

namespace {

template <typename Write>
bool Export(const std::string& path, Window& w, Write write) {
  try {
    write(path);
    // Reached only when the writer returned normally; an exception that is not a Failure goes on
    // to the caller.
    return true;
  } catch (const Failure& error) {  // FileError, or an encoder that failed
    w.Message(std::string(kExportFailedMessage) + "\r\n" + error.what());
    return false;
  }
}

}  // namespace

bool ExportHistory(const History& history, const std::string& path, Window& w) {
  return Export(path, w, [&history](const std::string& p) { history.WriteCsv(p); });
}

bool SavePicture(const RasterSurface& picture, const std::string& path, Window& w) {
  return Export(path, w, [&picture](const std::string& p) { WritePng(p, picture); });
}

}  // namespace zunk
