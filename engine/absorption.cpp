#include "engine/absorption.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/limits.h"
#include "workspace/index.h"

namespace velmor::engine {

namespace {

constexpr const char* kPhase = "Поглощение";

bool ContainsSome(const std::vector<Term>& survivors, Term clause) {
  return std::ranges::any_of(survivors, [clause](Term s) { return IsContainedIn(s, clause); });
}

// The absorbing loops of the method visit clauses by (rank, row) and only ever absorb forward:
// a clause that absorbed stays active, since anything contained in it has no more literals and
// an equal one in a later row was absorbed by it first. So a clause in rank 1..n survives
// exactly when no survivor met before it is contained in it; a clause of another rank is never
// met as absorber and survives unless some survivor is contained in it.
void AbsorbColumn(TM& table, int col, int rows, int n, std::vector<int>& order,
                  std::vector<Term>& survivors) {
  order.clear();
  for (int j = 0; j < rows; ++j)
    if (table.At(j, col).active != 0) order.push_back(j);
  std::ranges::stable_sort(order, {}, [&](int j) { return table.At(j, col).rank; });
  survivors.clear();
  for (const int j : order) {
    Ttabl& rec = table.At(j, col);
    if (rec.rank < 1 || rec.rank > n) continue;
    if (ContainsSome(survivors, rec.lits))
      rec.active = 0;
    else
      survivors.push_back(rec.lits);
  }
  for (const int j : order) {
    Ttabl& rec = table.At(j, col);
    if ((rec.rank < 1 || rec.rank > n) && ContainsSome(survivors, rec.lits)) rec.active = 0;
  }
}

}  // namespace

void AbsorbClauses(Workspace& ws, Orientation orientation, ProgressReporter& progress) {
  const int cols = ColumnCount(ws, orientation);
  // A table shorter than the counts (never left by BuildDiffTable) has no clause beyond it.
  const int rows = std::min(RowCount(ws, orientation), ws.diffTable.Rows());
  const int tableCols = std::min(cols, ws.diffTable.Cols());
  progress.Report(kPhase, 0, static_cast<std::uint64_t>(cols));

  ws.clauseCount.assign(Ix(cols), 0);
  ws.clauseTable.Reset(cols);
  std::vector<int> order;
  std::vector<Term> survivors;
  for (int col = 0; col < tableCols; ++col) {
    progress.Tick(kPhase, static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(cols));
    AbsorbColumn(ws.diffTable, col, rows, ws.varCount, order, survivors);
    auto& list = ws.clauseTable.Column(col);
    for (int j = 0; j < rows; ++j)
      if (ws.diffTable.At(j, col).active != 0) list.push_back(ws.diffTable.At(j, col));
    ws.clauseCount[Ix(col)] = static_cast<std::int32_t>(list.size());
  }
}

void ListClauses(Workspace& ws, Sheet& result, Orientation orientation) {
  const int cols = ColumnCount(ws, orientation), rows = RowCount(ws, orientation);
  SheetLines lines(result, orientation);

  const int most = ws.clauseCount.empty() ? 0 : std::ranges::max(ws.clauseCount);
  const int finalClauseRows = (rows + most + 2 > lines.Extent() ? most : ws.clauseRows) + 1;
  CheckResultCells(cols + 2, std::int64_t{rows} + std::max(most, finalClauseRows) + 2, ws.varCount);

  for (int col = 0; col < cols; ++col) {
    const auto& list = ws.clauseTable.Column(col);
    for (int c = 1; c <= static_cast<int>(list.size()); ++c) {
      if (rows + c + 2 > lines.Extent()) {
        lines.SetExtent(rows + c + 2);
        ws.clauseRows = c;
      }
      lines.Write(col, rows + c + 1, ToText(list[Ix(c - 1)].lits, ws.varCount, TermStyle::kList));
    }
  }
}

void ListColumnFunctions(Workspace& ws, Sheet& result, Orientation orientation) {
  const int cols = ColumnCount(ws, orientation), rows = RowCount(ws, orientation);
  SheetLines lines(result, orientation);
  ++ws.clauseRows;
  lines.SetExtent(rows + ws.clauseRows + 2);
  for (int col = 0; col < cols; ++col)
    lines.Write(col, rows + ws.clauseRows + 1, FunctionList(ColumnFunctions(ws, orientation, col)));
}

}  // namespace velmor::engine
