#include "view/record.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/checked.h"
#include "core/numtext.h"

namespace zunk {

namespace {

constexpr const char* kLineEnd = "\r\n";

// While it lives, SIGPIPE (a pipe whose reader has gone) and SIGXFSZ (a file size limit) are
// blocked in this thread, so that the write fails with EPIPE or EFBIG instead of the signal's
// default action ending the program; a signal the write raised is taken off before the mask is
// restored.
class BlockedFileSignals {
 public:
  BlockedFileSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGPIPE);
    sigaddset(&signals_, SIGXFSZ);
    sigpending(&pendingBefore_);
    pthread_sigmask(SIG_BLOCK, &signals_, &saved_);
  }
  ~BlockedFileSignals() {
    const int error = errno;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (const int number : {SIGPIPE, SIGXFSZ}) {
      if (sigismember(&pending, number) == 1 && sigismember(&pendingBefore_, number) != 1) {
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, number);
        const timespec now{};
        while (sigtimedwait(&one, nullptr, &now) < 0 && errno == EINTR) {
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    errno = error;
  }
  BlockedFileSignals(const BlockedFileSignals&) = delete;
  BlockedFileSignals& operator=(const BlockedFileSignals&) = delete;

 private:
  sigset_t signals_{};
  sigset_t saved_{};
  sigset_t pendingBefore_{};
};

// Closes the descriptor however the append ends; Close() closes it early and tells the result.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

using Clock = std::chrono::steady_clock;

// How long a recorder waits for another one's lock, or for a pipe's reader to make room: far
// longer than a record takes, far shorter than a hang.
constexpr auto kPatience = std::chrono::seconds(2);

void LockExclusive(int fd) {
  const Clock::time_point giveUp = Clock::now() + kPatience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK || Clock::now() > giveUp) {
      throw Failure("the record file cannot be locked");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Writes as much of the text as the file takes: all of it, or less when writing fails. A pipe or
// terminal that is full (the descriptor does not block) gets a little time to drain.
size_t WriteAll(int fd, std::string_view text) {
  const Clock::time_point giveUp = Clock::now() + kPatience;
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
      pollfd room{fd, POLLOUT, 0};
      if (left.count() > 0 && ::poll(&room, 1, static_cast<int>(left.count())) >= 0) {
        continue;
      }
    }
    break;
  }
  return written;
}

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
  const BlockedFileSignals blocked;
  // Without O_NONBLOCK a FIFO that nobody reads would hold the open, and the window with it,
  // forever; with it such an open fails at once.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    throw Failure("the record file cannot be opened");
  }
  FileDescriptor file{fd};
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    throw Failure("the record file cannot be examined");
  }
  // Other recorders of the same file (another window, batch runs) hold the lock across their own
  // length check, write and taking back, so a part taken back below is always this record's own.
  const bool regular = S_ISREG(before.st_mode);
  if (regular) {
    LockExclusive(fd);
    if (::fstat(fd, &before) != 0) {
      throw Failure("the record file cannot be examined");
    }
  }
  if (const size_t written = WriteAll(fd, text); written < text.size()) {
    // The file must keep whole records only: take back the part of this one that got in.
    if (regular && written > 0 && ::ftruncate(fd, before.st_size) != 0) {
      throw Failure("a part of the record stays in the file");
    }
    throw Failure("the record cannot be written");
  }
  if (file.Close() != 0) {
    throw Failure("the record file cannot be closed");
  }
}

}  // namespace zunk
