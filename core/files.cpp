#include "core/files.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

namespace zunk {

namespace {

constexpr const char* kNotRegular = "это не обычный файл";
constexpr const char* kPartLeft = "часть записи осталась в файле: ";

// The system's reason, in the program's language where it is a common one.
std::string Reason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла или папки";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это папка";
    case ENOTDIR:
      return "часть пути - не папка";
    case ENOSPC:
      return "на диске нет места";
    case EDQUOT:
      return "исчерпана квота диска";
    case EFBIG:
      return "файл слишком велик";
    case EROFS:
      return "файловая система только для чтения";
    case ENXIO:
      return "из этого канала никто не читает";
    case EPIPE:
      return "читавший из канала закрыл его";
    case EAGAIN:
      return "из канала не читают";
    default:
      return std::strerror(error);
  }
}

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

void LockExclusive(const std::string& path, int fd) {
  const Clock::time_point giveUp = Clock::now() + kPatience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK) {
      throw FileError(path, Reason(errno));
    }
    if (Clock::now() > giveUp) {
      throw FileError(path, "файл занят другой программой");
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

}  // namespace

FileError::FileError(const std::string& path, const std::string& reason)
    : Failure("a file cannot be read or written"), text_(path + ": " + reason) {}

void AppendWhole(const std::string& path, std::string_view text) {
  const BlockedFileSignals blocked;
  // Without O_NONBLOCK a FIFO that nobody reads would hold the open, and the window with it,
  // forever; with it such an open fails at once.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    throw FileError(path, Reason(errno));
  }
  FileDescriptor file{fd};
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    throw FileError(path, Reason(errno));
  }
  // Other recorders of the same file (another window, batch runs) hold the lock across their own
  // length check, write and taking back, so a part taken back below is always this record's own.
  const bool regular = S_ISREG(before.st_mode);
  if (regular) {
    LockExclusive(path, fd);
    if (::fstat(fd, &before) != 0) {
      throw FileError(path, Reason(errno));
    }
  }
  if (const size_t written = WriteAll(fd, text); written < text.size()) {
    const int error = errno;
    // The file must keep whole pieces only: take back the part of this one that got in.
    if (regular && written > 0 && ::ftruncate(fd, before.st_size) != 0) {
      throw FileError(path, kPartLeft + Reason(errno));
    }
    throw FileError(path, Reason(error));
  }
  if (file.Close() != 0) {
    throw FileError(path, Reason(errno));
  }
}

WholeFile::WholeFile(const std::string& path) : path_(path) {
  const BlockedFileSignals blocked;
  namespace fs = std::filesystem;
  std::error_code error;
  // Through a link the file it names is replaced, not the link.
  fs::path target = fs::weakly_canonical(path, error);
  if (error) {
    target = path;
  }
  target_ = target.string();
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    throw FileError(path, kNotRegular);
  }
  // The rename needs only the folder's permission; a file that its owner keeps from being written
  // stays as it is.
  if (exists && ::access(target_.c_str(), W_OK) != 0) {
    throw FileError(path, Reason(errno));
  }
  // A file of its own beside the target, renamed over it once it is whole: a failure or a kill
  // leaves the old file, or none, never a part.
  temporary_ = target_ + ".XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    throw FileError(path, Reason(errno));
  }
  mode_t mode = 0644;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) {
    Fail(errno);
  }
}

WholeFile::~WholeFile() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
}

void WholeFile::Fail(int cause) {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  ::unlink(temporary_.c_str());
  throw FileError(path_, Reason(cause));
}

void WholeFile::Write(std::string_view text) {
  if (fd_ < 0) {
    throw FileError(path_, Reason(EBADF));
  }
  const BlockedFileSignals blocked;
  if (WriteAll(fd_, text) < text.size()) {
    Fail(errno);
  }
}

void WholeFile::Commit() {
  if (fd_ < 0) {
    throw FileError(path_, Reason(EBADF));
  }
  if (::fsync(fd_) != 0) {
    Fail(errno);
  }
  if (::close(std::exchange(fd_, -1)) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
  }
}

void WriteWhole(const std::string& path, std::string_view text) {
  WholeFile file(path);
  file.Write(text);
  file.Commit();
}

StreamFile::StreamFile(const std::string& path) : fd_(-1), owned_(true), path_(path) {
  const BlockedFileSignals blocked;
  // O_NONBLOCK: a FIFO without a reader fails the open at once instead of holding it.
  fd_ =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    throw FileError(path, Reason(errno));
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    throw FileError(path, Reason(error));
  }
  regular_ = S_ISREG(info.st_mode);
}

StreamFile::StreamFile(int fd, const std::string& name) : fd_(fd), owned_(false), path_(name) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    throw FileError(name, Reason(errno));
  }
  regular_ = S_ISREG(info.st_mode);
}

StreamFile::~StreamFile() {
  if (owned_ && fd_ >= 0) {
    ::close(fd_);
  }
}

void StreamFile::Write(std::string_view text) {
  const BlockedFileSignals blocked;
  const size_t written = WriteAll(fd_, text);
  if (written == text.size()) {
    return;
  }
  const int error = errno;
  // Only whole pieces stay: the part of this one that got in is taken back.
  if (regular_ && written > 0) {
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    const off_t start = end - static_cast<off_t>(written);
    if (end < 0 || ::ftruncate(fd_, start) != 0 || ::lseek(fd_, start, SEEK_SET) < 0) {
      throw FileError(path_, kPartLeft + Reason(errno));
    }
  }
  throw FileError(path_, Reason(error));
}

void StreamFile::Close() {
  if (!owned_ || fd_ < 0) {
    return;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) {
    throw FileError(path_, Reason(errno));
  }
}

std::string ReadSmallFile(const std::string& path, size_t limit) {
  // Without O_NONBLOCK the open of a FIFO that nobody writes would wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    throw FileError(path, Reason(errno));
  }
  const FileDescriptor file{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    throw FileError(path, Reason(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw FileError(path, kNotRegular);
  }
  if (static_cast<size_t>(info.st_size) > limit) {
    throw FileError(path, Reason(EFBIG));
  }
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      throw FileError(path, Reason(errno));
    }
    if (n == 0) {
      return text;
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {
      throw FileError(path, Reason(EFBIG));
    }
  }
}

}  // namespace zunk
