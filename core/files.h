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

// Appends `text` to the file at `path` (created when missing) and closes it. A failure leaves
// what the file held before: a part that got in is taken back. A FIFO without a reader, a pipe
// whose reader has gone or stops reading for 2 s, and a file that another program keeps locked
// for 2 s are failures. Writers of one regular file take turns under an exclusive lock held
// across the length check, the write and any taking back.
void AppendWhole(const std::string& path, std::string_view text);

// Replaces the regular file at `path` (or creates it) with `text`: written beside it and renamed
// over it, so a failure or a kill leaves the old file or none. Anything but a regular file, and a
// file that this user may not write, is refused.
void WriteWhole(const std::string& path, std::string_view text);

// WriteWhole piece by piece, for a file too large to hold as one text: the pieces go to a file of
// its own beside `path`, which Commit() renames over it. A failure, or an end before Commit(),
// leaves the old file or none. Each call throws FileError with the path and the reason.
class WholeFile {
 public:
  explicit WholeFile(const std::string& path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  void Write(std::string_view text);
  void Commit();

 private:
  [[noreturn]] void Fail(int cause);

  std::string path_, target_, temporary_;
  int fd_ = -1;
};

// A file written as it goes, one whole piece (a row of a table) at a time: opened once, each piece
// given to the system in one write, so that a kill leaves whole pieces only. It follows the rules
// of AppendWhole: a FIFO without a reader is refused at the open, a pipe whose reader has gone or
// stops reading for 2 s fails the write, SIGPIPE and SIGXFSZ never end the program.
class StreamFile {
 public:
  // Creates the file at `path` or empties it.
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
