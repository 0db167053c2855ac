// engine/absorption.h — clause absorption and the lists of surviving clauses, for both methods.
//
// Works column by column on the difference table in either orientation (sheet_lines.h). A
// column's active records are its clauses; a clause that holds every literal of another clause
// of its column adds nothing to the column's product and is absorbed (made inactive).
// Absorption order: for each rank r = 1..n, each row j in increasing order whose clause has rank
// r and is still active, every other active clause that holds all literals of j's is absorbed.
// Outcome: no survivor holds all literals of another, and every absorbed clause holds all
// literals of a survivor with fewer literals (of two equal clauses, the lower row survives).
// A clause of rank 0 (only after odd sizes, see diff_table.h) never absorbs and survives.
//
// Sheet places, with R rows and C columns, for the column's line (sheet_lines.h):
//   surviving clause c = 1..clauseCount[col]   position R + 1 + c   text "x1" for lits 3,1
//   the column's function list                 position R + clauseRows + 1 (clauseRows final)
// clauseRows: the largest clauseCount B, +1 by ListColumnFunctions; when no column has a
// surviving clause it keeps its value (1 after the difference table), so it ends at 2.
#pragma once

#include <cstdint>

#include "engine/sheet_lines.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// How a column's survivors are found; the outcome is the same.
//   kScanRows    every row's clause is read and tested against the survivors met before it.
//   kNeighbours  when every term is a whole line of n bits: the survivors are the smallest sets
//                of positions whose flip turns the column's line into a row's line sharing a
//                function; sets are tried by size over the positions that no survivor of one
//                position holds (2^u of them for u such positions), so the rows are never read.
//   kChoose      kNeighbours where its 2^u sets cost less than reading the rows, else kScanRows.
enum class AbsorbWay { kChoose, kScanRows, kNeighbours };

struct AbsorbStats {
  std::uint64_t scanned = 0;     // columns whose rows were read
  std::uint64_t neighbours = 0;  // columns settled by flipping positions
};

// Absorbs clauses (diffTable's active flags), sizes clauseCount to C and fills it, and makes
// clauseTable column col the copies of its surviving clauses in row order. Writes no sheet.
// REQUIRES: every record's rank is its literal count (as BuildDiffTable leaves them).
void AbsorbClauses(Workspace& ws, Method orientation, ProgressReporter& progress,
                   AbsorbWay way = AbsorbWay::kChoose, AbsorbStats* st = nullptr);

// Writes the surviving clauses of every column at their positions, growing the extent and
// setting clauseRows as each column longer than all before it is listed. Throws AppError past
// the result limits before writing anything.
void ListClauses(Workspace& ws, Sheet& result, Method orientation);

// Adds 1 to clauseRows, sets the extent to R + clauseRows + 2 and writes every column's function
// list at position R + clauseRows + 1.
void ListColumnFunctions(Workspace& ws, Sheet& result, Method orientation);

}  // namespace velmor::engine
