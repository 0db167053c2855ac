// io/vlm_file.h — the truth-table file (.vlm): reading it line by line, writing it safely.
//
// Format, single-byte text, every line (the last included) ended by CR LF:
//   line 1      n as decimal text
//   line 2      m as decimal text
//   then one line per truth-table line (sheet rows 1..N): m characters, character k the value
//   of function k+1 on that line: "0", "1", or "3" for a value that is not specified.
// Example (n = 1, m = 2): "1", "2", "10", "13".
//
// Errors are AppError with the text the user reads, from the system error number:
//   ENOENT, ENOTDIR, ELOOP                        "File not found"
//   ENAMETOOLONG                                  msg::kNameTooLong
//   EACCES, EPERM, EROFS, EISDIR, ETXTBSY, EBUSY   "File access denied"
//   ENOSPC, EDQUOT, EFBIG                          "Disk full"
//   anything else                                  "I/O error <errno>"
// Every file is closed on every path out, errors included.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workspace/sheet.h"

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
}  // namespace detail

// Longest part of a line that NextLine keeps. A valid line has at most kMaxFuncs characters and
// a number line is short; the rest of a longer line is read past and dropped, so a file of
// gigabytes without a line end costs no more memory than this.
inline constexpr std::size_t kMaxKeptLine = 64 * 1024;

// Reads a .vlm file (or any regular file) line by line, the way text files are read:
// - a line ends at CR LF or at a lone LF (a CR not followed by LF stays in the line);
// - a byte 26 ends the text: the line it is on ends there, and nothing after it is read;
// - past the end every call returns an empty line, without error;
// - a line keeps its first kMaxKeptLine bytes; NUL and other binary bytes are kept as they are.
// The file stays open, and is read in blocks, until the reader is destroyed.
class VlmReader {
 public:
  // Throws AppError when the file cannot be opened or read (a folder: "File access denied"),
  // and msg::kNotRegularFile for a pipe, device or socket, which are never opened for reading
  // (links are followed first).
  explicit VlmReader(const std::filesystem::path& path);
  VlmReader(const VlmReader&) = delete;
  VlmReader& operator=(const VlmReader&) = delete;

  // The next line without its end. Throws AppError when reading fails.
  std::string NextLine();
  // True once a read has met the end of the text (the line it returned may still hold text).
  [[nodiscard]] bool AtEnd() const { return ended_; }

 private:
  // Reads the next block into buf_; false at the end of the file.
  bool Fill();

  detail::FileHandle file_;
  std::unique_ptr<char[]> buf_;  // kBlockSize bytes, left unset until read into
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false;  // end of file or byte 26 seen
};

// Reads the function lines of a .vlm file, after its two number lines: `lines` lines of `m`
// values, value k of line r (both from 0) given to `set(r, k, text)` as the cell keeps it: "0"
// and "1" as they are, anything else (the "3" of an unspecified value, and any other character)
// as the empty text of an unspecified value; a position past the end of a short or missing line
// is unspecified too. A damaged file is read that way all the same, and the returned warning
// names its first bad line (counted in the file, from 1), what was wrong with it (missing lines,
// a short or long line, a bad value, lines after the table) and how it was read, and how many
// lines were bad; it is empty for a sound file. Lines after the table are read past, up to the
// first that holds anything (empty lines there are no damage). Throws AppError when reading fails.
[[nodiscard]] std::string ReadVlmValues(VlmReader& reader, int lines, int m,
                                        const std::function<void(int, int, std::string)>& set);

// Writes the file's lines for n, m and sheet rows 1..lineCount of `truthTable`: the function
// cell (n + k, r) gives "0" or "1" when its text converts to 0 or 1 (TextToIntDef, default 3),
// else "3". Stream errors are left in the stream's state.
void WriteVlm(std::ostream& out, const Sheet& truthTable, int n, int m, int lineCount);

// What a save writes, given the stream to write it to.
using TextWriter = std::function<void(std::ostream&)>;
// Asked before a save writes over the file itself (see SaveText); false: nothing is written and
// the save throws AppError(msg::kCancelled). An empty one stands for yes.
using InPlaceConsent = std::function<bool()>;

// Writes the file at `target` so that a failure never destroys the file that was there: the
// text goes to a new file in the same folder (".velmor-<pid>-<random>.tmp"), which is synced to
// disk and renamed over the file, and the folder is synced; on any failure the new file is
// removed and the old one is left as it was. The new file takes the old one's permission bits,
// and its owner and group as far as the process may set them. A replaced file is a new file:
// other hard links to the old one keep the old text.
// - Symbolic links at `target` are followed and stay links: the file they lead to is written,
//   and created when it does not exist; a loop fails with "File not found".
// - A pipe, device or socket is refused (msg::kNotRegularFile), a folder with "File access
//   denied".
// - The file's own protection holds: a file this user may not write is refused with "File
//   access denied" and stays as it was. Root, who may write anything, is refused a file without
//   any write bit. Another user's file is never replaced (the new file would be this user's):
//   when its mode lets this user write it, it is written in place, keeping its owner.
// - Temporary files of this kind left in the folder by a process that no longer runs (killed
//   mid-save) are removed first.
// - In place: when the folder takes no new file (or, with the sticky bit, no rename over the
//   file) but the file itself may be written, or the file is another user's, `consent` is
//   asked first; then the file is written over so that a kill or a crash at any moment leaves
//   the old text, the new text, or a file whose first byte is NUL, which Open refuses
//   (msg::kUnfinishedFile): its first byte is set to NUL, the file is cut to that byte, the
//   rest of the new text is written after it, and last the first byte is written, each step
//   synced to disk. A failure then leaves the file so marked, and its message says so
//   (msg::InPlaceWriteFailed).
// Throws AppError (see the table above).
void SaveText(const std::filesystem::path& target, const TextWriter& write,
              const InPlaceConsent& consent = {});

// The .vlm file of WriteVlm, saved as SaveText saves.
void SaveVlm(const std::filesystem::path& target, const Sheet& truthTable, int n, int m,
             int lineCount, const InPlaceConsent& consent = {});

// Any other text file (an export), saved as SaveText saves.
void SaveTextFile(const std::filesystem::path& target, std::string_view text,
                  const InPlaceConsent& consent = {});

// Writes what `write` gives to the open file descriptor `fd` (standard output, say), all of it:
// throws AppError with the text of the first error of writing (a closed descriptor: "I/O error
// 9"; a full disk, /dev/full: "Disk full").
void WriteToDescriptor(int fd, const TextWriter& write);

// The whole of a regular file, opened and checked as VlmReader opens it; a file longer than
// `maxBytes` throws AppError(`tooLong`) without reading more.
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        const std::string& tooLong);

// The user's text for a system error number (the table above).
[[nodiscard]] std::string FileErrorText(int errorNumber);

}  // namespace velmor::io
