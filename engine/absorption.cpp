#include "engine/absorption.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/limits.h"
#include "engine/result_cells.h"
#include "workspace/index.h"

namespace velmor::engine {

namespace {

constexpr const char* kPhase = "Поглощение";

// A clause of the column being absorbed: its row and its literals.
struct Candidate {
  std::int32_t row;
  Term lits;
};

// The clauses of one column in row order, read from the terms the difference table was built
// from: a pair's literals are the positions where the one-term (which holds them) and the
// zero-term differ, with the one-term's bits.
class ColumnReader {
 public:
  ColumnReader(const DiffTable& table, Orientation orientation, int rows)
      : table_(table), cnf_(orientation == Orientation::kCnf), rows_(rows) {
    const TermLists* terms = table.Terms();
    // Straight from the terms only in the table's own orientation before any absorption; any
    // other table is read record by record.
    direct_ = terms != nullptr && table.Transposed() == cnf_ && !table.Absorbed();
    if (!direct_) return;
    const auto& rowTerms = cnf_ ? terms->ones : terms->zeros;
    rowValue_.resize(Ix(rows));
    rowCare_.resize(Ix(rows));
    rowFuncs_.resize(Ix(rows));
    for (int j = 0; j < rows; ++j) {
      const Tkon& t = rowTerms[Ix(j)];
      rowValue_[Ix(j)] = t.bits.value;
      rowCare_[Ix(j)] = cnf_ ? t.bits.care : ~std::uint32_t{0};
      rowFuncs_[Ix(j)] = t.funcs;
    }
  }

  void Read(int col, std::vector<Candidate>& out) const {
    out.clear();
    if (!direct_) {
      for (int j = 0; j < rows_; ++j) {
        const Ttabl rec = table_.At(j, col);
        if (rec.active != 0) out.push_back({j, rec.lits});
      }
      return;
    }
    const TermLists& terms = *table_.Terms();
    const Tkon& own = (cnf_ ? terms.zeros : terms.ones)[Ix(col)];
    const std::uint32_t value = own.bits.value, care = cnf_ ? ~std::uint32_t{0} : own.bits.care;
    const FuncSet funcs = own.funcs;
    for (int j = 0; j < rows_; ++j) {
      if ((rowFuncs_[Ix(j)] & funcs) == 0) continue;
      const std::uint32_t differ = (value ^ rowValue_[Ix(j)]) & care & rowCare_[Ix(j)];
      out.push_back({j, Term{differ, (cnf_ ? rowValue_[Ix(j)] : value) & differ}});
    }
  }

 private:
  const DiffTable& table_;
  bool cnf_;
  int rows_;
  bool direct_ = false;
  std::vector<std::uint32_t> rowValue_, rowCare_;
  std::vector<FuncSet> rowFuncs_;
};

// The absorbing loops of the method visit clauses by (rank, row) and only ever absorb forward:
// a clause that absorbed stays active, since anything contained in it has no more literals and
// an equal one in a later row was absorbed by it first. So a clause of rank 1..n survives
// exactly when no survivor met before it is contained in it; a clause of another rank (no
// literal at all, after odd sizes) is never met as absorber and survives unless some survivor
// is contained in it. All clauses of a column agree where two of them hold a literal (the
// one-term's bit, the complement of the zero-term's), so containment is a question of positions
// alone. The survivors of rank 1 are kept as one mask of positions: a clause holding any of
// them is absorbed at once, which settles most clauses of a column in one instruction.
class Absorber {
 public:
  explicit Absorber(int n) : n_(n) {}

  // Leaves in `kept` the surviving candidates, in row order.
  void Absorb(const std::vector<Candidate>& column, std::vector<Candidate>& kept) {
    for (auto& bucket : byRank_) bucket.clear();
    for (const Candidate& c : column) {
      const int rank = LiteralCount(c.lits);
      byRank_[Ix(rank >= 1 && rank <= n_ ? rank : 0)].push_back(c);
    }
    singles_ = 0;
    multi_.clear();
    kept.clear();
    for (int rank = 1; rank <= n_ && rank <= kMaxVars; ++rank)
      for (const Candidate& c : byRank_[Ix(rank)]) {
        if (Absorbed(c.lits.care)) continue;
        kept.push_back(c);
        if (rank == 1)
          singles_ |= c.lits.care;
        else
          multi_.push_back(c.lits.care);
      }
    for (const Candidate& c : byRank_[0])
      if (!Absorbed(c.lits.care)) kept.push_back(c);
    std::ranges::sort(kept, {}, &Candidate::row);
  }

 private:
  [[nodiscard]] bool Absorbed(std::uint32_t care) const {
    if ((care & singles_) != 0) return true;
    return std::ranges::any_of(multi_, [care](std::uint32_t s) { return (s & ~care) == 0; });
  }

  int n_;
  std::array<std::vector<Candidate>, kMaxVars + 1> byRank_;
  std::uint32_t singles_ = 0;
  std::vector<std::uint32_t> multi_;
};

}  // namespace

void AbsorbClauses(Workspace& ws, Orientation orientation, ProgressReporter& progress) {
  const int cols = ColumnCount(ws, orientation);
  // A table shorter than the counts (never left by BuildDiffTable) has no clause beyond it.
  const int rows = std::min(RowCount(ws, orientation), ws.diffTable.Rows());
  const int tableCols = std::min(cols, ws.diffTable.Cols());
  progress.Report(kPhase, 0, static_cast<std::uint64_t>(cols));

  ws.clauseCount.assign(Ix(cols), 0);
  ws.clauseTable.Reset(cols);
  const ColumnReader reader(ws.diffTable, orientation, rows);
  Absorber absorber(ws.varCount);
  std::vector<Candidate> column, kept;
  std::vector<std::vector<std::int32_t>> survivors(Ix(ws.diffTable.Cols()));
  std::uint64_t total = 0;
  for (int col = 0; col < tableCols; ++col) {
    progress.Tick(kPhase, static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(cols));
    reader.Read(col, column);
    absorber.Absorb(column, kept);
    total += kept.size();
    CheckSurvivingClauses(total);
    auto& list = ws.clauseTable.Column(col);
    auto& rowsKept = survivors[Ix(col)];
    list.reserve(kept.size());
    rowsKept.reserve(kept.size());
    for (const Candidate& c : kept) {
      list.push_back(Ttabl{c.lits, LiteralCount(c.lits), 1});
      rowsKept.push_back(c.row);
    }
    ws.clauseCount[Ix(col)] = static_cast<std::int32_t>(list.size());
  }
  // Columns beyond the counts (never left by BuildDiffTable) keep no clause.
  ws.diffTable.KeepActive(std::move(survivors));
}

void ListClauses(Workspace& ws, Sheet& result, Orientation orientation) {
  const int cols = ColumnCount(ws, orientation), rows = RowCount(ws, orientation);
  SheetLines lines(result, orientation);
  auto cells = std::make_shared<ListCells>(orientation, cols, rows + 2, ws.varCount);
  result.AddSource(cells);
  for (int col = 0; col < cols; ++col) {
    const auto& list = ws.clauseTable.Column(col);
    const int count = static_cast<int>(list.size());
    if (rows + count + 2 > lines.Extent()) {
      lines.SetExtent(rows + count + 2);
      ws.clauseRows = count;
    }
    auto& entries = cells->Column(col);
    entries.reserve(list.size());
    for (const Ttabl& rec : list) entries.push_back({rec.lits, 0});
  }
  result.SourceGrew();
}

void ListColumnFunctions(Workspace& ws, Sheet& result, Orientation orientation) {
  const int cols = ColumnCount(ws, orientation), rows = RowCount(ws, orientation);
  SheetLines lines(result, orientation);
  ++ws.clauseRows;
  lines.SetExtent(rows + ws.clauseRows + 2);
  std::vector<FuncSet> sets(Ix(cols));
  for (int col = 0; col < cols; ++col) sets[Ix(col)] = ColumnFunctions(ws, orientation, col);
  result.AddSource(
      std::make_shared<FunctionLineCells>(orientation, rows + ws.clauseRows + 1, std::move(sets)));
}

}  // namespace velmor::engine
