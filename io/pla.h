// io/pla.h — truth tables in the PLA format of two-level minimizers.
//
// Read: ".i N" and ".o M" (both before the first cube), ".ilb" and ".ob" (names, one per input
// or output), ".p N" (the cube count; not checked), ".type f | fd | fr | fdr" (default fd),
// ".e" or ".end" (nothing after it is read), "#" to the end of a line a comment. A cube is N
// input characters ("0", "1", "-") and M output characters ("1", "0", "-", "~"), blanks
// anywhere between them. Inputs are listed first to last; the first is the most significant
// bit of a truth-table line, as x<N> is in the truth table.
// What a cube's outputs mean, by type:
//   f    1: on                      fr   1: on, 0: off
//   fd   1: on, -: unspecified       fdr  1: on, 0: off, -: unspecified
// anything else ("~", and "0" or "-" where the type gives them no meaning) says nothing. A line
// that no cube says anything about is 0 for types f and fd, unspecified for fr and fdr; a line
// both on and off for a function is refused. Errors are AppError "PLA, строка L: ...", L the
// line the fault is on (counted from 1; 0 for an empty file).
// The text is read whole: any byte may stand in a comment, lines have no length limit, a
// byte-order mark before the first line is skipped, and a line may end in CR LF. A text whose
// first byte is NUL is a file whose in-place save was stopped (msg::kUnfinishedFile).
// Names (.ilb, .ob) must be valid UTF-8, printable, without blanks, at most kMaxNameBytes long,
// all of them together at most kMaxNamesBytes, and all different, inputs and outputs together;
// when only one side is named, its names may not be the other side's default names ("x3",
// "f1"). A name that is not so is refused with its line, the name cut short in the message.
// Lines end at LF or CR LF; a CR inside a line (a file with CR alone between lines) is refused.
// A cube is applied to bit sets of the lines of each output, 64 lines a word, so an all-'-'
// cube of 16 inputs costs 1024 words an output, not 65536 lines.
// Written: ".type fr", one cube per line with any specified value, outputs "1", "0", "-".
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::io {

struct PlaTable {
  int inputs = 0, outputs = 0;
  std::vector<std::string> inputNames, outputNames;  // empty when the file names none
  // values[line][k]: '1', '0' or '-' (unspecified) of output k on a line (2^inputs lines).
  std::vector<std::string> values;
};

inline constexpr std::size_t kMaxNameBytes = 256;
inline constexpr std::size_t kMaxNamesBytes = 4096;

// Called after each cube with the bytes read so far and the text's length; it may throw (a
// cancel), which ends the reading.
using PlaProgress = std::function<void(std::size_t done, std::size_t total)>;

// `maxInputs` and `maxOutputs` are the largest sizes the caller takes.
[[nodiscard]] PlaTable ParsePla(std::string_view text, int maxInputs, int maxOutputs,
                                const PlaProgress& progress = {});

// The largest PLA file read.
inline constexpr std::size_t kMaxPlaBytes = 64u << 20;
// The whole text of a PLA file (a regular file of at most kMaxPlaBytes). Throws AppError.
[[nodiscard]] std::string ReadPlaFile(const std::filesystem::path& path);
[[nodiscard]] std::string WritePla(const PlaTable& table);

}  // namespace velmor::io
