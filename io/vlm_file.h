// io/vlm_file.h — the truth-table file (.vlm): reading it line by line, writing it.
//
// Format, single-byte text, every line (the last included) ended by CR LF:
//   line 1      n as decimal text
//   line 2      m as decimal text
//   then one line per truth-table line (sheet rows 1..N): m characters, character k the value
//   of function k+1 on that line: "0", "1", or "3" for a value that is not specified.
// Example (n = 1, m = 2): "1", "2", "10", "13".
//
// Errors are AppError with the text the user reads (io/safe_file.h has the table).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/safe_file.h"
#include "workspace/sheet.h"

namespace velmor::io {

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
// The phase a time limit names when it strikes while a file is read.
inline constexpr const char* kReadingPhase = "Чтение файла";

class VlmReader {
 public:
  // Throws AppError when the file cannot be opened or read (a folder: "File access denied"),
  // and msg::kNotRegularFile for a pipe, device or socket, which are never opened for reading
  // (links are followed first), and for the files of /proc and /sys. With a `deadline`, a
  // read past it throws TimeLimitError naming kReadingPhase.
  explicit VlmReader(const std::filesystem::path& path,
                     std::optional<std::chrono::steady_clock::time_point> deadline = {});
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
  std::optional<std::chrono::steady_clock::time_point> deadline_;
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

// The .vlm file of WriteVlm, saved as SaveText saves.
void SaveVlm(const std::filesystem::path& target, const Sheet& truthTable, int n, int m,
             int lineCount, const InPlaceConsent& consent = {});

}  // namespace velmor::io
