// report/cell_meaning.h — what a cell of the result sheet is and where it came from, in one line,
// for a student following the method cell by cell.
//
// Read from the workspace after step 2 -> 3 (`listed` false: the difference table) or after a
// step 3 -> 4 pass of either method (`listed` true, `method` the method): the one-term and
// zero-term headers, the difference clauses, the function lists, the surviving clauses, the
// minimal terms and the CNF path's last column. An empty text for a cell that holds nothing.
// Examples: "разность единичного набора 0101 и нулевого 1100 по функциям 1, 2";
// "минимальный терм 2 единичного набора 01 (из 3)".
#pragma once

#include <string>
#include <vector>

#include "workspace/method.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// `zeroFuncs` are the zero-terms' function sets as step 2 -> 3 left them (the CNF merge changes
// the workspace's sets afterwards).
[[nodiscard]] std::string CellMeaning(const Workspace& ws, const std::vector<FuncSet>& zeroFuncs,
                                      bool listed, Method method, int col, int row);

}  // namespace velmor::engine
