// report/karnaugh.h — the Karnaugh map of one function of up to six variables, and where a
// term of the result lies on it.
//
// The columns carry the low variables x<c> … x1 (c = n − n/2), the rows the high ones
// x<n> … x<c+1>; both axes run in reflected Gray-code order (0, 1 for one variable; 00, 01, 11,
// 10 for two; 000, 001, 011, 010, 110, 111, 101, 100 for three), so cells side by side differ
// in one variable, also across the edges. With n = 1 there is one row.
//
// A term covers the cells whose line it holds: on each axis the rows (columns) whose code
// agrees with the term's literals on that axis's variables. With up to two variables on an
// axis these form one run that may wrap around the edge; with three (n = 5, 6) a term of the
// lowest variable covers two runs. Each run that wraps is split in two at the edge, and the
// piece is marked open on that side, as a rectangle leaving the map and coming back on the
// other side is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "optimum/optimum.h"
#include "workspace/term.h"

namespace velmor::engine {

inline constexpr int kKarnaughMaxVars = 6;
// The colours (0xRRGGBB) of a formula's terms on the map, term i in colour i mod 8: distinct
// from each other and from the window's highlight, the same on screen, in print and in files.
inline constexpr std::array<std::uint32_t, 8> kKarnaughPalette = {
    0x1f77b4, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x17becf, 0x8c564b, 0xe377c2, 0x7f7f7f};

struct KarnaughMap {
  int n = 0;
  int rowVars = 0, colVars = 0;                 // how many variables each axis carries
  int rows = 1, cols = 1;                       // 2^rowVars, 2^colVars
  std::vector<std::uint32_t> rowCode, colCode;  // the axis variables' values, Gray order
  std::vector<char> cells;  // rows × cols, row by row: '1', '0' or '-' (unspecified)

  [[nodiscard]] char At(int row, int col) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
                 static_cast<std::size_t>(col)];
  }
  // The truth-table line of a cell (its number from 0, x<n> the most significant bit).
  [[nodiscard]] std::uint32_t Line(int row, int col) const {
    return rowCode[static_cast<std::size_t>(row)] << colVars |
           colCode[static_cast<std::size_t>(col)];
  }
};

// A rectangle of cells: rows [row, row + rows) and columns [col, col + cols); a side marked
// open lies on the map's edge where the term continues on the opposite edge.
struct KarnaughRect {
  int row = 0, col = 0, rows = 0, cols = 0;
  bool openTop = false, openBottom = false, openLeft = false, openRight = false;
  friend bool operator==(const KarnaughRect&, const KarnaughRect&) = default;
};

// REQUIRES: 1 <= table.n <= kKarnaughMaxVars, 0 <= function < table.m.
[[nodiscard]] KarnaughMap BuildKarnaugh(const FunctionTable& table, int function);

// The `bits` low bits of `code`, the most significant first ("01").
[[nodiscard]] std::string AxisText(std::uint32_t code, int bits);

// The cells where `cube` holds (its literals as in workspace/term.h, position 0 = x<n>), as
// rectangles row run by column run, rows first. Every cell the cube holds is in exactly one.
[[nodiscard]] std::vector<KarnaughRect> CubeRects(const KarnaughMap& map, Term cube);

// The cube on which a CNF sum is 0: each literal of the sum false (a digit 1, the variable,
// becomes 0; a digit 0, the complement, becomes 1).
[[nodiscard]] constexpr Term SumZeroCube(Term sum) { return {sum.care, ~sum.value & sum.care}; }

}  // namespace velmor::engine
