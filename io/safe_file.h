// io/safe_file.h — files at the edge: saving a text so that a failure never destroys the file
// that was there, writing to a descriptor, reading a whole regular file, and the texts of the
// system's errors.
//
// Errors are AppError with the text the user reads, from the system error number:
//   ENOENT, ENOTDIR, ELOOP                        "File not found"
//   ENAMETOOLONG                                  msg::kNameTooLong
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EBUSY   "File access denied"
//   ENOSPC, EDQUOT, EFBIG                          "Disk full"
//   anything else                                  "I/O error <errno>"
// Every file is closed on every path out, errors included.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace velmor::io {

namespace detail {
// Owns a POSIX file descriptor (-1 for none) and closes it when destroyed.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;

  [[nodiscard]] int Get() const { return fd_; }
  // Closes now; returns 0, or the error number close reported (data that never reached the disk).
  int Close();

 private:
  int fd_ = -1;
};

// The size of the blocks files are read and written in.
inline constexpr std::size_t kBlockSize = 64 * 1024;

// Throws AppError(FileErrorText(errorNumber)).
[[noreturn]] void ThrowFileError(int errorNumber);

// Opens a regular file for reading, links followed. Throws AppError when it cannot be opened (a
// folder: "File access denied"), and msg::kNotRegularFile for a pipe, device or socket, which
// are never opened.
[[nodiscard]] FileHandle OpenForReading(const std::filesystem::path& path);
}  // namespace detail

namespace detail {
// For tests only.
// Called on the saving thread at the named steps of a save: "in place: marked" (the first
// byte is NUL, nothing else written yet), "rename: locked" (the new file is complete, the lock
// of the file it replaces held). It may block, holding the save there.
using SaveStepHook = std::function<void(std::string_view step)>;
void SetSaveStepHook(SaveStepHook hook);
// How long a save waits for another save of the same file (kLockWait unless set).
void SetLockWait(std::chrono::milliseconds wait);
}  // namespace detail

// How long a save waits for another save of the same file to finish before it gives up with
// kFileBusy.
inline constexpr std::chrono::milliseconds kLockWait{10000};
inline constexpr const char* kFileBusy =
    "Файл сейчас сохраняет другая программа; сохраните его ещё раз позже";

// What a save writes, given the stream to write it to.
using TextWriter = std::function<void(std::ostream&)>;
// Asked before a save writes over the file itself (see SaveText); false: nothing is written and
// the save throws AppError(msg::kCancelled). An empty one stands for yes.
using InPlaceConsent = std::function<bool()>;

// Writes the file at `target` so that a failure never destroys the file that was there: the
// text goes to a new file in the same folder (".velmor-<pid>-<random>.tmp"), which is synced to
// disk and renamed over the file, and the folder is synced; on any failure the new file is
// removed and the old one is left as it was. The new file takes the old one's permission bits,
// and its owner, group and extended attributes (ACLs included) as far as the process may set
// them. A replaced file is a new file:
// other hard links to the old one keep the old text.
// - Symbolic links at `target` are followed and stay links: the file they lead to is written,
//   and created when it does not exist; a loop fails with "File not found". A link in a folder
//   that is sticky and writable by everyone (/tmp) is followed only when it is this user's or
//   the folder owner's, as the kernel's fs.protected_symlinks rule has it; another's link
//   there fails with "File access denied" and nothing is written.
// - One writer at a time: the last step (the rename, or the whole in-place sequence) holds the
//   file's advisory lock (flock); a second save of the file waits for it up to kLockWait, then
//   fails with kFileBusy, writing nothing.
// - A pipe, device or socket is refused (msg::kNotRegularFile), a folder with "File access
//   denied".
// - The file's own protection holds: a file this user may not write is refused with "File
//   access denied" and stays as it was. Root, who may write anything, is refused a file without
//   any write bit. Another user's file is never replaced (the new file would be this user's):
//   when its mode lets this user write it, it is written in place, keeping its owner.
// - Temporary files of this kind left in the folder by a process that no longer runs (killed
//   mid-save) are removed first; a save holds its temporary file's lock, and a file whose lock
//   is held is never removed.
// - In place: when the folder takes no new file (or, with the sticky bit, no rename over the
//   file) but the file itself may be written, or the file is another user's, `consent` is
//   asked first; then the file is written over so that a kill or a crash at any moment leaves
//   the old text, the new text, or a file whose first byte is NUL, which Open refuses
//   (msg::kUnfinishedFile): the room for the new text is reserved first (a full disk fails
//   there, "Disk full", the file as it was), then its first byte is set to NUL, the rest of
//   the new text is written over the old, the file is cut to the new length, and last the
//   first byte is written, each step synced to disk. The text is streamed, never held whole.
//   A failure after the mark leaves the file so marked, and its message says so
//   (msg::InPlaceWriteFailed).
// Throws AppError (see the table above).
void SaveText(const std::filesystem::path& target, const TextWriter& write,
              const InPlaceConsent& consent = {});

// Any other text file (an export), saved as SaveText saves.
void SaveTextFile(const std::filesystem::path& target, std::string_view text,
                  const InPlaceConsent& consent = {});

// Writes what `write` gives to the open file descriptor `fd` (standard output, say), all of it:
// throws AppError with the text of the first error of writing (a closed descriptor: "I/O error
// 9"; a full disk, /dev/full: "Disk full").
void WriteToDescriptor(int fd, const TextWriter& write);

// The whole of a regular file, opened and checked as detail::OpenForReading opens it; a file
// longer than `maxBytes` throws AppError(`tooLong`) without reading more.
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        const std::string& tooLong);

// The user's text for a system error number (the table above).
[[nodiscard]] std::string FileErrorText(int errorNumber);

}  // namespace velmor::io
