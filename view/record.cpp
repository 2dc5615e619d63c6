#include "view/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/checked.h"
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
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw Failure("the record file cannot be opened");
  }
  struct stat before {};
  const bool sized = ::fstat(fd, &before) == 0;
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // The file must keep whole records only: take back the part of this one that got in.
      if (written > 0 && sized && S_ISREG(before.st_mode)) {
        [[maybe_unused]] const int undone = ::ftruncate(fd, before.st_size);
      }
      ::close(fd);
      throw Failure("the record cannot be written");
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    throw Failure("the record file cannot be closed");
  }
}

}  // namespace zunk
