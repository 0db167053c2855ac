// One writer at a time: saves of one file held in step by the test hook, and the cleanup of
// temporary files next to a live save.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "io/safe_file.h"
#include "tests/support/temp_dir.h"
#include "workspace/app_error.h"

namespace velmor::io {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TextWriter Text(std::string text) {
  return [text = std::move(text)](std::ostream& out) { out << text; };
}

// Holds the first save that reaches `step` there until Release(); other saves pass.
class Gate {
 public:
  explicit Gate(std::string step) : step_(std::move(step)) {
    detail::SetSaveStepHook([this](std::string_view at) {
      if (at != step_) return;
      std::unique_lock<std::mutex> lock(mutex_);
      if (held_) return;
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
    });
  }
  ~Gate() {
    Release();
    detail::SetSaveStepHook({});
  }
  void WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return held_; });
  }
  void Release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::string step_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false;
};

// A folder that takes no new file holding `file`, which this process may write: saves there
// go in place. Root may create files anywhere, so as root the checks run in a child process as
// the user nobody (65534). Runs `checks` there and returns what it printed on failure.
std::string InPlaceFolder(const std::function<void(const fs::path&)>& checks) {
  support::TempDir dir("velmor-lock");
  const fs::path folder = dir.Path() / "locked", file = folder / "t.txt";
  fs::create_directory(folder);
  std::ofstream(file) << "old";
  const bool root = ::geteuid() == 0;
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  if (root && ::chown(file.c_str(), 65534, 65534) != 0) return "chown failed";
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDERR_FILENO);
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      std::cerr << "cannot become nobody";
      ::_exit(1);
    }
    try {
      checks(file);
    } catch (const std::exception& e) {
      std::cerr << e.what();
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string said;
  char block[512];
  for (ssize_t got; (got = ::read(pipeFds[0], block, sizeof block)) > 0;)
    said.append(block, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return said.empty() ? "child failed" : said;
  return "";
}

// A second in-place save of the file waits while the first is held between its first byte and
// the rest; then it runs, and the file holds the second text, whole.
TEST(SaveLock, InPlaceSavesHeldInStepNeverMix) {
  const std::string failure = InPlaceFolder([](const fs::path& file) {
    const std::string first(100000, 'a'), second = "b" + std::string(50000, 'c');
    Gate gate("in place: marked");
    std::thread a([&] { SaveText(file, Text(first)); });
    gate.WaitHeld();
    std::atomic<bool> secondDone = false;
    std::thread b([&] {
      SaveText(file, Text(second));
      secondDone = true;
    });
    std::this_thread::sleep_for(300ms);
    const bool waited = !secondDone;
    gate.Release();
    a.join();
    b.join();
    if (!waited) throw std::runtime_error("the second save did not wait for the first");
    if (ReadAll(file) != second) throw std::runtime_error("mixed: " + ReadAll(file).substr(0, 40));
  });
  EXPECT_EQ(failure, "");
}

// Past the wait, the second save fails saying why, and writes nothing.
TEST(SaveLock, ASecondWriterGivesUpAfterItsWait) {
  const std::string failure = InPlaceFolder([](const fs::path& file) {
    detail::SetLockWait(200ms);
    Gate gate("in place: marked");
    std::thread a([&] { SaveText(file, Text("first")); });
    gate.WaitHeld();
    std::string message;
    try {
      SaveText(file, Text("second"));
    } catch (const AppError& e) {
      message = e.what();
    }
    gate.Release();
    a.join();
    if (message != kFileBusy) throw std::runtime_error("second save: '" + message + "'");
    if (ReadAll(file) != "first") throw std::runtime_error("file: " + ReadAll(file));
  });
  EXPECT_EQ(failure, "");
}

// The rename of a save waits for an in-place save of the same file to end: held between its
// first byte and the rest, the in-place save would otherwise go on writing into a file the
// rename had already replaced. Root renames anywhere; the in-place save runs as another user.
TEST(SaveLock, RenameWaitsForAnInPlaceSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: a rename and an in-place save of one file";
  support::TempDir dir("velmor-lock");
  const fs::path file = dir.Path() / "t.txt";
  std::ofstream(file) << "old";
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // nobody's file in root's folder: nobody saves it in place.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    detail::SetSaveStepHook([&](std::string_view at) {
      if (at != "in place: marked") return;
      char c = 'r';
      static_cast<void>(::write(ready[1], &c, 1));
      static_cast<void>(::read(go[0], &c, 1));
    });
    try {
      SaveText(file, Text(std::string(1000, 'x')));
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::atomic<bool> renamed = false;
  std::thread root([&] {
    SaveText(file, Text("root's"));
    renamed = true;
  });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(renamed) << "the rename did not wait for the in-place save";
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  root.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadAll(file), "root's");
}

// A temporary file whose lock is held is a live save's, whatever its name says about its
// process: a save in another PID namespace or on another host shows a number that is no
// process here. It stays; once its lock is free, it goes.
TEST(SaveLock, CleanupLeavesATemporaryFileWhoseLockIsHeld) {
  support::TempDir dir("velmor-lock");
  pid_t gone = 4194000;
  while (::kill(gone, 0) == 0 || errno != ESRCH) --gone;
  const fs::path live = dir.Path() / (".velmor-" + std::to_string(gone) + "-0123456789abcdef.tmp");
  std::ofstream(live) << "partial";
  const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  SaveText(dir.Path() / "t.txt", Text("one"));
  EXPECT_TRUE(fs::exists(live));
  ::close(fd);
  SaveText(dir.Path() / "t.txt", Text("two"));
  EXPECT_FALSE(fs::exists(live));
}

}  // namespace
}  // namespace velmor::io
