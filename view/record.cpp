#include "view/record.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "core/numtext.h"

namespace zunk {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Pair(const char* key, double value) {
  return key + RealText(value);
}

}  // namespace

std::string DefaultRecordFile() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) {
    return "zunk.dat";  // without /proc the program cannot know its folder: the current one
  }
  return (program.parent_path() / "zunk.dat").string();
}

void BuildRecord(Experiment& e) {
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
  e.Rec += kLineEnd;
}

void AppendRecord(const std::string& path, const std::string& text) {
  AppendWhole(path, text);
}

}  // namespace zunk
