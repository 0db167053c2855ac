#include "io/vlm_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <streambuf>
#include <string_view>

#include "workspace/app_error.h"
#include "workspace/text_int.h"

namespace velmor::io {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kEndOfText = 26;

[[noreturn]] void ThrowFileError(int errorNumber) { throw AppError(FileErrorText(errorNumber)); }

void Keep(std::string& line, std::string_view part) {
  const std::size_t room = kMaxKeptLine - std::min(line.size(), kMaxKeptLine);
  line.append(part.substr(0, room));
}

// A std::streambuf over a file descriptor that remembers the first write error, so the caller
// can report the system's error number rather than a bare stream failure.
class FdWriteBuf : public std::streambuf {
 public:
  explicit FdWriteBuf(int fd) : fd_(fd), buf_(kBlockSize) { ResetPut(); }
  [[nodiscard]] int Error() const { return error_; }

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

 private:
  void ResetPut() { setp(buf_.data(), buf_.data() + buf_.size()); }

  bool Drain() {
    if (error_ != 0) return false;
    for (const char* p = pbase(); p < pptr();) {
      const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      p += written;
    }
    ResetPut();
    return true;
  }

  int fd_;
  std::vector<char> buf_;
  int error_ = 0;
};

// The new file SaveVlm writes: created beside the target under a name no one else uses, and
// removed again unless Commit() renamed it over the target.
class TempFile {
 public:
  explicit TempFile(const std::filesystem::path& target) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0;; ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, ".velmor-%016llx.tmp",
                    static_cast<unsigned long long>(random()));
      path_ = target.parent_path() / name;
      file_ = detail::FileHandle(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                        0666));  // the umask applies, as for any new file
      if (file_.Get() >= 0) break;
      if (errno != EEXIST || attempt == 100) ThrowFileError(errno);
    }
  }
  ~TempFile() {
    if (!committed_) {
      file_.Close();
      ::unlink(path_.c_str());
    }
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  [[nodiscard]] int Fd() const { return file_.Get(); }

  // Makes the data durable, closes the file and renames it over `target`.
  void Commit(const std::filesystem::path& target) {
    // EINVAL: the file system has no notion of syncing; the data is as safe as it can be.
    if (::fsync(file_.Get()) != 0 && errno != EINVAL) ThrowFileError(errno);
    if (const int error = file_.Close(); error != 0) ThrowFileError(error);
    if (::rename(path_.c_str(), target.c_str()) != 0) ThrowFileError(errno);
    committed_ = true;
  }

 private:
  std::filesystem::path path_;
  detail::FileHandle file_;
  bool committed_ = false;
};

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
    case ENAMETOOLONG:
    case ELOOP:
      return msg::kFileNotFound;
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

VlmReader::VlmReader(const std::filesystem::path& path)
    : file_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), buf_(kBlockSize) {
  if (file_.Get() < 0) ThrowFileError(errno);
  // Reading the first block at once makes a folder fail here ("File access denied").
  ended_ = !Fill();
}

bool VlmReader::Fill() {
  ssize_t got;
  do {
    got = ::read(file_.Get(), buf_.data(), buf_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowFileError(errno);
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  return got > 0;
}

std::string VlmReader::NextLine() {
  std::string line;
  bool pendingCr = false;  // a CR just read: dropped if LF follows, kept otherwise
  while (!ended_) {
    if (pos_ == len_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char* const first = buf_.data() + pos_;
    const char* const last = buf_.data() + len_;
    const char* const stop =
        std::find_if(first, last, [](char c) { return c == '\n' || c == '\r' || c == kEndOfText; });
    if (pendingCr && stop != first) {
      Keep(line, "\r");
      pendingCr = false;
    }
    Keep(line, std::string_view(first, static_cast<std::size_t>(stop - first)));
    pos_ = static_cast<std::size_t>(stop - buf_.data());
    if (stop == last) continue;
    ++pos_;
    if (*stop == '\n') return line;
    if (pendingCr) Keep(line, "\r");  // CR CR: the first one was a lone CR
    if (*stop == kEndOfText) {
      pendingCr = false;
      ended_ = true;
      break;
    }
    pendingCr = true;
  }
  if (pendingCr) Keep(line, "\r");
  return line;
}

void WriteVlm(std::ostream& out, const Sheet& truthTable, int n, int m, int lineCount) {
  out << IntToText(n) << "\r\n" << IntToText(m) << "\r\n";
  std::string line;
  for (int r = 1; r <= lineCount && out; ++r) {
    line.clear();
    for (int k = 0; k < m; ++k) {
      const std::int32_t value = TextToIntDef(truthTable.Cell(n + k, r), 3);
      line += value == 0 ? '0' : value == 1 ? '1' : '3';
    }
    out << line << "\r\n";
  }
}

void SaveVlm(const std::filesystem::path& requested, const Sheet& truthTable, int n, int m,
             int lineCount) {
  // Through a symbolic link the file it points to is replaced, and the link stays a link.
  std::filesystem::path target = requested;
  std::error_code error;
  if (std::filesystem::is_symlink(requested, error)) {
    if (auto resolved = std::filesystem::weakly_canonical(requested, error); !error)
      target = std::move(resolved);
  }
  TempFile temp(target);
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(temp.Fd(), old.st_mode & 07777) != 0) {
    ThrowFileError(errno);
  }
  FdWriteBuf buf(temp.Fd());
  std::ostream out(&buf);
  WriteVlm(out, truthTable, n, m, lineCount);
  out.flush();
  if (buf.Error() != 0) ThrowFileError(buf.Error());
  if (!out) ThrowFileError(EIO);
  temp.Commit(target);
}

}  // namespace velmor::io
