#include "io/safe_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <thread>
#include <vector>

#include "workspace/app_error.h"

namespace velmor::io {
namespace {

using detail::kBlockSize;
using detail::ThrowFileError;

// A folder keeps the message it always had; pipes, devices and sockets get their own.
void RefuseUnlessRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) ThrowFileError(EISDIR);
  if (!S_ISREG(st.st_mode)) throw AppError(msg::kNotRegularFile);
}

// A std::streambuf over a file descriptor that remembers the first write error, so the caller
// can report the system's error number rather than a bare stream failure.
class FdWriteBuf : public std::streambuf {
 public:
  explicit FdWriteBuf(int fd) : fd_(fd), buf_(kBlockSize) { ResetPut(); }
  [[nodiscard]] int Error() const { return error_; }
  [[nodiscard]] off_t Written() const { return written_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain() ? 0 : -1; }
  // A text as long as the buffer or longer goes straight to the descriptor, after what is
  // buffered, instead of being copied through the buffer.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (count < static_cast<std::streamsize>(buf_.size()))
      return std::streambuf::xsputn(text, count);
    if (!Drain() || !WriteAll(text, text + count)) return 0;
    return count;
  }

 private:
  void ResetPut() { setp(buf_.data(), buf_.data() + buf_.size()); }

  bool Drain() {
    if (!WriteAll(pbase(), pptr())) return false;
    ResetPut();
    return true;
  }

  bool WriteAll(const char* p, const char* end) {
    if (error_ != 0) return false;
    while (p < end) {
      const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(end - p));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      p += written;
      written_ += written;
    }
    return true;
  }

  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
  off_t written_ = 0;
};

// The test hooks of detail::SetSaveStepHook and detail::SetLockWait.
struct TestHooks {
  std::mutex mutex;
  detail::SaveStepHook step;
  std::chrono::milliseconds lockWait = kLockWait;
};
TestHooks& Hooks() {
  static TestHooks hooks;
  return hooks;
}

void Step(std::string_view name) {
  detail::SaveStepHook hook;
  {
    const std::lock_guard<std::mutex> lock(Hooks().mutex);
    hook = Hooks().step;
  }
  if (hook) hook(name);
}

std::chrono::milliseconds LockWait() {
  const std::lock_guard<std::mutex> lock(Hooks().mutex);
  return Hooks().lockWait;
}

// Takes the exclusive advisory lock (flock) on `fd`, waiting until `until` for a save of the
// same file to finish; throws kFileBusy after that. A file system that has no such locks
// (ENOLCK, EOPNOTSUPP) saves without one, as it always did.
void LockForSaving(int fd, std::chrono::steady_clock::time_point until) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return;
    if (std::chrono::steady_clock::now() >= until) throw AppError(kFileBusy);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Whether `fd` is still the file that `path` names (a save that replaced it by a rename while
// this one waited for its lock leaves `fd` on a file no one will read again).
bool StillNamedBy(int fd, const std::filesystem::path& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// `target` opened with `flags` (never through a link at its end: a link put there after it was
// resolved is refused with "File access denied") and locked for saving, once it is still the
// file that `target` names. Returns an empty handle when `target` cannot be opened and
// `mustExist` is false; else throws the error of opening it.
detail::FileHandle OpenLocked(const std::filesystem::path& target, int flags, bool mustExist) {
  const auto until = std::chrono::steady_clock::now() + LockWait();
  for (;;) {
    detail::FileHandle file(::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
      if (!mustExist) return {};
      ThrowFileError(errno == ELOOP ? EACCES : errno);
    }
    LockForSaving(file.Get(), until);
    if (StillNamedBy(file.Get(), target)) return file;
  }
}

// Temporary files are named ".velmor-<pid>-<16 hex digits>.tmp" after the process that writes
// them, so that a later save can tell one left by a process that no longer runs.
constexpr std::string_view kTempPrefix = ".velmor-";
constexpr std::string_view kTempSuffix = ".tmp";

// The folder a file at `path` is in, as a path that names it also for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The process that wrote the temporary file `name`, or 0 when the name is not one of ours.
pid_t TempFileOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name.remove_prefix(kTempPrefix.size());
  name.remove_suffix(kTempSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || name.size() - dash - 1 != 16) return 0;
  if (!std::ranges::all_of(name.substr(dash + 1),
                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
    return 0;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
  if (ec != std::errc() || end != name.data() + dash || pid <= 0) return 0;
  return pid;
}

// Removes the temporary files in `folder` whose writer has ended without removing them (it was
// killed mid-save). A save holds the lock of its temporary file from its creation to its
// rename, so a file whose lock is taken is never removed: a live save in another PID
// namespace, or on another host of a network file system, is not "no such process" here. A
// file whose process number is in use again stays until a later save. Nothing here stops the
// save: a folder that cannot be listed is left as it is.
void RemoveStaleTempFiles(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename();
    const pid_t owner = TempFileOwner(name);
    // kill with no signal only asks: EPERM means the process runs under another user.
    if (owner == 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    const detail::FileHandle file(
        ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Unlinked only while this lock is held: its writer, which takes the lock right after
    // creating the file, then finds the file gone and makes another.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (StillNamedBy(file.Get(), it->path())) ::unlink(it->path().c_str());
  }
}

// The new file SaveVlm writes: created beside the target under a name no one else uses, and
// removed again unless RenameOver() put it in the target's place.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() {
    if (!path_.empty() && !committed_) {
      file_.Close();
      ::unlink(path_.c_str());
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file in `folder`; returns 0, or the error number that prevented it.
  int Create(const std::filesystem::path& folder) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0;; ++attempt) {
      char name[64];
      std::snprintf(name, sizeof name, ".velmor-%ld-%016llx.tmp", static_cast<long>(::getpid()),
                    static_cast<unsigned long long>(random()));
      path_ = folder / name;
      file_ = detail::FileHandle(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                        0666));  // the umask applies, as for any new file
      if (file_.Get() >= 0) {
        // The lock tells a cleanup of another save that this file is alive; it is held by a
        // second descriptor of the same open file until the file is renamed or removed.
        static_cast<void>(::flock(file_.Get(), LOCK_EX | LOCK_NB));
        struct stat st {};
        if (::fstat(file_.Get(), &st) == 0 && st.st_nlink == 0) continue;  // removed meanwhile
        lock_ = detail::FileHandle(::fcntl(file_.Get(), F_DUPFD_CLOEXEC, 0));
        return 0;
      }
      const int error = errno;
      if (error != EEXIST || attempt == 100) {
        path_.clear();
        return error;
      }
    }
  }

  [[nodiscard]] int Fd() const { return file_.Get(); }

  // Makes the data durable and closes the file.
  void Sync() {
    // EINVAL: the file system has no notion of syncing; the data is as safe as it can be.
    if (::fsync(file_.Get()) != 0 && errno != EINVAL) ThrowFileError(errno);
    if (const int error = file_.Close(); error != 0) ThrowFileError(error);
  }

  // Renames the synced file over `target`; returns 0, or the error number of the rename.
  int RenameOver(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    committed_ = true;
    return 0;
  }

 private:
  std::filesystem::path path_;
  detail::FileHandle file_, lock_;
  bool committed_ = false;
};

// Makes a rename in `folder` durable. A folder this process cannot open is left to the system.
void SyncFolder(const std::filesystem::path& folder) {
  detail::FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return;
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) ThrowFileError(errno);
}

// Links the kernel follows at most before it gives up with ELOOP (Linux's MAXSYMLINKS).
constexpr int kMaxLinkHops = 40;

// The kernel's rule for links in shared folders (fs.protected_symlinks), kept whether or not the
// system turns it on: a link in a folder that is sticky and writable by everyone is followed
// only by the link's owner, or when the folder's owner owns it. Otherwise another user could
// plant a link in /tmp and have a save write to any file this user may write.
bool MayFollow(const std::filesystem::path& link, const struct stat& st) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// The file a write to `path` reaches: symbolic links at its end are followed one by one, also a
// link to a file that does not exist yet, which is then where the file is created. A loop (or a
// chain longer than the kernel follows) throws ELOOP's text, "File not found"; a link that
// MayFollow refuses, "File access denied".
std::filesystem::path FollowLinks(std::filesystem::path path) {
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinkHops) ThrowFileError(ELOOP);
    if (!MayFollow(path, st)) ThrowFileError(EACCES);
    std::error_code error;
    std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) ThrowFileError(error.value());
    path = next.is_absolute() ? std::move(next) : path.parent_path() / next;
  }
}

// Writes the file's lines to `fd` and sets `written` to their length in bytes; throws the
// error that stopped them, as `describe` words it.
template <typename Describe>
void WriteLines(int fd, const TextWriter& write, Describe describe, off_t* written = nullptr) {
  FdWriteBuf buf(fd);
  std::ostream out(&buf);
  write(out);
  out.flush();
  if (buf.Error() != 0) throw AppError(describe(buf.Error()));
  if (!out) throw AppError(describe(EIO));
  if (written != nullptr) *written = buf.Written();
}

// Writes all of `data` at `offset`; returns 0 or the error number.
int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return 0;
}

// fsync, where the file system knows it (EINVAL: it does not, and the data is as safe as it
// can be); returns 0 or the error number.
int SyncData(int fd) { return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0; }

// Counts the bytes a writer gives, keeping none of them.
class CountingBuf : public std::streambuf {
 public:
  [[nodiscard]] off_t Count() const { return count_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) ++count_;
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char*, std::streamsize count) override {
    count_ += count;
    return count;
  }

 private:
  off_t count_ = 0;
};

// Passes a writer's bytes on to `next` with the first one written as NUL; the first byte is
// kept (First()) to be written last.
class FirstByteHeld : public std::streambuf {
 public:
  explicit FirstByteHeld(std::streambuf& next) : next_(next) {}
  [[nodiscard]] std::optional<char> First() const { return first_; }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (count <= 0) return 0;
    std::streamsize from = 0;
    if (!first_) {
      first_ = text[0];
      if (traits_type::eq_int_type(next_.sputc('\0'), traits_type::eof())) return 0;
      from = 1;
    }
    return next_.sputn(text + from, count - from) == count - from ? count : 0;
  }
  int sync() override { return next_.pubsync(); }

 private:
  std::streambuf& next_;
  std::optional<char> first_;
};

// The save that writes over the file itself (see SaveText), under the file's lock. The steps
// are ordered so that the file is never a mix of the old and the new text: while the first
// byte is NUL, the file is marked unfinished and Open refuses it. The text is made twice and
// never held whole: once to count its bytes, once to write them.
void SaveInPlace(const std::filesystem::path& target, const TextWriter& write,
                 const InPlaceConsent& consent) {
  if (consent && !consent()) throw AppError(msg::kCancelled);
  // Nothing is written before the lock: a failure up to it leaves the file as it was.
  detail::FileHandle file = OpenLocked(target, O_WRONLY, true);
  const int fd = file.Get();
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowFileError(errno);
  if (!S_ISREG(st.st_mode)) throw AppError(msg::kNotRegularFile);
  CountingBuf counter;
  {
    std::ostream out(&counter);
    write(out);
  }
  const off_t length = counter.Count();
  // The room for the new text, reserved beyond the file's end without changing the file (the
  // KEEP_SIZE form; posix_fallocate would lengthen it): a disk without that room fails here,
  // before the old text is touched. A file system without the call saves as before.
  if (length > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    ThrowFileError(errno);
  const auto check = [](int error) {
    if (error != 0) throw AppError(msg::InPlaceWriteFailed(FileErrorText(error)));
  };
  if (length == 0) {
    check(::ftruncate(fd, 0) != 0 ? errno : 0);
  } else {
    static constexpr char kUnfinished = '\0';
    check(WriteAllAt(fd, &kUnfinished, 1, 0));
    check(SyncData(fd));
    Step("in place: marked");
    check(::lseek(fd, 0, SEEK_SET) < 0 ? errno : 0);
    FdWriteBuf buf(fd);
    FirstByteHeld held(buf);
    {
      std::ostream out(&held);
      write(out);
      out.flush();
      check(buf.Error());
      if (!out) check(EIO);
    }
    // The old text's tail, where the new text is shorter.
    check(::ftruncate(fd, buf.Written()) != 0 ? errno : 0);
    check(SyncData(fd));
    const char first = held.First().value_or(kUnfinished);
    check(WriteAllAt(fd, &first, 1, 0));
  }
  check(SyncData(fd));
  check(file.Close());
}

// Whether the file's own protection lets this process save over it: throws "File access
// denied" when it does not; true when the file may be replaced by a new one, false when it may
// only be written in place (another user's file that this user may write).
bool MayReplace(const std::filesystem::path& target, const struct stat& old) {
  const uid_t me = ::geteuid();
  if (me == 0) {
    // Root may write anything; a file that no one may write is left alone, as editors do.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowFileError(EACCES);
    return true;
  }
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowFileError(errno);
  return old.st_uid == me;
}

// The extended attributes of the file at `from` (its POSIX ACLs among them, stored as the
// attributes system.posix_acl_*) set on the new file `to`, as far as this process may set them:
// an attribute it may not set (another user's security label, say) is left out, as is every
// attribute on a file system that has none.
void CopyAttributes(const std::filesystem::path& from, int to) {
  const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<std::size_t>(size));
  const ssize_t listed = ::llistxattr(from.c_str(), names.data(), names.size());
  if (listed <= 0) return;
  std::vector<char> value;
  const char* const end = names.data() + listed;
  for (const char* name = names.data(); name < end; name += std::strlen(name) + 1) {
    const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    if (::lgetxattr(from.c_str(), name, value.data(), value.size()) != length) continue;
    static_cast<void>(::fsetxattr(to, name, value.data(), value.size(), 0));
  }
}

// Errors of creating or renaming a file in a folder that the file itself may still overcome.
bool FolderRefused(int error) { return error == EACCES || error == EPERM; }

}  // namespace

namespace detail {

FileHandle::~FileHandle() { Close(); }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int FileHandle::Close() {
  if (fd_ < 0) return 0;
  // Linux releases the descriptor even when close fails, so it is never closed twice.
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace detail

std::string FileErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return msg::kFileNotFound;
    case ENAMETOOLONG:
      return msg::kNameTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return msg::kFileAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return msg::kDiskFull;
    default:
      return msg::IoError(errorNumber);
  }
}

namespace detail {

void ThrowFileError(int errorNumber) { throw AppError(FileErrorText(errorNumber)); }

FileHandle OpenForReading(const std::filesystem::path& path) {
  // A pipe without a writer, a terminal or a device such as /dev/zero would make the reading
  // wait or never end: only a regular file is opened. The check is made before opening (opening
  // a device can have effects of its own) and again on what was opened, which O_NONBLOCK keeps
  // from waiting for a writer if a pipe was put there in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ThrowFileError(errno);
  RefuseUnlessRegular(st);
  detail::FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) ThrowFileError(errno);
  if (::fstat(file.Get(), &st) != 0) ThrowFileError(errno);
  RefuseUnlessRegular(st);
  // Files of /proc and /sys call themselves regular, but are made as they are read, and some
  // (/proc/self/pagemap) have no end.
  struct statfs fs {};
  if (::fstatfs(file.Get(), &fs) == 0 &&
      (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC))
    throw AppError(msg::kNotRegularFile);
  return file;
}

}  // namespace detail

namespace {

void SaveSafely(const std::filesystem::path& requested, const TextWriter& write,
                const InPlaceConsent& consent) {
  const std::filesystem::path target = FollowLinks(requested);
  const std::filesystem::path folder = FolderOf(target);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    RefuseUnlessRegular(old);
    if (!MayReplace(target, old)) {
      SaveInPlace(target, write, consent);
      return;
    }
  }
  RemoveStaleTempFiles(folder);

  TempFile temp;
  if (const int error = temp.Create(folder); error != 0) {
    if (!exists || !FolderRefused(error)) ThrowFileError(error);
    SaveInPlace(target, write, consent);
    return;
  }
  if (exists) {
    // Owner and group as far as this process may give them (root: both; the owner: a group it
    // is in); a change of owner clears the set-id bits, so the mode comes after.
    if (::fchown(temp.Fd(), old.st_uid, old.st_gid) != 0)
      static_cast<void>(::fchown(temp.Fd(), static_cast<uid_t>(-1), old.st_gid));
    if (::fchmod(temp.Fd(), old.st_mode & 07777) != 0) ThrowFileError(errno);
    CopyAttributes(target, temp.Fd());
  }
  WriteLines(temp.Fd(), write, FileErrorText);
  temp.Sync();
  // The rename waits for a save of the same file in progress: it never lands in the middle of
  // an in-place save. Read access is enough for the lock; a file this user cannot open is
  // replaced without it.
  const detail::FileHandle held =
      exists ? OpenLocked(target, O_RDONLY, false) : detail::FileHandle();
  Step("rename: locked");
  if (const int error = temp.RenameOver(target); error != 0) {
    // A folder with the sticky bit lets only a file's owner replace it.
    if (!exists || !FolderRefused(error)) ThrowFileError(error);
    SaveInPlace(target, write, consent);
    return;
  }
  SyncFolder(folder);
}

}  // namespace

void SaveText(const std::filesystem::path& target, const TextWriter& write,
              const InPlaceConsent& consent) {
  SaveSafely(target, write, consent);
}

void SaveTextFile(const std::filesystem::path& target, std::string_view text,
                  const InPlaceConsent& consent) {
  SaveSafely(
      target,
      [text](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      },
      consent);
}

namespace detail {

void SetSaveStepHook(SaveStepHook hook) {
  const std::lock_guard<std::mutex> lock(Hooks().mutex);
  Hooks().step = std::move(hook);
}

void SetLockWait(std::chrono::milliseconds wait) {
  const std::lock_guard<std::mutex> lock(Hooks().mutex);
  Hooks().lockWait = wait;
}

}  // namespace detail

void WriteToDescriptor(int fd, const TextWriter& write) { WriteLines(fd, write, FileErrorText); }

std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                          const std::string& tooLong) {
  const detail::FileHandle file = detail::OpenForReading(path);
  std::string text;
  std::vector<char> block(kBlockSize);
  for (;;) {
    const ssize_t got = ::read(file.Get(), block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno);
    }
    if (got == 0) return text;
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) throw AppError(tooLong);
    text.append(block.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace velmor::io
