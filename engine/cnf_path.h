// engine/cnf_path.h — what only the CNF method does: the transposition of the difference table,
// the first-term merge over the zero-terms and the last column of merged function lists.
//
// After the transposition a column is a zero-term and a row a one-term; absorption and the
// expansion then run in the CNF orientation (sheet_lines.h), each zero-term's lists standing in
// its own sheet row. The merge is MergeSharedTerms over the first minimal term of every
// zero-term (a zero-term without minimal terms takes part as an inactive term) with the
// zero-terms' own function sets, which it changes in place. Final sheet: O + C + M + 4 columns
// (C = largest clause count or 1, M = largest minimal-term count or 0), the merged function
// list of zero-term i in row i + 1 of the last column, an empty cell for an empty set.
#pragma once

#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/tables.h"
#include "workspace/workspace.h"

namespace velmor::engine {

// Makes `table` the exact transpose of its first rowCount x colCount records: afterwards it has
// colCount rows and rowCount columns, and At(j, i) is the old At(i, j). Records the old table
// does not hold transpose as inactive ones; negative counts count as 0.
void TransposeDiffTable(TM& table, int rowCount, int colCount);
// The same for the computed difference table, whose counts are those of its terms: the table
// turns over when rowCount and colCount are its counts; other counts leave it as it is.
void TransposeDiffTable(DiffTable& table, int rowCount, int colCount);

// The merge over the first minimal terms: zeros[i].funcs become the merged sets.
void MergeFirstTerms(Workspace& ws);

// Sets the column count to O + 3 + clauseRows + minRows and writes the merged function lists in
// its last column.
void ListMergedFunctions(const Workspace& ws, Sheet& result);

}  // namespace velmor::engine
