// Every file the program writes or reads goes through here, so that each follows the same rules:
// nothing waits for long on a FIFO, a pipe or another program's lock; a signal of a failed write
// (SIGPIPE, SIGXFSZ) never ends the program; a file is whole or absent after a failure or a kill;
// and a failure says the file's path and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/checked.h"

namespace zunk {

// A file that cannot be read or written; what() is "<path>: <reason>", in the program's
// language.
class FileError : public Failure {
 public:
  FileError(const std::string& path, const std::string& reason);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// The reason for the system's error `error`, in the program's language: every reason that a
// message shows comes from here.
std::string SystemReason(int error);

// Appends `text` to the file at `path` (created when missing) and closes it. A failure leaves
// what the file held before: a part that got in is taken back. A FIFO without a reader, a pipe
// whose reader has gone or stops reading for 2 s, and a file that another program keeps locked
// for 2 s are failures. Writers of one regular file take turns under an exclusive lock held
// across the length check, the write and any taking back.
void AppendWhole(const std::string& path, std::string_view text);

// Replaces the regular file at `path` (or creates it) with `text`: written beside it and renamed
// over it, so a failure or a kill leaves the old file or none, and no other file. Through a
// symbolic link the file it leads to is replaced, not the link; a chain of links that loops is
// refused. The new file keeps the mode, and where the system lets it the owner, of the one it
// replaces. Anything but a regular file, a file that this user may not write and a file that
// another program is writing are refused; a file that was missing and that another program has
// written meanwhile is not replaced.
void WriteWhole(const std::string& path, std::string_view text);

// WriteWhole piece by piece, for a file too large to hold as one text: the pieces go to an unnamed
// file in the target's folder, which Commit() names and renames over it, after they and before
// the folder are on the disk. A failure, or an end before Commit(), leaves the old file or none.
// The existing target stays locked meanwhile. Each call throws FileError with the path and the
// reason.
class WholeFile {
 public:
  explicit WholeFile(const std::string& path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  void Write(std::string_view text);
  void Commit();

 private:
  // Closes what is open and removes a temporary name.
  void Release();
  [[noreturn]] void Fail(const std::string& reason);
  void NameTemporary();

  std::string path_, target_;
  std::string temporary_;  // the temporary file's name, once it has one
  int fd_ = -1;            // the temporary file
  int lock_ = -1;          // the existing target, locked
  bool replaces_ = false;  // the target exists
};

// A file written as it goes, one whole piece (a row of a table) at a time: opened once, each piece
// given to the system in one write, so that a kill leaves whole pieces only. It follows the rules
// of AppendWhole: a FIFO without a reader is refused at the open, a pipe whose reader has gone or
// stops reading for 2 s fails the write, SIGPIPE and SIGXFSZ never end the program.
class StreamFile {
 public:
  // Creates the file at `path` or empties it. A regular file stays locked until it is closed:
  // one that another program is writing is refused, not emptied.
  explicit StreamFile(const std::string& path);
  // An open descriptor, such as standard output, called `name` in messages; it stays open, and
  // blocking as it came: a slow reader downstream of a pipeline is waited for, not failed.
  StreamFile(int fd, const std::string& name);
  ~StreamFile();
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  // Writes all of `text` or throws FileError; a regular file then keeps none of it.
  void Write(std::string_view text);
  // Closes a file opened by path; a failure that the system reports only now throws FileError.
  void Close();

 private:
  int fd_;
  bool owned_;
  bool regular_ = false;
  std::string path_;
};

// The contents of the regular file at `path`, of at most `limit` bytes.
std::string ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace zunk
