// workspace/function_table.h — the system's values read off the truth table, a set of functions
// per line, for the parts that work from the values alone (the exact minimum, the Karnaugh map,
// the checks of a result).
#pragma once

#include <cstdint>
#include <vector>

#include "workspace/sheet.h"
#include "workspace/term.h"
#include "workspace/workspace.h"

namespace velmor {

// Per truth-table line, the functions that are 1 and that are 0 there (neither: unspecified).
struct FunctionTable {
  int n = 0, m = 0;
  std::vector<FuncSet> ones, zeros;  // 2^n entries each
};

// The table as the method reads it: each function cell by TextToIntDef(cell, 3); n and m from
// the workspace's counts.
[[nodiscard]] FunctionTable ReadFunctionTable(const Workspace& ws, const Sheet& truthTable);

// The truth-table line (index into FunctionTable::ones / zeros) of a full cube given by its
// values: position p is bit p of `values` and bit n - 1 - p of the line.
[[nodiscard]] inline std::uint32_t LineOf(std::uint32_t values, int n) {
  std::uint32_t line = 0;
  for (int p = 0; p < n; ++p) line |= (values >> p & 1u) << (n - 1 - p);
  return line;
}

// Calls `visit(line)` for every truth-table line of the cube, in decreasing order of its free
// positions' values.
template <typename Visit>
void ForEachLine(Term cube, int n, Visit&& visit) {
  const std::uint32_t free = ~cube.care & ((1u << n) - 1u);
  for (std::uint32_t s = free;; s = (s - 1) & free) {
    visit(LineOf(cube.value | s, n));
    if (s == 0) break;
  }
}

}  // namespace velmor
