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
// both on and off for a function is refused. Errors are AppError "PLA, строка L: ...".
// Written: ".type fr", one cube per line with any specified value, outputs "1", "0", "-".
#pragma once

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

// `maxInputs` and `maxOutputs` are the largest sizes the caller takes.
[[nodiscard]] PlaTable ParsePla(std::string_view text, int maxInputs, int maxOutputs);
[[nodiscard]] std::string WritePla(const PlaTable& table);

}  // namespace velmor::io
