#include "engine/truth_table.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace velmor::engine {

namespace {

std::int32_t ReadCount(std::string_view text, const char* field, int least, int most) {
  if (text.find_first_not_of(" \t") == std::string_view::npos)
    throw AppError(std::string(field) + " не указано");
  const std::optional<std::int32_t> value = TryTextToInt(text);
  if (!value) throw AppError(std::string(field) + ": '" + QuotedText(text) + "' — не целое число");
  if (*value < least)
    throw AppError(std::string(field) + " не может быть меньше " + std::to_string(least));
  if (*value > most)
    throw AppError(std::string(field) + " не может быть больше " + std::to_string(most));
  return *value;
}

// The shape a sheet was laid out with, when it is one a table can have (0 functions: none).
TableShape Sound(TableShape shape) {
  if (shape.n < 0 || shape.n > kMaxVars || shape.m < 1 || shape.m > kMaxFuncs) return {0, 0};
  return shape;
}

}  // namespace

void FillBits(std::int32_t index, Term& term, int count) {
  term = LineTerm(static_cast<std::uint32_t>(index), count);
}

TableShape CheckProblemSize(std::string_view nText, std::string_view mText) {
  const std::int32_t n = ReadCount(nText, kVarsField, 0, kMaxVars);
  const std::int32_t m = ReadCount(mText, kFuncsField, 1, kMaxFuncs);
  return {n, m};
}

void ReadProblemSize(Workspace& ws, std::string_view nText, std::string_view mText) {
  const TableShape shape = CheckProblemSize(nText, mText);
  ws.varCount = shape.n;
  ws.funcCount = shape.m;
  ws.lineCount = 1 << shape.n;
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

bool ReshapeDropsValues(const Sheet& grid, TableShape previous, TableShape next) {
  const TableShape old = Sound(previous);
  const int oldLines = old.m > 0 ? 1 << old.n : 0;
  const int newLines = 1 << std::clamp(next.n, 0, kMaxVars);
  for (int r = 0; r < oldLines; ++r)
    for (int k = r < newLines ? std::max(next.m, 0) : 0; k < old.m; ++k)
      if (!grid.Cell(old.n + k, r + 1).empty()) return true;
  return false;
}

std::int64_t ReshapeTruthTable(const Workspace& ws, Sheet& grid, TableShape previous) {
  const TableShape old = Sound(previous);
  const int lines = old.m > 0 ? std::min(1 << old.n, ws.lineCount) : 0;
  const int funcs = std::min(old.m, ws.funcCount), vars = std::min(old.n, ws.varCount);
  // Variable x(j) stands in column n - j, function k in column n + k.
  std::vector<std::string> varNames, funcNames;
  for (int j = 1; j <= vars; ++j) varNames.push_back(grid.Cell(old.n - j, 0));
  for (int k = 0; k < funcs; ++k) funcNames.push_back(grid.Cell(old.n + k, 0));
  // Values as one byte each ("0", "1", nothing), any other text apart: a 16-variable table of
  // 64 functions keeps 4 million values.
  struct Odd {
    int line, func;
    std::string text;
  };
  std::vector<char> values(Ix(std::int64_t{lines} * funcs), '\0');
  std::vector<Odd> odd;
  std::int64_t kept = 0;
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < funcs; ++k) {
      std::string text = grid.Cell(old.n + k, r + 1);
      if (text.empty()) continue;
      ++kept;
      if (text == "0" || text == "1")
        values[Ix(std::int64_t{r} * funcs + k)] = text[0];
      else
        odd.push_back({r, k, std::move(text)});
    }
  grid.Clear();
  LayOutTruthTable(ws, grid);
  const int n = ws.varCount;
  for (int j = 1; j <= vars; ++j)
    if (!varNames[Ix(j - 1)].empty()) grid.SetCell(n - j, 0, std::move(varNames[Ix(j - 1)]));
  for (int k = 0; k < funcs; ++k)
    if (!funcNames[Ix(k)].empty()) grid.SetCell(n + k, 0, std::move(funcNames[Ix(k)]));
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < funcs; ++k)
      if (const char v = values[Ix(std::int64_t{r} * funcs + k)]; v != '\0')
        grid.SetCell(n + k, r + 1, std::string(1, v));
  for (Odd& v : odd) grid.SetCell(n + v.func, v.line + 1, std::move(v.text));
  return kept;
}

}  // namespace velmor::engine
