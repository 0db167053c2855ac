// tests/support/truth_pass.h — a truth table through the step 2 -> 3 -> 4 phases of either method,
// as the window runs them, keeping the truth-table sheet for the result texts.
#pragma once

#include <string>
#include <vector>

#include "report/result_summary.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::support {

// funcs: one text per function, one character per line in line order: '0', '1', or '-' for an
// empty cell.
struct TruthPass {
  TruthPass(int n, const std::vector<std::string>& funcs, Method method);
  Workspace ws;
  Sheet truth{1, 1, 0, 0, 64, 24};
  Sheet result{5, 5, 1, 1, 64, 24};
};

}  // namespace velmor::support
