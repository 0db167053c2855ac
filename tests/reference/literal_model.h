// tests/reference/literal_model.h — the minimization phases done the plain way, step by step as
// the method states them, for differential tests of the engine.
//
// Terms and clauses are byte arrays of n entries (0, 1, or 3 for no literal), function sets byte
// arrays of m flags. The tables are full arrays of lineCount rows of lineCount records indexed
// [row][column], grown where the method grows them; the expansion keeps every level and appends
// without any test for equal terms; the result sheet is a map of cells with its two counts.
// Every term of the final level is examined, whatever the number of clauses (no cut rule).
// Slow on purpose: meant for n up to about 5. The expansion takes a cap on the size of a level
// and gives up beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::reference {

using Bytes = std::vector<std::uint8_t>;

struct LiteralRecord {
  Bytes lits;
  int rank = 0;
  int active = 0;
};

struct LiteralKon {
  Bytes bits;
  Bytes funcs;
};

// Cells (column, row) and the two counts; no fixed rows or columns.
class LiteralSheet {
 public:
  [[nodiscard]] int ColCount() const { return colCount_; }
  [[nodiscard]] int RowCount() const { return rowCount_; }
  void SetColCount(int count) { colCount_ = count < 1 ? 1 : count; }
  void SetRowCount(int count) { rowCount_ = count < 1 ? 1 : count; }
  [[nodiscard]] std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  void Clear() { cells_.clear(); }
  // Every non-empty cell, also outside the counts.
  [[nodiscard]] const std::map<std::pair<int, int>, std::string>& Cells() const { return cells_; }

 private:
  int colCount_ = 1, rowCount_ = 1;
  std::map<std::pair<int, int>, std::string> cells_;
};

enum class LiteralMethod { kDnf, kCnf };

struct LiteralState {
  // Sizes as the step 1 to 2 phase left them; they need not agree with each other.
  int n = 0, m = 0, lineCount = 0;
  std::vector<LiteralKon> ones, zeros;  // lineCount entries
  int onesCount = 0, zerosCount = 0;
  std::vector<std::vector<LiteralRecord>> diffTable, clauseTable, minTable;  // [row][column]
  std::vector<int> clauseCount, minLits, minCount;
  std::vector<std::vector<Bytes>> levels;
  std::vector<int> levelLast;
  Bytes dashTerm;
  int clauseRows = 0, minRows = 0;
  LiteralSheet sheet;  // the result sheet
};

// A fresh state after the step 1 to 2 phase: the sizes and lineCount empty term-list entries.
[[nodiscard]] LiteralState LiteralStart(int n, int m, int lineCount);

// Step 2 to 3: the term lists, the difference table and the result sheet, from the function
// cells of `truthTable` (column n + k, row r + 1, read with the default 3).
void LiteralExtract(LiteralState& s, const Sheet& truthTable);

// Step 3 to 4 up to the minimal terms, in the method's orientation: for CNF the transposition
// first, then absorption, the clause lists, the function lists and the expansion; for CNF also
// the first-term merge and the last column. The DNF variant search is not part of it.
// Returns false, with the state as far as it got, when a level would exceed maxLevelTerms.
[[nodiscard]] bool LiteralStep3To4(LiteralState& s, LiteralMethod method,
                                   std::size_t maxLevelTerms);

// The byte forms of the engine's packed values, and back.
[[nodiscard]] Bytes TermBytes(Term t, int n);
[[nodiscard]] Bytes SetBytes(FuncSet s, int m);
[[nodiscard]] Term BytesTerm(const Bytes& lits);
[[nodiscard]] FuncSet BytesSet(const Bytes& flags);

// A workspace holding what the DNF variant search reads (sizes, counts, term lists, minCount,
// minTable) as the model left it, so that a reference search can run on top of the model.
[[nodiscard]] Workspace LiteralToWorkspace(const LiteralState& s);

}  // namespace velmor::reference
