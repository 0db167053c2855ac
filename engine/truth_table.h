// engine/truth_table.h — the step 1 to 2 phase: problem size, term lists, truth-table sheet.
//
// The phase runs in pieces so that the window can hide its number fields between them, and a
// failure leaves exactly what the pieces before it did:
//   ReadProblemSize  n and m from the two field texts (each stored at once), N = 2^n
//   SizeTermLists    `ones` and `zeros` get N entries
//   (the window hides the number fields and shows the truth-table sheet)
//   LayOutTruthTable row and column counts, fixed columns, sizes, headers, variable digits
// Sheet layout for n = 3, m = 2: row 0 "x3 x2 x1 f1 f2"; row r+1 holds the bits of line r,
// most significant first; function cells are never written here and keep their texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "workspace/sheet.h"
#include "workspace/term.h"
#include "workspace/workspace.h"

namespace velmor::engine {

inline constexpr int kCellSize = 20;  // width and height of every truth-table cell

// Leaves `term` holding the `count` lowest bits of `index`, most significant first.
// REQUIRES: 0 <= index < 2^count, count <= kMaxVars.
void FillBits(std::int32_t index, Term& term, int count);

// Reads n, then m (conversion error names the field's text). Refuses n > kMaxVars or
// m > kMaxFuncs before storing it. Sets lineCount: 2^n, or 0 for a negative n.
void ReadProblemSize(Workspace& ws, std::string_view nText, std::string_view mText);

// Sizes `ones` and `zeros` to lineCount entries (contents of remaining entries kept).
void SizeTermLists(Workspace& ws);

// Rebuilds the truth-table sheet in place. Where the sheet would refuse its fixed columns (n < 0,
// or m <= 0 < n) and where line 1 would need a negative count of function cells (n = 0, m < 0)
// it throws at that point a message naming the field instead: kVarsBelowZero, kFuncsBelowOne,
// kFuncsBelowZero.
inline constexpr const char* kVarsBelowZero = "Кол-во переменных не может быть меньше 0";
inline constexpr const char* kFuncsBelowOne = "Кол-во функций не может быть меньше 1";
inline constexpr const char* kFuncsBelowZero = "Кол-во функций не может быть меньше 0";
void LayOutTruthTable(const Workspace& ws, Sheet& grid);

}  // namespace velmor::engine
