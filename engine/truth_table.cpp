#include "engine/truth_table.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "workspace/app_error.h"
#include "workspace/text_int.h"

namespace velmor::engine {

void FillBits(std::int32_t index, Term& term, int count) {
  term = LineTerm(static_cast<std::uint32_t>(index), count);
}

void ReadProblemSize(Workspace& ws, std::string_view nText, std::string_view mText) {
  const std::int32_t n = TextToInt(nText);
  if (n > kMaxVars)
    throw AppError("Кол-во переменных не может быть больше " + std::to_string(kMaxVars));
  ws.varCount = n;
  const std::int32_t m = TextToInt(mText);
  if (m > kMaxFuncs)
    throw AppError("Кол-во функций не может быть больше " + std::to_string(kMaxFuncs));
  ws.funcCount = m;
  ws.lineCount = n < 0 ? 0 : (1 << n);
}

void SizeTermLists(Workspace& ws) {
  ws.ones.resize(static_cast<std::size_t>(ws.lineCount));
  ws.zeros.resize(static_cast<std::size_t>(ws.lineCount));
}

void LayOutTruthTable(const Workspace& ws, Sheet& grid) {
  const int n = ws.varCount, m = ws.funcCount, lines = ws.lineCount;
  // Both sizes may be any 32-bit value here (the limits bound them from above only), so their
  // sum is taken in 64 bits; a sum below 1 makes one column, as the sheet does with any count.
  const int cols = static_cast<int>(std::max<std::int64_t>(std::int64_t{n} + m, 0));
  grid.SetRowCount(lines + 1);
  grid.SetColCount(cols);
  // The sheet's own refusals name its internals: the fields are named instead, at the same point.
  if (n < 0) throw AppError(kVarsBelowZero);
  if (n >= grid.ColCount()) throw AppError(kFuncsBelowOne);
  grid.SetFixedCols(n);
  for (int c = 0; c < cols; ++c) grid.SetColWidth(c, kCellSize);
  for (int r = 0; r <= lines; ++r) grid.SetRowHeight(r, kCellSize);
  grid.ReserveRows(cols, lines + 1);
  for (int c = 0; c < n; ++c) grid.SetCell(c, 0, "x" + std::to_string(n - c));
  for (int c = n; c < cols; ++c) grid.SetCell(c, 0, "f" + std::to_string(c - n + 1));
  Term scratch;
  for (int r = 0; r < lines; ++r) {
    FillBits(r, scratch, n);
    // The function sets of line r take m entries: a negative m is out of range.
    if (m < 0) throw AppError(kFuncsBelowZero);
    for (int c = 0; c < n; ++c) grid.SetCell(c, r + 1, std::to_string(scratch.At(c)));
  }
}

}  // namespace velmor::engine
