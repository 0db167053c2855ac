// engine/truth_table.h — the step 1 to 2 phase: problem size, term lists, truth-table sheet.
//
// The phase runs in pieces so that the window can hide its number fields between them:
//   CheckProblemSize  n and m from the two field texts, both checked, nothing stored
//   ReadProblemSize   the same, then both stored (N = 2^n); nothing is stored when it throws
//   SizeTermLists     `ones` and `zeros` get N entries
//   (the window hides the number fields and shows the truth-table sheet)
//   LayOutTruthTable  row and column counts, fixed columns, sizes, headers, variable digits
//   ReshapeTruthTable the same over a sheet that holds a table of another size, whose values
//                     keep their meaning
// Sheet layout for n = 3, m = 2: row 0 "x3 x2 x1 f1 f2"; row r+1 holds the bits of line r,
// most significant first (x1 is bit 0 of r).
#pragma once

#include <cstdint>
#include <string_view>

#include "workspace/sheet.h"
#include "workspace/term.h"
#include "workspace/workspace.h"

namespace velmor::engine {

inline constexpr int kCellSize = 20;  // width and height of every truth-table cell

// The field captions, which the size messages name.
inline constexpr const char* kVarsField = "Кол-во переменных";
inline constexpr const char* kFuncsField = "Кол-во функций";

// The size of a truth table: n variables, m functions, 2^n lines.
struct TableShape {
  int n = 0, m = 0;
  friend bool operator==(TableShape, TableShape) = default;
};

// Leaves `term` holding the `count` lowest bits of `index`, most significant first.
// REQUIRES: 0 <= index < 2^count, count <= kMaxVars.
void FillBits(std::int32_t index, Term& term, int count);

// Reads n, then m, and checks each: 0 <= n <= kMaxVars, 1 <= m <= kMaxFuncs. Throws AppError
// naming the field: "Кол-во переменных не указано" (empty or blank), "Кол-во переменных: 'abc' —
// не целое число", "Кол-во переменных не может быть меньше 0" / "больше 16", and the same for
// "Кол-во функций" (at least 1, at most 64). n is checked whole before m is read.
[[nodiscard]] TableShape CheckProblemSize(std::string_view nText, std::string_view mText);

// CheckProblemSize, then varCount, funcCount and lineCount (2^n) stored together; a size that
// is refused stores nothing.
void ReadProblemSize(Workspace& ws, std::string_view nText, std::string_view mText);

// Sizes `ones` and `zeros` to lineCount entries (contents of remaining entries kept).
void SizeTermLists(Workspace& ws);

// Where the sheet would refuse its fixed columns (n < 0, or m <= 0 < n) and where line 1 would
// need a negative count of function cells (n = 0, m < 0), LayOutTruthTable throws at that point
// a message naming the field instead.
inline constexpr const char* kVarsBelowZero = "Кол-во переменных не может быть меньше 0";
inline constexpr const char* kFuncsBelowOne = "Кол-во функций не может быть меньше 1";
inline constexpr const char* kFuncsBelowZero = "Кол-во функций не может быть меньше 0";

// Lays the table of ws (as ReadProblemSize stored it) out on the sheet, in place: counts, fixed
// columns, cell sizes, header texts and variable digits. Function cells keep their texts.
void LayOutTruthTable(const Workspace& ws, Sheet& grid);

// Lays the table of ws out on a sheet that holds the table `previous`, keeping each value by
// its meaning: the variables added or removed are the most significant ones, so line r of the
// old table is line r of the new one for every r below both line counts (the new variables 0,
// or the removed ones 0); function k keeps its column for every k below both function counts,
// and the names in the header row of kept variables and functions stay. New lines and
// functions start unspecified (empty), and every other text of the sheet is cleared, so that
// nothing of the old table shows up in the wrong place. Returns how many values (cells holding
// anything) were kept.
std::int64_t ReshapeTruthTable(const Workspace& ws, Sheet& grid, TableShape previous);

// True when ReshapeTruthTable from `previous` to `next` would drop a value the sheet holds (a
// non-empty function cell on a line or of a function the new table does not have).
[[nodiscard]] bool ReshapeDropsValues(const Sheet& grid, TableShape previous, TableShape next);

}  // namespace velmor::engine
