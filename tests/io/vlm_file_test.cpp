#include "io/vlm_file.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "workspace/app_error.h"

namespace velmor::io {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StrEq;
using testing::ThrowsMessage;

// A truth-table sheet for n = 1, m = 2 holding the example of the file format: "10", "13".
Sheet ExampleTable() {
  Sheet grid(3, 3, 1, 1, 20, 20);
  grid.SetCell(1, 1, "1");
  grid.SetCell(2, 1, "0");
  grid.SetCell(1, 2, "1");
  return grid;
}

std::string Written(const Sheet& grid, int n, int m, int lineCount) {
  std::ostringstream out;
  WriteVlm(out, grid, n, m, lineCount);
  return out.str();
}

int OpenFdCount() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// Lowers the largest file this process may write (root included) and ignores the signal that
// would otherwise end the process, so a write past the limit fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// A user and group with no rights of their own ("nobody").
constexpr uid_t kOtherUser = 65534;

// In a child process: root drops to kOtherUser, so that permissions apply to it.
void BecomeAnotherUser() {
  if (::geteuid() != 0) return;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
    std::_Exit(20);
}

// (device, inode) of every file synced by this process since the last clear.
std::vector<std::pair<dev_t, ino_t>>& SyncedFiles() {
  static std::vector<std::pair<dev_t, ino_t>> synced;
  return synced;
}

}  // namespace
}  // namespace velmor::io

// Stands in for the C library's fsync in this test program (the io library is linked into it
// statically): records what is synced, then syncs it.
extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0) velmor::io::SyncedFiles().emplace_back(st.st_dev, st.st_ino);
  return real(fd);
}

namespace velmor::io {
namespace {

class VlmFileTest : public testing::Test {
 protected:
  fs::path Put(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> DirNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }

  support::TempDir temp_{"velmor-io"};
  const fs::path& dir_ = temp_.Path();
};

TEST(WriteVlm, ExampleFile) {
  EXPECT_EQ(Written(ExampleTable(), 1, 2, 2), "1\r\n2\r\n10\r\n13\r\n");
}

TEST(WriteVlm, CellTextsBecomeZeroOneOrThree) {
  struct {
    const char* text;
    char want;
  } const cases[] = {{"1", '1'},  {"0", '0'},  {"", '3'},   {"2", '3'},  {"abc", '3'},
                     {"-1", '3'}, {" 1", '1'}, {"$0", '0'}, {"01", '1'}, {"1 ", '3'}};
  Sheet grid(1, 2, 0, 1, 20, 20);
  std::string want = "0\r\n10\r\n";
  for (int k = 0; k < 10; ++k) {
    grid.SetCell(k, 1, cases[k].text);
    want += cases[k].want;
  }
  EXPECT_EQ(Written(grid, 0, 10, 1), want + "\r\n");
}

TEST(WriteVlm, NegativeAndLargeCountsAsDecimalText) {
  EXPECT_EQ(Written(ExampleTable(), -3, 0, 0), "-3\r\n0\r\n");
  EXPECT_EQ(Written(ExampleTable(), 1, 0, 2), "1\r\n0\r\n\r\n\r\n");
}

TEST(FileErrorText, SystemErrorsToMessages) {
  struct {
    int error;
    const char* want;
  } const cases[] = {{ENOENT, "File not found"},     {ENOTDIR, "File not found"},
                     {EACCES, "File access denied"}, {EPERM, "File access denied"},
                     {EROFS, "File access denied"},  {EISDIR, "File access denied"},
                     {ENOSPC, "Disk full"},          {EFBIG, "Disk full"},
                     {EIO, "I/O error 5"},           {EMFILE, "I/O error 24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(FileErrorText(c.error), c.want);
  }
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // then two more reads give ""
};

TEST_F(VlmFileTest, ReadsLinesAsText) {
  const std::string block(64 * 1024 - 1, 'a');
  const ReadCase cases[] = {
      {"CR LF", "1\r\n2\r\n01\r\n", {"1", "2", "01"}},
      {"LF only", "1\n2\n01\n", {"1", "2", "01"}},
      {"no end on the last line", "1\r\n2\n01", {"1", "2", "01"}},
      {"short and missing lines", "3\r\n2\r\n1\r\n", {"3", "2", "1"}},
      {"empty lines", "\r\n\nz\r\n", {"", "", "z"}},
      {"empty file", "", {}},
      {"byte 26 ends the text", "1\r\n2\x1a\r\n01\r\n", {"1", "2"}},
      {"byte 26 at a line start",
       "1\r\n\x1a"
       "2\r\n",
       {"1"}},
      {"lone CR stays", "a\rb\r\n", {"a\rb"}},
      {"CR CR LF", "a\r\r\n", {"a\r"}},
      {"CR before the end", "a\r", {"a\r"}},
      {"CR before byte 26", "a\r\x1a", {"a\r"}},
      {"binary junk",
       std::string("\0\xff\x80\n\x01\x02", 6),
       {std::string("\0\xff\x80", 3), "\x01\x02"}},
      {"huge numbers read as they stand",
       "99999999999999999999\r\n-5\r\n",
       {"99999999999999999999", "-5"}},
      {"CR LF across blocks", block + "\r\nb", {block, "b"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    VlmReader reader(Put("in.vlm", c.bytes));
    std::vector<std::string> got;
    for (std::size_t i = 0; i < c.lines.size() + 2; ++i) got.push_back(reader.NextLine());
    std::vector<std::string> want = c.lines;
    want.resize(c.lines.size() + 2);
    EXPECT_EQ(got, want);
  }
}

TEST_F(VlmFileTest, KeepsOnlyTheStartOfAnOverlongLine) {
  std::string bytes(1 << 20, '1');
  bytes[100] = '0';
  VlmReader reader(Put("long.vlm", bytes + "\r\nnext\r\n"));
  const std::string first = reader.NextLine();
  EXPECT_EQ(first.size(), kMaxKeptLine);
  EXPECT_EQ(first, bytes.substr(0, kMaxKeptLine));
  EXPECT_EQ(reader.NextLine(), "next");
}

TEST_F(VlmFileTest, SaveThenReadGivesTheWrittenLines) {
  Sheet grid(5, 9, 3, 1, 20, 20);  // n = 3, m = 2
  const char* values[] = {"1", "0", "",  "x", "1", "1", "0", "",
                          "2", "0", "1", "1", "0", "0", "",  "1"};
  for (int r = 1; r <= 8; ++r) {
    grid.SetCell(3, r, values[2 * (r - 1)]);
    grid.SetCell(4, r, values[2 * (r - 1) + 1]);
  }
  const fs::path target = dir_ / "t.vlm";
  SaveVlm(target, grid, 3, 2, 8);
  EXPECT_EQ(Contents(target), Written(grid, 3, 2, 8));

  VlmReader reader(target);
  std::vector<std::string> lines;
  for (int i = 0; i < 11; ++i) lines.push_back(reader.NextLine());
  EXPECT_THAT(lines, ElementsAre("3", "2", "10", "33", "11", "03", "30", "11", "00", "31", ""));
  EXPECT_THAT(DirNames(), ElementsAre("t.vlm"));  // no temporary file left behind
}

TEST_F(VlmFileTest, SaveReplacesTheWholeFileAndKeepsItsPermissions) {
  const fs::path target = Put("t.vlm", std::string(1000, 'x'));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveVlm(target, ExampleTable(), 1, 2, 2);
  EXPECT_EQ(Contents(target), "1\r\n2\r\n10\r\n13\r\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(VlmFileTest, SaveThroughALinkReplacesTheFileItPointsTo) {
  const fs::path real = Put("real.vlm", "old");
  const fs::path link = dir_ / "link.vlm";
  fs::create_symlink(real, link);
  SaveVlm(link, ExampleTable(), 1, 2, 2);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "1\r\n2\r\n10\r\n13\r\n");
  EXPECT_THAT(DirNames(), ElementsAre("link.vlm", "real.vlm"));
}

TEST_F(VlmFileTest, SaveThroughADanglingLinkCreatesTheFileItNames) {
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("sub/new.vlm", dir_ / "link.vlm");
  fs::create_symlink("link.vlm", dir_ / "link2.vlm");  // a chain of links
  SaveVlm(dir_ / "link2.vlm", ExampleTable(), 1, 2, 2);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.vlm"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.vlm"));
  EXPECT_EQ(Contents(dir_ / "sub/new.vlm"), "1\r\n2\r\n10\r\n13\r\n");
  EXPECT_THAT(DirNames(), ElementsAre("link.vlm", "link2.vlm", "sub"));
}

TEST_F(VlmFileTest, SaveThroughALinkLoopIsRefusedAndKeepsTheLinks) {
  fs::create_symlink("b.vlm", dir_ / "a.vlm");
  fs::create_symlink("a.vlm", dir_ / "b.vlm");
  EXPECT_THAT([&] { SaveVlm(dir_ / "a.vlm", ExampleTable(), 1, 2, 2); },
              ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_EQ(fs::read_symlink(dir_ / "a.vlm"), "b.vlm");
  EXPECT_EQ(fs::read_symlink(dir_ / "b.vlm"), "a.vlm");
  EXPECT_THAT(DirNames(), ElementsAre("a.vlm", "b.vlm"));
}

TEST_F(VlmFileTest, SaveKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path target = Put("t.vlm", "old");
  ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherUser), 0);
  SaveVlm(target, ExampleTable(), 1, 2, 2);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(Contents(target), "1\r\n2\r\n10\r\n13\r\n");
}

TEST_F(VlmFileTest, SaveSyncsTheFolderAfterTheRename) {
  const fs::path target = Put("t.vlm", "old");
  struct stat folder {};
  ASSERT_EQ(::stat(dir_.c_str(), &folder), 0);
  SyncedFiles().clear();
  SaveVlm(target, ExampleTable(), 1, 2, 2);
  struct stat file {};
  ASSERT_EQ(::stat(target.c_str(), &file), 0);
  // The new file first, then the folder that holds its new name.
  EXPECT_THAT(SyncedFiles(), ElementsAre(std::pair{file.st_dev, file.st_ino},
                                         std::pair{folder.st_dev, folder.st_ino}));
}

TEST_F(VlmFileTest, SaveRemovesTemporaryFilesOfEndedProcesses) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string stale = ".velmor-" + std::to_string(ended) + "-0123456789abcdef.tmp";
  const std::string live = ".velmor-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
  for (const std::string& name :
       {stale, live, std::string(".velmor-notes.tmp"), std::string(".velmor-1-0123.tmp")})
    Put(name, "partial");
  SaveVlm(dir_ / "t.vlm", ExampleTable(), 1, 2, 2);
  EXPECT_THAT(DirNames(), ElementsAre(".velmor-1-0123.tmp", live, ".velmor-notes.tmp", "t.vlm"));
}

// The folder takes no new file, the file itself may be written (a file shared by its owner in
// a folder only the owner may change): the save writes over the file. Root may write anywhere,
// so as root the test runs as another user, in a child process.
TEST_F(VlmFileTest, SaveWritesInPlaceWhenTheFolderTakesNoNewFile) {
  const fs::path target = Put("t.vlm", std::string(1000, 'x'));
  Sheet big(64, 1025, 10, 1, 20, 20);  // n = 10, m = 2: 1024 lines, some 4 KiB
  fs::permissions(target, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_write |
                              fs::perms::group_read | fs::perms::group_write);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_EXIT(
      {
        BecomeAnotherUser();
        SaveVlm(target, ExampleTable(), 1, 2, 2);
        if (Contents(target) != "1\r\n2\r\n10\r\n13\r\n") std::_Exit(10);
        if (DirNames() != std::vector<std::string>{"t.vlm"}) std::_Exit(11);
        FileSizeLimit limit(100);
        std::string message;
        try {
          SaveVlm(target, big, 10, 2, 1024);
        } catch (const AppError& e) {
          message = e.what();
        }
        std::_Exit(message == msg::InPlaceWriteFailed("Disk full") ? 0 : 12);
      },
      testing::ExitedWithCode(0), "");
  fs::permissions(dir_, fs::perms::owner_all);
  // The failed save stopped inside the new text: the file holds its start after a NUL byte,
  // which marks it unfinished, never the old text mixed with the new.
  EXPECT_EQ(Contents(target), '\0' + Written(big, 10, 2, 1024).substr(1, 99));
}

// A file's own protection holds: a file its mode keeps this user from writing is refused and
// stays as it was; root is refused a file without any write bit; another user's file is never
// replaced by one of this user's: it is written in place, after asking, and keeps its owner.
// The unprivileged part runs as another user in a child process (when the test runs as root).
TEST_F(VlmFileTest, SaveRespectsTheFilesProtection) {
  const auto refused = [](const fs::path& path, const InPlaceConsent& consent = {}) {
    try {
      SaveVlm(path, ExampleTable(), 1, 2, 2, consent);
    } catch (const AppError& e) {
      return std::string(e.what());
    }
    return std::string("saved");
  };
  const fs::path readOnly = Put("ro.vlm", "old");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(refused(readOnly), "File access denied");
  EXPECT_EQ(Contents(readOnly), "old");
  if (::geteuid() != 0) GTEST_SKIP() << "other users' files need root to set up";

  // Root replaces another user's file and keeps its owner.
  const fs::path others = Put("others.vlm", "old");
  ASSERT_EQ(::chown(others.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(refused(others), "saved");
  struct stat st {};
  ASSERT_EQ(::stat(others.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(Contents(others), "1\r\n2\r\n10\r\n13\r\n");

  // Root's files in a folder the other user may write.
  const fs::path private600 = Put("private.vlm", "old");
  fs::permissions(private600, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path shared666 = Put("shared.vlm", "old");
  fs::permissions(shared666, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read | fs::perms::others_write);
  fs::permissions(dir_, fs::perms::all);
  EXPECT_EXIT(
      {
        BecomeAnotherUser();
        if (refused(private600) != "File access denied") std::_Exit(10);
        int asked = 0;
        const auto no = [&] {
          ++asked;
          return false;
        };
        if (refused(shared666, no) != msg::kCancelled || asked != 1) std::_Exit(11);
        if (Contents(shared666) != "old") std::_Exit(12);
        const auto yes = [&] {
          ++asked;
          return true;
        };
        if (refused(shared666, yes) != "saved" || asked != 2) std::_Exit(13);
        const fs::path own = dir_ / "own.vlm";
        if (refused(own) != "saved") std::_Exit(14);
        fs::permissions(own, fs::perms::owner_read);
        if (refused(own) != "File access denied") std::_Exit(15);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(Contents(private600), "old");
  ASSERT_EQ(::stat(shared666.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(Contents(shared666), "1\r\n2\r\n10\r\n13\r\n");
}

// A name longer than the file system takes says so.
TEST_F(VlmFileTest, SaveToTooLongANameSaysSo) {
  try {
    SaveVlm(dir_ / std::string(300, 'a'), ExampleTable(), 1, 2, 2);
    ADD_FAILURE() << "saved";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), msg::kNameTooLong);
  }
}

TEST_F(VlmFileTest, OpenErrorsAndNoFileLeftOpen) {
  Put("plain", "1\r\n");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", dir_ / "link-to-fifo");
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  struct {
    fs::path path;
    const char* want;
  } const cases[] = {{dir_ / "missing.vlm", "File not found"},
                     {dir_ / "plain/under-a-file.vlm", "File not found"},
                     {dir_ / "folder", "File access denied"},
                     {dir_ / "loop-a", "File not found"},
                     {dir_ / "fifo", msg::kNotRegularFile},  // no writer: would wait for one
                     {dir_ / "link-to-fifo", msg::kNotRegularFile},
                     {"/dev/zero", msg::kNotRegularFile},  // would never end
                     {"/dev/null", msg::kNotRegularFile}};
  const int fds = OpenFdCount();
  ::alarm(20);  // a reader that waits ends the test run instead of stalling it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_THAT([&] { VlmReader reader(c.path); }, ThrowsMessage<AppError>(StrEq(c.want)));
  }
  ::alarm(0);
  EXPECT_EQ(OpenFdCount(), fds);
}

TEST_F(VlmFileTest, OpenReadsARegularFileThroughALink) {
  Put("t.vlm", "1\r\n2\r\n");
  fs::create_symlink("t.vlm", dir_ / "link.vlm");
  VlmReader reader(dir_ / "link.vlm");
  EXPECT_EQ(reader.NextLine(), "1");
  EXPECT_EQ(reader.NextLine(), "2");
}

TEST_F(VlmFileTest, SaveErrorsLeaveTheFolderAsItWas) {
  Put("plain", "old");
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct {
    const char* name;
    const char* want;
  } const cases[] = {{"plain/under-a-file.vlm", "File not found"},
                     {"no-such-folder/t.vlm", "File not found"},
                     {"folder", "File access denied"},
                     {"fifo", msg::kNotRegularFile}};
  const int fds = OpenFdCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { SaveVlm(dir_ / c.name, ExampleTable(), 1, 2, 2); },
                ThrowsMessage<AppError>(StrEq(c.want)));
  }
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_THAT(DirNames(), ElementsAre("fifo", "folder", "plain"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Contents(dir_ / "plain"), "old");
}

TEST_F(VlmFileTest, FailedWriteKeepsTheOldFile) {
  const fs::path target = Put("t.vlm", "1\r\n2\r\n10\r\n13\r\n");
  Sheet big(64, 1025, 10, 1, 20, 20);  // n = 10, m = 2: 1024 lines, some 4 KiB
  const int fds = OpenFdCount();
  {
    FileSizeLimit limit(100);
    EXPECT_THAT([&] { SaveVlm(target, big, 10, 2, 1024); },
                ThrowsMessage<AppError>(StrEq("Disk full")));
  }
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_EQ(Contents(target), "1\r\n2\r\n10\r\n13\r\n");
  EXPECT_THAT(DirNames(), ElementsAre("t.vlm"));
}

}  // namespace
}  // namespace velmor::io
