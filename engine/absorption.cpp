#include "engine/absorption.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// The survivors of a column found from its line alone, when every term is a whole line of n
// bits. A clause's positions are those where the column's line o and the row's line differ, and
// no two rows hold the same line, so the survivors are the smallest sets d of positions (by
// inclusion) for which o ^ d is a row's line sharing a function with the column. Sets holding a
// survivor of one position are absorbed by it; the others are subsets of the remaining `free`
// positions, tried in increasing order so that every subset comes before its supersets.
class NeighbourAbsorber {
 public:
  NeighbourAbsorber(const DiffTable& table, Orientation orientation, int rows, int cols, int n)
      : cnf_(orientation == Orientation::kCnf) {
    const TermLists* terms = table.Terms();
    if (terms == nullptr || table.Transposed() != cnf_ || table.Absorbed() || n < 1 ||
        n > kMaxVars || rows < 0 || cols < 0)
      return;
    const auto& rowTerms = cnf_ ? terms->ones : terms->zeros;
    const auto& colTerms = cnf_ ? terms->zeros : terms->ones;
    if (Ix(rows) > rowTerms.size() || Ix(cols) > colTerms.size()) return;
    full_ = (std::uint32_t{1} << n) - 1u;
    auto whole = [&](const Tkon& t) {
      return t.bits.care == full_ && (t.bits.value & ~full_) == 0;
    };
    if (!std::all_of(colTerms.begin(), colTerms.begin() + cols, whole)) return;
    lineFuncs_.assign(std::size_t{1} << n, 0);
    rowOf_.assign(std::size_t{1} << n, -1);
    for (int j = 0; j < rows; ++j) {
      const Tkon& t = rowTerms[Ix(j)];
      if (!whole(t) || rowOf_[t.bits.value] >= 0) return;
      rowOf_[t.bits.value] = j;
      lineFuncs_[t.bits.value] = t.funcs;
    }
    colTerms_ = &colTerms;
    n_ = n;
  }

  [[nodiscard]] bool Usable() const { return colTerms_ != nullptr; }

  // Leaves in `kept` the column's survivors in row order and returns true; returns false,
  // leaving the column to the row reader, where `choose` and reading `rows` rows costs less, or
  // where the column's own line is a row's (a clause without literals).
  bool Absorb(int col, bool choose, int rows, std::vector<Candidate>& kept) {
    const Tkon& own = (*colTerms_)[Ix(col)];
    const std::uint32_t o = own.bits.value;
    const FuncSet funcs = own.funcs;
    auto shares = [&](std::uint32_t d) { return (lineFuncs_[o ^ d] & funcs) != 0; };
    if (shares(0)) return false;
    std::uint32_t singles = 0;
    for (int p = 0; p < n_; ++p)
      if (shares(std::uint32_t{1} << p)) singles |= std::uint32_t{1} << p;
    const std::uint32_t free = full_ & ~singles;
    const int u = std::popcount(free);
    if (choose && (std::uint64_t(u) + 1) << u > static_cast<std::uint64_t>(rows)) return false;
    auto candidate = [&](std::uint32_t d) {
      return Candidate{rowOf_[o ^ d], Term{d, (cnf_ ? o ^ d : o) & d}};
    };
    kept.clear();
    for (std::uint32_t rest = singles; rest != 0; rest &= rest - 1)
      kept.push_back(candidate(rest & (~rest + 1u)));
    // blocked[x]: the subset x of `free` (x's bits standing for free's, in order) holds a
    // survivor.
    const std::uint32_t subsets = std::uint32_t{1} << u;
    blocked_.assign(subsets, 0);
    std::uint32_t d = 0;
    for (std::uint32_t x = 1; x < subsets; ++x) {
      d = (d - free) & free;  // the subset of `free` after d
      bool holds = false;
      for (std::uint32_t rest = x; rest != 0 && !holds; rest &= rest - 1)
        holds = blocked_[x & ~(rest & (~rest + 1u))] != 0;
      const bool here = shares(d);
      if (here && !holds) kept.push_back(candidate(d));
      blocked_[x] = holds || here;
    }
    std::ranges::sort(kept, {}, &Candidate::row);
    return true;
  }

 private:
  bool cnf_;
  int n_ = 0;
  std::uint32_t full_ = 0;
  const std::vector<Tkon>* colTerms_ = nullptr;
  std::vector<FuncSet> lineFuncs_;   // by line: the functions of the row holding it
  std::vector<std::int32_t> rowOf_;  // by line: the row holding it, or -1
  std::vector<std::uint8_t> blocked_;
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

void AbsorbClauses(Workspace& ws, Orientation orientation, ProgressReporter& progress,
                   AbsorbWay way, AbsorbStats* st) {
  const int cols = ColumnCount(ws, orientation);
  // A table shorter than the counts (never left by BuildDiffTable) has no clause beyond it.
  const int rows = std::min(RowCount(ws, orientation), ws.diffTable.Rows());
  const int tableCols = std::min(cols, ws.diffTable.Cols());
  progress.Report(kPhase, 0, static_cast<std::uint64_t>(cols));

  ws.clauseCount.assign(Ix(cols), 0);
  ws.clauseTable.Reset(cols);
  const ColumnReader reader(ws.diffTable, orientation, rows);
  Absorber absorber(ws.varCount);
  std::optional<NeighbourAbsorber> neighbours;
  if (way != AbsorbWay::kScanRows)
    neighbours.emplace(ws.diffTable, orientation, rows, tableCols, ws.varCount);
  std::vector<Candidate> column, kept;
  std::vector<std::vector<std::int32_t>> survivors(Ix(ws.diffTable.Cols()));
  std::uint64_t total = 0;
  for (int col = 0; col < tableCols; ++col) {
    progress.Tick(kPhase, static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(cols));
    if (neighbours && neighbours->Usable() &&
        neighbours->Absorb(col, way == AbsorbWay::kChoose, rows, kept)) {
      if (st != nullptr) ++st->neighbours;
    } else {
      reader.Read(col, column);
      absorber.Absorb(column, kept);
      if (st != nullptr) ++st->scanned;
    }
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
