/*
 * Carries the zero-terms' function sets through the CNF method. MergeFirstTerms copies them out of
 * ws.zeros, lets MergeSharedTerms change the copies and stores them back; ListMergedFunctions then
 * reads the stored sets, so it must run after the merge.
 */
#include "engine/cnf_path.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/merge_shared_terms.h"
#include "engine/result_cells.h"
#include "workspace/index.h"

namespace velmor::engine {

void TransposeDiffTable(DiffTable& table, int rowCount, int colCount) {
  if (std::max(rowCount, 0) == table.Rows() && std::max(colCount, 0) == table.Cols())
    table.Transpose();
}

void MergeFirstTerms(Workspace& ws) {
  const int zeros = std::max(ws.zerosCount, 0);
  std::vector<Ttabl> terms(Ix(zeros));
  std::vector<FuncSet> sets(Ix(zeros));
  for (int i = 0; i < zeros; ++i) {
    // front() needs a non-empty list, and minTable may have fewer columns than there are
    // zero-terms.
    if (i < ws.minTable.Cols() && !ws.minTable.Column(i).empty())
      terms[Ix(i)] = ws.minTable.Column(i).front();
    sets[Ix(i)] = ws.zeros[Ix(i)].funcs;
  }
  MergeSharedTerms(terms, sets, ws.varCount);
  for (int i = 0; i < zeros; ++i) ws.zeros[Ix(i)].funcs = sets[Ix(i)];
}

void ListMergedFunctions(const Workspace& ws, Sheet& result) {
  const int zeros = std::max(ws.zerosCount, 0), ones = std::max(ws.onesCount, 0);
  // clauseRows and minRows must be final here: ones = 4, clauseRows = 3 and minRows = 2 give last
  // = 11, hence 12 columns.
  const int last = ones + 2 + ws.clauseRows + ws.minRows;
  result.SetColCount(last + 1);
  std::vector<FuncSet> sets(Ix(zeros));
  for (int i = 0; i < zeros; ++i) sets[Ix(i)] = ws.zeros[Ix(i)].funcs;
  result.AddSource(
      std::make_shared<FunctionLineCells>(Method::kCnf, last, std::move(sets), ws.funcCount));
}

}  // namespace velmor::engine
