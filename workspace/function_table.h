// workspace/function_table.h — the system's values read off the truth table, a set of functions
// per line, for the parts that work from the values alone (the exact minimum, the Karnaugh map,
// the checks of a result).
#pragma once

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

}  // namespace velmor
