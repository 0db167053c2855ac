// engine/diff_table.h — term extraction and the difference table (the step 2 to 3 phase).
//
// Reads function k at truth-table line r from the truth-table cell (n + k, r + 1): a text that
// converts to 1 is the value 1, to 0 the value 0, anything else (empty, other numbers, words)
// is unspecified. The one-terms (zero-terms) are the lines with some function at 1 (at 0), in
// line order, each with exactly those functions. For every zero-term i and one-term j that share
// a function, diffTable(i, j) is their difference clause: the one-term's bit where the two lines
// differ, no literal where they agree, rank = number of literals, active = 1; other pairs get an
// inactive record of rank 0.
//
// Result sheet for n = 2, m = 1, f1 = 1 at 01 and 10, 0 at 00 and 11 (O + 2 columns, Z + 2 rows):
//        | 01 | 10 |          one-terms across row 0
//     11 | -1 | 1- | 1        zero-terms complemented down column 0, function lists in column O+1
//     00 | 0- | -0 | 1        a cell: "-" where the pair agrees, the one-term's digit elsewhere
//        | 1  | 1  |          function lists of the one-terms in row Z + 1
// A pair without a shared function leaves its cell empty. clauseRows becomes 1.
#pragma once

#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Rebuilds ones, zeros, their counts, diffTable (the Z x O block only) and clauseRows, and the
// result sheet from empty. Robust to odd sizes left by a failed earlier step (n that does not
// match lineCount, n < 0, m <= 0): positions beyond n are dropped, so a clause may have no
// literal. The difference table and the result sheet's cells are computed from the term lists
// when read (DiffTable, result_cells.h), so nothing grows with O x Z. Throws
// AppError(msg::kCancelled) when `progress` asks to stop.
void BuildDiffTable(Workspace& ws, const Sheet& truthTable, Sheet& result,
                    ProgressReporter& progress);

}  // namespace velmor::engine
