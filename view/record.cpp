#include "view/record.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/numtext.h"
#include "files/files.h"
#include "view/quantities.h"

namespace zunk {

namespace fs = std::filesystem;

namespace {

// Written out in full, so the line ends do not depend on the platform.
constexpr const char* kLineEnd = "\r\n";

constexpr const char* kRecordName = "zunk.dat";
constexpr const char* kOwnFolder = "Zunk2";

// An installed program's folder: bin or sbin at the root or beside a share folder, the layout of
// a prefix (/usr, /usr/local, /opt/zunk2, ~/.local). A build folder or an unpacked program is
// laid out otherwise.
bool Installed(const fs::path& programFolder) {
  if (programFolder.filename() != "bin" && programFolder.filename() != "sbin") {
    return false;
  }
  const fs::path prefix = programFolder.parent_path();
  std::error_code error;
  return prefix == programFolder.root_path() || fs::is_directory(prefix / "share", error);
}

// The folder Zunk2 among the user's documents. Without HOME, Qt takes "/" for the home folder;
// the user's own from the system's account then.
fs::path OwnDocumentsFolder() {
  const char* home = std::getenv("HOME");
  fs::path documents;
  if (home != nullptr && *home != '\0') {
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (documents.empty()) {
      documents = fs::path(home) / "Documents";
    }
  } else {
    // The reentrant form: getpwuid's answer lives in one buffer of the process.
    passwd entry{};
    passwd* account = nullptr;
    std::vector<char> buffer(16384);
    ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &account);
    documents = fs::path(account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "/") /
                "Documents";
  }
  return (documents / kOwnFolder).lexically_normal();
}

// Makes the missing folders of `folder`, each in turn from the outermost: a failure names the
// one that could not be made and why, as part of the reason why `file` could not be written.
void MakeFolders(const fs::path& folder, const std::string& file) {
  std::vector<fs::path> missing;
  for (fs::path f = folder; !f.empty() && ::access(f.c_str(), F_OK) != 0; f = f.parent_path()) {
    missing.push_back(f);
    if (f == f.root_path()) {
      break;
    }
  }
  for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
    if (::mkdir(f->c_str(), 0777) != 0 && errno != EEXIST) {
      throw FileError(file, "не удалось создать папку " + f->string() + ": " + SystemReason(errno));
    }
  }
}

}  // namespace

std::string RecordFileFor(const fs::path& programFolder) {
  // A program run from its build or unpacked folder keeps its records beside it; an installed
  // one, or one whose folder the user cannot write, among the user's documents.
  if (!programFolder.empty() && !Installed(programFolder) &&
      ::access(programFolder.c_str(), W_OK | X_OK) == 0) {
    return (programFolder / kRecordName).string();
  }
  return (OwnDocumentsFolder() / kRecordName).string();
}

std::string DefaultRecordFile() {
  std::error_code error;
  const fs::path program = fs::canonical("/proc/self/exe", error);
  // Without /proc the program cannot know its folder.
  return RecordFileFor(error ? fs::path() : program.parent_path());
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
  // The documents' folder of the program is made at the first record, not before: a program that
  // records nothing leaves nothing behind. A folder given with --record is the user's to make.
  const fs::path folder = fs::path(path).parent_path();
  if (folder.filename() == kOwnFolder && ::access(folder.c_str(), F_OK) != 0 &&
      folder == OwnDocumentsFolder()) {
    MakeFolders(folder, path);
  }
  AppendWhole(path, text);
}

}  // namespace zunk
