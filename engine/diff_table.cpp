/*
 * Extracts the one-terms and zero-terms from the truth table and sets up the difference table and
 * the result sheet over them. The whole truth table is read first; one pass over its lines then
 * fills ws.ones and ws.zeros. The difference table and the sheet's cell source share one copy of
 * the used entries, so later changes to ws.ones or ws.zeros reach neither.
 */
#include "engine/diff_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/result_cells.h"
#include "workspace/index.h"
#include "workspace/text_int.h"

namespace velmor::engine {

namespace {

constexpr const char* kPhase = "Таблица различий";

struct LineFunctions {
  FuncSet ones = 0, zeros = 0;
};

// The functions at 1 and at 0 of every line, read once so that the counts are known before
// anything is sized.
std::vector<LineFunctions> ReadLines(const Sheet& truthTable, int n, int m, int lines,
                                     ProgressReporter& progress) {
  std::vector<LineFunctions> read(Ix(lines));
  for (int r = 0; r < lines; ++r) {
    progress.Tick(kPhase, static_cast<std::uint64_t>(r), static_cast<std::uint64_t>(lines));
    for (int k = 0; k < m; ++k) {
      const int col = n + k;
      if (col < 0) continue;  // a negative n puts the first function columns off the sheet
      const std::int32_t value = TextToIntDef(truthTable.Cell(col, r + 1), kAbsent);
      // With n = 2, line r = 3 and k = 1 the cell is (3, 4); a 1 there sets bit 1, adding 2 to the
      // set.
      if (value == 1) read[Ix(r)].ones |= FuncSet{1} << k;
      if (value == 0) read[Ix(r)].zeros |= FuncSet{1} << k;
    }
  }
  return read;
}

}  // namespace

void BuildDiffTable(Workspace& ws, const Sheet& truthTable, Sheet& result,
                    ProgressReporter& progress) {
  const int n = ws.varCount;
  const int m = std::clamp(ws.funcCount, 0, kMaxFuncs);
  const int lines = std::max(ws.lineCount, 0);
  progress.Report(kPhase, 0, static_cast<std::uint64_t>(lines));

  ws.onesCount = 0;
  ws.zerosCount = 0;
  // The arrays never shrink, so entries past the counts can remain from an earlier run; their
  // function sets are emptied below, and the counts tell which entries are in use.
  if (ws.ones.size() < Ix(lines)) ws.ones.resize(Ix(lines));
  if (ws.zeros.size() < Ix(lines)) ws.zeros.resize(Ix(lines));
  for (auto& t : ws.ones) t.funcs = 0;
  for (auto& t : ws.zeros) t.funcs = 0;
  // Cleared before truthTable is read, so the two must be different sheets. A cancelled read then
  // leaves zero counts and no old table.
  result.Clear();
  ws.diffTable.Reset(nullptr);

  const std::vector<LineFunctions> read = ReadLines(truthTable, n, m, lines, progress);
  for (int r = 0; r < lines; ++r) {
    const LineFunctions l = read[Ix(r)];
    // A line can enter both lists: f1 = 1 and f2 = 0 give a one-term with set 1 and a zero-term
    // with set 2, both with the same bits.
    if (l.ones != 0) {
      Tkon& t = ws.ones[Ix(ws.onesCount++)];
      t.funcs = l.ones;
      t.bits = LineTerm(static_cast<std::uint32_t>(r), n);
    }
    if (l.zeros != 0) {
      Tkon& t = ws.zeros[Ix(ws.zerosCount++)];
      t.funcs = l.zeros;
      t.bits = LineTerm(static_cast<std::uint32_t>(r), n);
    }
  }
  const int o = ws.onesCount, z = ws.zerosCount;
  // The table and its cells are computed from the terms when read: nothing grows with O x Z.
  auto terms = std::make_shared<TermLists>();
  terms->ones.assign(ws.ones.begin(), ws.ones.begin() + o);
  terms->zeros.assign(ws.zeros.begin(), ws.zeros.begin() + z);
  std::shared_ptr<const TermLists> shared = std::move(terms);
  ws.diffTable.Reset(shared);

  result.SetColCount(o + 1);
  result.SetRowCount(z + 1);
  result.AddSource(std::make_shared<DiffCells>(shared, n, ws.funcCount));
  ws.clauseRows = 1;
  result.SetRowCount(z + 2);
  result.SetColCount(o + 2);
  const auto total = static_cast<std::uint64_t>(o) * static_cast<std::uint64_t>(z);
  progress.Report(kPhase, total, total);
}

}  // namespace velmor::engine
