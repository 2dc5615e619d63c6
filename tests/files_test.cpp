// What a whole file's write must do beyond its bytes: reach the disk before its name does and its
// folder after, keep the mode and owner of the file it replaces, go through symbolic links, leave
// no other file after a failure or a kill, refuse a file that another writer holds; and that
// every reason the program shows is its own Russian text.
#include "files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/text_files.h"

namespace {

// The calls of the program that make a file lasting, seen through definitions of this test
// program that take the place of the C library's and pass each call on to the system.
struct Call {
  enum Kind { kFileSync, kFolderSync, kRename } kind;
  ino_t inode;  // the file or folder synced, the file renamed
  std::string to;
};
std::vector<Call> calls;
int failingSyncs = 0;    // the next so many fsync calls fail with EIO
int failingRenames = 0;  // the next so many renames fail with EIO

void Note(Call::Kind kind, ino_t inode, const char* to = "") {
  calls.push_back({kind, inode, to});
}

ino_t InodeOf(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0 ? info.st_ino : 0;
}

}  // namespace

extern "C" int fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    Note(S_ISDIR(info.st_mode) ? Call::kFolderSync : Call::kFileSync, info.st_ino);
  }
  if (failingSyncs > 0) {
    --failingSyncs;
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
  Note(Call::kRename, InodeOf(from), to);
  if (failingRenames > 0) {
    --failingRenames;
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int rename(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace zunk {
namespace {

namespace fs = std::filesystem;

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class Files : public ::testing::Test {
 protected:
  Files() {
    char name[] = "/tmp/zunk-files-XXXXXX";
    EXPECT_NE(::mkdtemp(name), nullptr);
    folder_ = name;
    calls.clear();
  }
  ~Files() override {
    failingSyncs = failingRenames = 0;
    fs::remove_all(folder_);
  }
  // The message of the FileError that `write` throws, or "written".
  template <typename Write>
  static std::string Refusal(Write write) {
    try {
      write();
      return "written";
    } catch (const FileError& error) {
      return error.what();
    }
  }
  fs::path folder_;
};

// The file's content reaches the disk before the rename gives it its name, and the rename reaches
// it after, through the folder's sync: otherwise a crash may leave an empty file or the old one
// under the name after the program has reported success.
TEST_F(Files, AWholeFileIsOnTheDiskBeforeItsNameAndItsFolderAfter) {
  const fs::path file = folder_ / "a.zunk";
  for (const bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "replacing a file" : "a new file");
    calls.clear();
    WriteWhole(file.string(), replaces ? "new" : "old");
    const ino_t written = InodeOf(file.c_str());
    size_t renamed = calls.size();
    for (size_t k = 0; k < calls.size(); ++k) {
      if (calls[k].kind == Call::kRename && calls[k].to == file.string()) {
        EXPECT_EQ(calls[k].inode, written);
        renamed = k;
      }
    }
    ASSERT_LT(renamed, calls.size()) << "not renamed into place";
    bool fileSynced = false, folderSynced = false;
    for (size_t k = 0; k < calls.size(); ++k) {
      fileSynced |= k < renamed && calls[k].kind == Call::kFileSync && calls[k].inode == written;
      folderSynced |= k > renamed && calls[k].kind == Call::kFolderSync &&
                      calls[k].inode == InodeOf(folder_.c_str());
    }
    EXPECT_TRUE(fileSynced) << "the content is not synced before the rename";
    EXPECT_TRUE(folderSynced) << "the folder is not synced after the rename";
  }
}

// A failure at any stage, and an end before the commit, leave the old file as it was and nothing
// beside it.
TEST_F(Files, AFailureOrAnEndBeforeTheCommitLeavesTheOldFileAlone) {
  const fs::path file = folder_ / "h.csv";
  Put(file, "old");
  failingSyncs = 1;
  EXPECT_EQ(Refusal([&] { WriteWhole(file.string(), "new"); }),
            file.string() + ": ошибка ввода-вывода");
  EXPECT_EQ(Names(folder_), std::set<std::string>{"h.csv"});
  EXPECT_EQ(Slurp(file), "old");
  failingRenames = 1;  // the content named beside the file by now
  EXPECT_EQ(Refusal([&] { WriteWhole(file.string(), "new"); }),
            file.string() + ": ошибка ввода-вывода");
  EXPECT_EQ(Names(folder_), std::set<std::string>{"h.csv"});
  EXPECT_EQ(Slurp(file), "old");

  // Room for part of the text only.
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY}, small{1000, RLIM_INFINITY};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string failure = Refusal([&] { WriteWhole(file.string(), std::string(5000, 'x')); });
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
  EXPECT_EQ(failure, file.string() + ": файл слишком велик");
  EXPECT_EQ(Names(folder_), std::set<std::string>{"h.csv"});
  EXPECT_EQ(Slurp(file), "old");

  {
    WholeFile unfinished(file.string());
    unfinished.Write("new");
  }
  EXPECT_EQ(Names(folder_), std::set<std::string>{"h.csv"});
  EXPECT_EQ(Slurp(file), "old");
}

// Killed while it writes, a writer leaves the old file and no other: its content has no name
// until it is whole.
TEST_F(Files, AWriterKilledWhileItWritesLeavesNoOtherFile) {
  const fs::path file = folder_ / "p.png";
  Put(file, "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WholeFile writing(file.string());
    writing.Write(std::string(100000, 'x'));
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) {
      ::_exit(1);
    }
    ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(Names(folder_), std::set<std::string>{"p.png"});
  EXPECT_EQ(Slurp(file), "old");
}

// The new file is the old one's in all but its content: whoever could read or run it before
// still can, and nobody else.
TEST_F(Files, TheNewFileKeepsTheModeAndOwnerOfTheOld) {
  const fs::path file = folder_ / "keep.zunk";
  for (const fs::perms mode :
       {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(02750)}) {
    SCOPED_TRACE(testing::Message() << std::oct << static_cast<int>(mode));
    Put(file, "old");
    fs::permissions(file, mode, fs::perm_options::replace);
    WriteWhole(file.string(), "new");
    EXPECT_EQ(fs::status(file).permissions(), mode);
    WholeFile pieces(file.string());
    pieces.Write("newer");
    pieces.Commit();
    EXPECT_EQ(fs::status(file).permissions(), mode);
    EXPECT_EQ(Slurp(file), "newer");
  }
  // A new file takes the user's mask, as any program's.
  fs::remove(file);
  const mode_t mask = ::umask(027);
  WriteWhole(file.string(), "new");
  ::umask(mask);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));

  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a file away";
  }
  Put(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(file.c_str(), 04750), 0);
  WriteWhole(file.string(), "new");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 04750u);  // a change of owner clears it, unless set after
}

// Every output goes through symbolic links to the file at their end, a missing one made there;
// a link into a missing folder, or a chain of links that loops, is refused with its reason.
TEST_F(Files, OutputsWriteThroughLinksToTheirTarget) {
  fs::create_directory(folder_ / "sub");
  Put(folder_ / "existing", "old");
  fs::permissions(folder_ / "existing", fs::perms(0600), fs::perm_options::replace);
  fs::create_symlink("existing", folder_ / "to-existing");
  fs::create_symlink("missing", folder_ / "dangling");
  fs::create_symlink("../existing", folder_ / "sub" / "up");  // relative to its own folder
  fs::create_symlink("sub/up", folder_ / "chain");
  fs::create_symlink("no-such-folder/file", folder_ / "into-nothing");
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");

  const struct {
    const char* name;
    void (*write)(const std::string& path, const std::string& text);
  } writers[] = {
      {"WriteWhole", [](const std::string& p, const std::string& t) { WriteWhole(p, t); }},
      {"WholeFile",
       [](const std::string& p, const std::string& t) {
         WholeFile file(p);
         file.Write(t);
         file.Commit();
       }},
      {"StreamFile",
       [](const std::string& p, const std::string& t) {
         StreamFile file(p);
         file.Write(t);
         file.Close();
       }},
  };
  const struct {
    const char* link;
    const char* target;  // the file written, or nothing when refused
    const char* reason;
  } cases[] = {
      {"to-existing", "existing", nullptr},
      {"dangling", "missing", nullptr},
      {"chain", "existing", nullptr},
      {"into-nothing", nullptr, "нет такого файла или папки"},
      {"loop-a", nullptr, "ссылки на файл замкнуты в круг или их слишком много"},
  };
  for (const auto& w : writers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << w.name << " into " << c.link);
      const fs::path link = folder_ / c.link;
      const std::string text = std::string(w.name) + " " + c.link;
      const std::string result = Refusal([&] { w.write(link.string(), text); });
      EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced";
      if (c.target == nullptr) {
        EXPECT_EQ(result, link.string() + ": " + c.reason);
        continue;
      }
      EXPECT_EQ(result, "written");
      EXPECT_EQ(Slurp(folder_ / c.target), text);
      if (std::string(c.target) == "existing") {
        EXPECT_EQ(fs::status(folder_ / c.target).permissions(), fs::perms(0600));
      }
    }
  }
  EXPECT_FALSE(fs::exists(folder_ / "no-such-folder"));
  // Nothing else was left anywhere.
  EXPECT_EQ(Names(folder_),
            (std::set<std::string>{"sub", "existing", "to-existing", "dangling", "missing", "chain",
                                   "into-nothing", "loop-a", "loop-b"}));
  EXPECT_EQ(Names(folder_ / "sub"), std::set<std::string>{"up"});
}

// A file that one writer holds is refused to a second at once, with its path and why, and keeps
// what the first writes: two runs never share an output. A file that was missing goes to the
// writer that finishes first; the other is refused then.
TEST_F(Files, AFileThatAnotherWriterHoldsIsRefused) {
  const fs::path file = folder_ / "shared.csv";
  const std::string busy = file.string() + ": файл записывает другая программа";
  const auto second = [&] {
    return std::vector<std::string>{
        Refusal([&] { WriteWhole(file.string(), "second"); }),
        Refusal([&] { WholeFile other(file.string()); }),
        Refusal([&] { StreamFile other(file.string()); }),
    };
  };
  const std::vector<std::string> refused(3, busy);
  {
    StreamFile stream(file.string());
    stream.Write("rows of the first\n");
    EXPECT_EQ(second(), refused);
    stream.Write("more rows\n");
    stream.Close();
  }
  EXPECT_EQ(Slurp(file), "rows of the first\nmore rows\n");
  {
    WholeFile whole(file.string());
    whole.Write("first");
    EXPECT_EQ(second(), refused);
    whole.Commit();
  }
  EXPECT_EQ(Slurp(file), "first");
  EXPECT_EQ(Refusal([&] { WriteWhole(file.string(), "later"); }), "written");  // once it is done

  fs::remove(file);
  WholeFile first(file.string());
  first.Write("first");
  WriteWhole(file.string(), "second");
  EXPECT_EQ(Refusal([&] { first.Commit(); }),
            file.string() + ": файл тем временем записала другая программа");
  EXPECT_EQ(Slurp(file), "second");
  EXPECT_EQ(Names(folder_), std::set<std::string>{"shared.csv"});
}

// The system's texts are English whatever the locale: none reaches a message. Every error number
// has a Russian text, the ones a file of this program meets a text of their own, any other its
// number.
TEST(SystemReason, EveryReasonIsRussian) {
  const auto russian = [](const std::string& text) {
    bool cyrillic = false;
    for (const unsigned char c : text) {
      if (std::isalpha(c) != 0) {
        return false;  // a Latin letter
      }
      cyrillic |= c == 0xD0 || c == 0xD1;  // a first byte of the Cyrillic letters in UTF-8
    }
    return cyrillic;
  };
  for (int error = 1; error < 4096; ++error) {
    SCOPED_TRACE(testing::Message() << "errno " << error);
    const std::string reason = SystemReason(error);
    EXPECT_TRUE(russian(reason)) << reason;
    EXPECT_NE(reason, std::strerror(error));
  }
  for (const int met :
       {ENOENT, EACCES, EPERM,  EISDIR,     ENOTDIR,      ENOSPC,    EDQUOT,  EFBIG,  EROFS, ENXIO,
        EPIPE,  EAGAIN, ELOOP,  EBADF,      ENAMETOOLONG, EEXIST,    ETXTBSY, EBUSY,  EIO,   EMFILE,
        ENFILE, ENOMEM, EINVAL, EOPNOTSUPP, EXDEV,        EOVERFLOW, ESTALE,  ENOLCK, ENODEV}) {
    EXPECT_EQ(SystemReason(met).find("номер"), std::string::npos) << "errno " << met;
  }
  EXPECT_EQ(SystemReason(4095), "ошибка системы номер 4095");
}

// The reasons of every kind of file, met where the program meets them.
TEST_F(Files, EveryKindOfFileGivesItsReasonInRussian) {
  fs::create_symlink("loop-b", folder_ / "loop-a");
  fs::create_symlink("loop-a", folder_ / "loop-b");
  const std::string loop = (folder_ / "loop-a").string();
  const std::string reason = loop + ": ссылки на файл замкнуты в круг или их слишком много";
  EXPECT_EQ(Refusal([&] { AppendWhole(loop, "row\n"); }), reason);
  EXPECT_EQ(Refusal([&] { ReadSmallFile(loop, 100); }), reason);
  EXPECT_EQ(Refusal([&] { StreamFile file(loop); }), reason);
  EXPECT_EQ(Refusal([&] { WriteWhole(loop, "text"); }), reason);
  EXPECT_EQ(Refusal([&] { StreamFile(99999, "descriptor 99999"); }),
            "descriptor 99999: файл не открыт");
}

}  // namespace
}  // namespace zunk
