#include "view/record.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "core/files.h"
#include "core/numtext.h"
#include "view/quantities.h"

namespace zunk {

namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::string RecordFileFor(const std::filesystem::path& programFolder) {
  // An unpacked program keeps its records beside it; an installed one, whose folder the user
  // cannot write, keeps them among the user's documents.
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK | X_OK) == 0) {
    return (programFolder / "zunk.dat").string();
  }
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) {
    documents = QDir::homePath();
  }
  const std::filesystem::path folder = std::filesystem::path(documents.toStdString()) / "Zunk2";
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // a failure shows at the first record
  return (folder / "zunk.dat").string();
}

std::string DefaultRecordFile() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  // Without /proc the program cannot know its folder.
  return RecordFileFor(error ? std::filesystem::path() : program.parent_path());
}

void BuildRecord(Experiment& e) {
  std::string text;
  int line = 1;
  for (const QuantityInfo& q : kRecordOrder) {
    if (q.record.line != line) {
      text += kLineEnd;
      line = q.record.line;
    }
    text += q.record.place > 1 ? "    " : "";
    text += q.record.key;
    text += "= ";
    text += RealText(ValueOf(q, e));
  }
  text += kLineEnd;
  text += kLineEnd;  // an empty line after the record
  e.Rec = std::move(text);
}

void AppendRecord(const std::string& path, const std::string& text) {
  AppendWhole(path, text);
}

}  // namespace zunk
