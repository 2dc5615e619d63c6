#include "files/files.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

namespace zunk {

namespace {

constexpr const char* kNotRegular = "это не обычный файл";
constexpr const char* kPartLeft = "часть записи осталась в файле: ";

// The texts of the system's errors that a file of this program can meet; any other says its
// number. The system's own texts (strerror) are English whatever the locale, so none is shown.
constexpr struct {
  int error;
  const char* reason;
} kReasons[] = {
    {ENOENT, "нет такого файла или папки"},
    {EACCES, "нет доступа"},
    {EPERM, "нет доступа"},
    {EISDIR, "это папка"},
    {ENOTDIR, "часть пути - не папка"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "исчерпана квота диска"},
    {EFBIG, "файл слишком велик"},
    {EROFS, "файловая система только для чтения"},
    {ENXIO, "из этого канала никто не читает"},
    {EPIPE, "читавший из канала закрыл его"},
    {EAGAIN, "из канала не читают"},
    {ELOOP, "ссылки на файл замкнуты в круг или их слишком много"},
    {EBADF, "файл не открыт"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {EEXIST, "файл уже есть"},
    {ETXTBSY, "файл занят: это выполняемая программа"},
    {EBUSY, "файл или устройство занято"},
    {EIO, "ошибка ввода-вывода"},
    {EINTR, "прервано сигналом"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
    {EINVAL, "файловая система не допускает этого действия"},
    {EOPNOTSUPP, "файловая система не допускает этого действия"},
    {EXDEV, "файл и его копия на разных файловых системах"},
    {EMLINK, "слишком много ссылок на файл"},
    {ENODEV, "нет такого устройства"},
    {EOVERFLOW, "файл слишком велик"},
    {ESTALE, "файл на сетевом диске больше не доступен"},
    {ENOLCK, "система не может запереть файл"},
    {ETIMEDOUT, "устройство не отвечает"},
    {ECONNRESET, "соединение прервано"},
    {ENOTCONN, "нет соединения"},
    {ENOTTY, "устройство не допускает этого действия"},
    {EFAULT, "ошибка адреса в памяти"},
    {ENOTEMPTY, "папка не пуста"},
    {ENOTSOCK, "это не сокет"},
    {ENOBUFS, "не хватает памяти системы"},
};

// The process's umask, read without setting it: umask(0) and back would leave other threads a
// moment in which the files they make are open to everyone. Kernels before 4.7 do not say it;
// there it is set and put back after all.
mode_t ProcessUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re"); status != nullptr) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) {
      return static_cast<mode_t>(mask);
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Another program holds the lock of the file that is about to be written.
constexpr const char* kBeingWritten = "файл записывает другая программа";
// A file that was missing when the writing began and has been made by another program since.
constexpr const char* kMadeMeanwhile = "файл тем временем записала другая программа";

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
      throw FileError(path, SystemReason(errno));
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

// The file that a write of `path` replaces: the end of its chain of symbolic links, each relative
// one read from the folder of its link, so that the write goes through the links as an open does
// and replaces no link. A chain that loops or runs longer than the system follows is refused.
std::string LinkTarget(const std::string& path) {
  constexpr int kMostLinks = 40;  // as many as the system's own path lookup follows
  // A device, a pipe or a folder at the end is refused as it is, also through a link of /proc
  // whose text names no file ("pipe:[…]").
  struct stat end {};
  if (::stat(path.c_str(), &end) == 0 && !S_ISREG(end.st_mode)) {
    return path;
  }
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) {
        return current;  // a new file there, or a missing folder that its creation tells
      }
      throw FileError(path, SystemReason(errno));
    }
    if (!S_ISLNK(info.st_mode)) {
      return current;
    }
    if (links == kMostLinks) {
      throw FileError(path, SystemReason(ELOOP));
    }
    char to[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), to, sizeof to);
    if (n < 0 || n == sizeof to) {
      throw FileError(path, SystemReason(n < 0 ? errno : ENAMETOOLONG));
    }
    current = (std::filesystem::path(current).parent_path() / std::string(to, n)).string();
  }
}

}  // namespace

std::string SystemReason(int error) {
  for (const auto& known : kReasons) {
    if (known.error == error) {
      return known.reason;
    }
  }
  return "ошибка системы номер " + std::to_string(error);
}

FileError::FileError(const std::string& path, const std::string& reason)
    : Failure("a file cannot be read or written"), text_(path + ": " + reason) {}

void AppendWhole(const std::string& path, std::string_view text) {
  const BlockedFileSignals blocked;
  // Without O_NONBLOCK a FIFO that nobody reads would hold the open, and the window with it,
  // forever; with it such an open fails at once.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    throw FileError(path, SystemReason(errno));
  }
  FileDescriptor file{fd};
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    throw FileError(path, SystemReason(errno));
  }
  // Other recorders of the same file (another window, batch runs) hold the lock across their own
  // length check, write and taking back, so a part taken back below is always this record's own.
  const bool regular = S_ISREG(before.st_mode);
  if (regular) {
    LockExclusive(path, fd);
    if (::fstat(fd, &before) != 0) {
      throw FileError(path, SystemReason(errno));
    }
  }
  if (const size_t written = WriteAll(fd, text); written < text.size()) {
    const int error = errno;
    // The file must keep whole pieces only: take back the part of this one that got in.
    if (regular && written > 0 && ::ftruncate(fd, before.st_size) != 0) {
      throw FileError(path, kPartLeft + SystemReason(errno));
    }
    throw FileError(path, SystemReason(error));
  }
  if (file.Close() != 0) {
    throw FileError(path, SystemReason(errno));
  }
}

WholeFile::WholeFile(const std::string& path) : path_(path), target_(LinkTarget(path)) {
  struct stat existing {};
  if (::lstat(target_.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      throw FileError(path, kNotRegular);
    }
    // Held until the new file has replaced this one, so that a second writer is refused at once
    // instead of racing this one. Opened for writing, a file that its owner keeps from being
    // written is refused here; the rename alone would need only the folder's permission.
    lock_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (lock_ < 0 || ::fstat(lock_, &existing) != 0) {
      Fail(SystemReason(errno));
    }
    if (!S_ISREG(existing.st_mode)) {
      Fail(kNotRegular);
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      Fail(errno == EWOULDBLOCK ? kBeingWritten : SystemReason(errno));
    }
    replaces_ = true;
  } else if (errno != ENOENT) {
    throw FileError(path, SystemReason(errno));
  }
  // A file of its own in the target's folder, renamed over it once it is whole. Unnamed until
  // then, so that a failure or a kill leaves the old file, or none, and nothing beside it.
  const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    // A file system without unnamed files: a named one, which only a kill leaves behind.
    std::string name = target_ + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      temporary_ = std::move(name);
    }
  }
  if (fd_ < 0) {
    Fail(SystemReason(errno));
  }
  mode_t mode = 0;
  if (replaces_) {
    // The owner before the mode, whose set-ID bits a change of owner clears. Only root may give
    // a file away, and a user may give it only a group of their own.
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Neither: the file becomes the writer's, as a new one would.
    }
    mode = existing.st_mode & 07777;
  } else {
    mode = 0666 & ~ProcessUmask();
  }
  if (::fchmod(fd_, mode) != 0) {
    Fail(SystemReason(errno));
  }
}

WholeFile::~WholeFile() {
  Release();
}

void WholeFile::Release() {
  if (fd_ >= 0) {
    ::close(std::exchange(fd_, -1));
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  if (lock_ >= 0) {
    ::close(std::exchange(lock_, -1));
  }
}

void WholeFile::Fail(const std::string& reason) {
  Release();
  throw FileError(path_, reason);
}

void WholeFile::Write(std::string_view text) {
  if (fd_ < 0) {
    throw FileError(path_, SystemReason(EBADF));
  }
  const BlockedFileSignals blocked;
  if (WriteAll(fd_, text) < text.size()) {
    Fail(SystemReason(errno));
  }
}

void WholeFile::Commit() {
  if (fd_ < 0) {
    throw FileError(path_, SystemReason(EBADF));
  }
  // On the disk before its name is: a crash just after the rename must not find it empty.
  if (::fsync(fd_) != 0) {
    Fail(SystemReason(errno));
  }
  if (temporary_.empty()) {
    NameTemporary();
  }
  if (::close(std::exchange(fd_, -1)) != 0) {
    Fail(SystemReason(errno));
  }
  // A file that was missing is not replaced when another program has made it meanwhile (a file
  // system that cannot tell falls back to the plain rename).
  int renamed = replaces_ ? -1
                          : ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                                        RENAME_NOREPLACE);
  if (replaces_ || (renamed != 0 && errno == EINVAL)) {
    renamed = ::rename(temporary_.c_str(), target_.c_str());
  }
  if (renamed != 0) {
    Fail(errno == EEXIST ? kMadeMeanwhile : SystemReason(errno));
  }
  temporary_.clear();
  // The rename itself lives in the folder, which a crash could otherwise lose.
  const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int synced = folderFd < 0 ? -1 : ::fsync(folderFd);
  const int error = errno;
  if (folderFd >= 0) {
    ::close(folderFd);
  }
  Release();
  if (synced != 0 && error != EINVAL) {
    throw FileError(path_, SystemReason(error));
  }
}

void WholeFile::NameTemporary() {
  // The content gets a name beside the target only now, while its descriptor is still open.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  static std::atomic<unsigned> serial{0};
  while (true) {
    std::string name = target_ + "." + std::to_string(::getpid()) + "." +
                       std::to_string(serial.fetch_add(1)) + ".part";
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = std::move(name);
      return;
    }
    if (errno != EEXIST) {
      Fail(SystemReason(errno));
    }
  }
}

void WriteWhole(const std::string& path, std::string_view text) {
  WholeFile file(path);
  file.Write(text);
  file.Commit();
}

StreamFile::StreamFile(const std::string& path) : fd_(-1), owned_(true), path_(path) {
  const BlockedFileSignals blocked;
  // O_NONBLOCK: a FIFO without a reader fails the open at once instead of holding it. Emptied
  // only once it is locked: a file that another run is writing keeps its rows.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    throw FileError(path, SystemReason(errno));
  }
  const auto refuse = [this, &path](const std::string& reason) {
    ::close(fd_);
    throw FileError(path, reason);
  };
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    refuse(SystemReason(errno));
  }
  regular_ = S_ISREG(info.st_mode);
  if (regular_ && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    refuse(errno == EWOULDBLOCK ? kBeingWritten : SystemReason(errno));
  }
  if (regular_ && ::ftruncate(fd_, 0) != 0) {
    refuse(SystemReason(errno));
  }
}

StreamFile::StreamFile(int fd, const std::string& name) : fd_(fd), owned_(false), path_(name) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    throw FileError(name, SystemReason(errno));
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
      throw FileError(path_, kPartLeft + SystemReason(errno));
    }
  }
  throw FileError(path_, SystemReason(error));
}

void StreamFile::Close() {
  if (!owned_ || fd_ < 0) {
    return;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) {
    throw FileError(path_, SystemReason(errno));
  }
}

std::string ReadSmallFile(const std::string& path, size_t limit) {
  // Without O_NONBLOCK the open of a FIFO that nobody writes would wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    throw FileError(path, SystemReason(errno));
  }
  const FileDescriptor file{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    throw FileError(path, SystemReason(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw FileError(path, kNotRegular);
  }
  if (static_cast<size_t>(info.st_size) > limit) {
    throw FileError(path, SystemReason(EFBIG));
  }
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      throw FileError(path, SystemReason(errno));
    }
    if (n == 0) {
      return text;
    }
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) {
      throw FileError(path, SystemReason(EFBIG));
    }
  }
}

}  // namespace zunk
