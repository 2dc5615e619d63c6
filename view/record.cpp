/*
 * Chooses where the experiment's record file lives, formats the state as text and appends it to a
 * file. The text is built in the experiment's Rec field, while appending takes a path and a text,
 * so the caller joins the steps.
 */
#include "view/record.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/numtext.h"

namespace zunk {

namespace {

// Written out in full, so the line ends do not depend on the platform.
constexpr const char* kLineEnd = "\r\n";

// The key brings its own leading spaces and equals sign; only the number is added.
std::string Pair(const char* key, double value) {
  return key + RealText(value);
}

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
  // With an error code the call reports failure here instead of throwing, and a path is returned
  // either way.
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // a failure shows at the first record
  return (folder / "zunk.dat").string();
}

std::string DefaultRecordFile() {
  // On failure an empty path is passed on, which selects the documents folder.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  // Without /proc the program cannot know its folder.
  return RecordFileFor(error ? std::filesystem::path() : program.parent_path());
}

// Alfa12 and E are taken as UpdateReadouts left them, so it must run first for the record to match
// the current state.
void BuildRecord(Experiment& e) {
  // Assignment drops the previous record; the later lines append to this one.
  e.Rec = Pair("T= ", e.Tc) + Pair("    Alfa= ", e.Alfa12) + kLineEnd;
  e.Rec += Pair("m1= ", e.m1) + Pair("    J1= ", e.J1) + Pair("    V1= ", e.V1) +
           Pair("    w1= ", e.w1) + Pair("    X1= ", e.X1) + Pair("    Y1= ", e.Y1) +
           Pair("    VX1= ", e.VX1) + Pair("    VY1= ", e.VY1) + kLineEnd;
  e.Rec += Pair("m2= ", e.m2) + Pair("    J2= ", e.J2) + Pair("    V2= ", e.V2) +
           Pair("    w2= ", e.w2) + Pair("    X2= ", e.X2) + Pair("    Y2= ", e.Y2) +
           Pair("    VX2= ", e.VX2) + Pair("    VY2= ", e.VY2) + kLineEnd;
  e.Rec += Pair("F= ", e.F) + Pair("    Fc+Fj= ", e.Fcj) + Pair("    Fm= ", e.Fm) +
           Pair("    Fq= ", e.Fq) + Pair("    Fs= ", e.Fs) + Pair("    Vs= ", e.Vs) +
           Pair("    E0= ", e.E0) + Pair("    E= ", e.E) + kLineEnd;
  // The blank line separates this record from the next one in the file.
  e.Rec += kLineEnd;
}

void AppendRecord(const std::string& path, const std::string& text) {
  AppendWhole(path, text);
}

}  // namespace zunk
