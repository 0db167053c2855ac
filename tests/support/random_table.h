// tests/support/random_table.h — truth tables for the tests and the benchmarks: laid out from a
// rule, or seeded at random.
#pragma once

#include <cstdint>
#include <functional>

#include "workspace/function_table.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::support {

// The truth-table sheet of n variables and m functions as step 2 lays it out (a header row, the
// n input columns fixed), each function cell filled with value(line, k): 1, 0, or -1 for an
// empty (unspecified) cell. value is called line by line, function by function.
[[nodiscard]] Sheet TruthSheet(int n, int m,
                               const std::function<int(std::uint32_t line, int k)>& value);

// A workspace sized for such a table, as step 1 -> 2 leaves it (counts, empty term lists).
[[nodiscard]] Workspace SizedWorkspace(int n, int m);

// A seeded random table: each function cell unspecified with odds `unspecifiedPercent`, else 1
// or 0 with equal odds (one draw of 0..99 a cell).
[[nodiscard]] FunctionTable RandomFunctionTable(int n, int m, unsigned seed,
                                                int unspecifiedPercent = 30);

}  // namespace velmor::support
