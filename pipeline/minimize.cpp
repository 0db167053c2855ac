/*
 * Runs the engine's passes in the order the wizard's transitions need, with all intermediate data
 * kept in the shared Workspace. The difference table comes first, and either method path then
 * works on it. Both paths go through one common sequence and differ around it: DNF ends with the
 * variant search, while CNF turns the table beforehand and merges first terms afterwards.
 */
#include "pipeline/minimize.h"

#include "engine/absorption.h"
#include "engine/cnf_path.h"
#include "engine/diff_table.h"
#include "engine/expansion.h"
#include "engine/sheet_lines.h"
#include "search/variant_search.h"

namespace velmor::engine {

namespace {

// Absorption, the clause lists, the window's hook, the function lists and the expansion: the
// part of step 3 to 4 that both methods share.
void ListAndExpand(Workspace& ws, Sheet& result, Method orientation,
                   const std::function<void()>& clausesListed, ProgressReporter& progress) {
  AbsorbClauses(ws, orientation, progress);
  ListClauses(ws, result, orientation);
  // The hook may be empty; calling an empty std::function would throw, hence the test.
  if (clausesListed) clausesListed();
  ListColumnFunctions(ws, result, orientation);
  ExpandColumns(ws, result, orientation, progress);
}

}  // namespace

void ExtractTerms(Workspace& ws, const Sheet& truthTable, Sheet& result,
                  ProgressReporter& progress) {
  BuildDiffTable(ws, truthTable, result, progress);
}

void RunDnfPath(Workspace& ws, Sheet& result, const std::function<void()>& clausesListed,
                ProgressReporter& progress) {
  ListAndExpand(ws, result, Method::kDnf, clausesListed, progress);
  SearchVariants(ws, progress);
}

void RunCnfPath(Workspace& ws, Sheet& result, const std::function<void()>& clausesListed,
                ProgressReporter& progress) {
  ws.clauseCount.assign(static_cast<std::size_t>(ColumnCount(ws, Method::kCnf)), 0);
  // The table is turned before the common steps, which then run in the CNF orientation.
  TransposeDiffTable(ws.diffTable, ws.zerosCount, ws.onesCount);
  ListAndExpand(ws, result, Method::kCnf, clausesListed, progress);
  MergeFirstTerms(ws);
  // Listed after the merge, because the merge changes the zero-terms' function sets.
  ListMergedFunctions(ws, result);
}

}  // namespace velmor::engine
