// engine/result_summary.h — the minimized system in words, for the window and the CLI.
//
// After a step 3 to 4 pass: one line per function ("f1 = x2·¬x1 ∨ ¬x2·x1" for DNF,
// "f1 = (x2 ∨ x1)·(¬x2 ∨ ¬x1)" for CNF, "0" or "1" where the function is constant), the cost,
// and for DNF the number of variants examined; then whether the result was checked against the
// truth table and found correct. The variable names are those of the truth-table header.
#pragma once

#include <string>

#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

enum class Method { kDnf, kCnf };

// UTF-8, lines ended by '\n'.
[[nodiscard]] std::string DescribeResult(const Workspace& ws, const Sheet& truthTable,
                                         Method method);

}  // namespace velmor::engine
