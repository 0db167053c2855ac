#include "engine/diff_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits.h"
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
  if (ws.ones.size() < Ix(lines)) ws.ones.resize(Ix(lines));
  if (ws.zeros.size() < Ix(lines)) ws.zeros.resize(Ix(lines));
  for (auto& t : ws.ones) t.funcs = 0;
  for (auto& t : ws.zeros) t.funcs = 0;
  result.Clear();
  ws.diffTable.Reset(0, 0);

  const std::vector<LineFunctions> read = ReadLines(truthTable, n, m, lines, progress);
  const auto ones = std::ranges::count_if(read, [](LineFunctions l) { return l.ones != 0; });
  const auto zeros = std::ranges::count_if(read, [](LineFunctions l) { return l.zeros != 0; });
  CheckResultCells(ones + 2, zeros + 2, n);
  ws.diffTable.Reset(static_cast<int>(zeros), static_cast<int>(ones));

  for (int r = 0; r < lines; ++r) {
    const LineFunctions l = read[Ix(r)];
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

  result.SetColCount(o + 1);
  result.SetRowCount(z + 1);
  for (int j = 0; j < o; ++j)
    result.SetCell(j + 1, 0, ToText(ws.ones[Ix(j)].bits, n, TermStyle::kDiff));
  for (int i = 0; i < z; ++i) result.SetCell(0, i + 1, ComplementText(ws.zeros[Ix(i)].bits, n));

  const auto total = static_cast<std::uint64_t>(o) * static_cast<std::uint64_t>(z);
  for (int i = 0; i < z; ++i) {
    const Tkon& zero = ws.zeros[Ix(i)];
    for (int j = 0; j < o; ++j) {
      progress.Tick(kPhase, static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(o), total);
      const Tkon& one = ws.ones[Ix(j)];
      Ttabl& rec = ws.diffTable.At(i, j);
      if ((zero.funcs & one.funcs) == 0) {
        rec = Ttabl{};
        continue;
      }
      // Both lines hold a literal at every one of the n positions.
      const std::uint32_t differ = (one.bits.value ^ zero.bits.value) & one.bits.care;
      rec.lits = Term{differ, one.bits.value & differ};
      rec.rank = LiteralCount(rec.lits);
      rec.active = 1;
      result.SetCell(j + 1, i + 1, ToText(rec.lits, n, TermStyle::kDiff));
    }
  }

  ws.clauseRows = 1;
  result.SetRowCount(z + 2);
  for (int j = 0; j < o; ++j) result.SetCell(j + 1, z + 1, FunctionList(ws.ones[Ix(j)].funcs));
  result.SetColCount(o + 2);
  for (int i = 0; i < z; ++i) result.SetCell(o + 1, i + 1, FunctionList(ws.zeros[Ix(i)].funcs));
  progress.Report(kPhase, total, total);
}

}  // namespace velmor::engine
