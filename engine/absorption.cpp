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
  ColumnReader(const DiffTable& table, Method orientation, int rows)
      : table_(table), cnf_(orientation == Method::kCnf), rows_(rows) {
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
  NeighbourAbsorber(const DiffTable& table, Method orientation, int rows, int cols, int n)
      : cnf_(orientation == Method::kCnf) {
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
    // A look-up per subset of `free`, against one row read per row.
    if (choose && (std::uint64_t{1} << u) > 4 * static_cast<std::uint64_t>(rows)) return false;
    auto candidate = [&](std::uint32_t d) {
      return Candidate{rowOf_[o ^ d], Term{d, (cnf_ ? o ^ d : o) & d}};
    };
    kept.clear();
    for (std::uint32_t rest = singles; rest != 0; rest &= rest - 1)
      kept.push_back(candidate(rest & (~rest + 1u)));
    // Bit sets over the subsets x of `free`, x's bit b standing for free's b-th position:
    // found_ the subsets that are clauses, above_ those holding a clause, below_ those holding
    // one as a proper subset. Survivors are found and not below.
    const std::size_t words = ((std::size_t{1} << u) + 63) / 64;
    found_.assign(words, 0);
    std::uint32_t d = 0;
    for (std::size_t x = 1; x < (std::size_t{1} << u); ++x) {
      d = (d - free) & free;  // the subset of `free` after d
      if (shares(d)) found_[x / 64] |= std::uint64_t{1} << (x % 64);
    }
    above_ = found_;
    for (int b = 0; b < u; ++b) SpreadUp(above_, b, above_);
    below_.assign(words, 0);
    for (int b = 0; b < u; ++b) SpreadUp(above_, b, below_);
    std::uint32_t place[32];
    int k = 0;
    for (std::uint32_t rest = free; rest != 0; rest &= rest - 1) place[k++] = rest & (~rest + 1u);
    for (std::size_t w = 0; w < words; ++w)
      for (std::uint64_t bits = found_[w] & ~below_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t x = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        std::uint32_t set = 0;
        for (std::size_t rest = x; rest != 0; rest &= rest - 1)
          set |= place[std::countr_zero(rest)];
        kept.push_back(candidate(set));
      }
    std::ranges::sort(kept, {}, &Candidate::row);
    return true;
  }

 private:
  // to[x] |= from[x without bit b] for every subset x with bit b; `to` may be `from`.
  static void SpreadUp(const std::vector<std::uint64_t>& from, int b,
                       std::vector<std::uint64_t>& to) {
    if (b >= 6) {
      const std::size_t stride = std::size_t{1} << (b - 6);
      for (std::size_t w = 0; w < from.size(); ++w)
        if ((w & stride) != 0) to[w] |= from[w - stride];
      return;
    }
    static constexpr std::uint64_t kWithBit[6] = {0xAAAAAAAAAAAAAAAAu, 0xCCCCCCCCCCCCCCCCu,
                                                  0xF0F0F0F0F0F0F0F0u, 0xFF00FF00FF00FF00u,
                                                  0xFFFF0000FFFF0000u, 0xFFFFFFFF00000000u};
    for (std::size_t w = 0; w < from.size(); ++w) to[w] |= (from[w] & ~kWithBit[b]) << (1u << b);
  }

  bool cnf_;
  int n_ = 0;
  std::uint32_t full_ = 0;
  const std::vector<Tkon>* colTerms_ = nullptr;
  std::vector<FuncSet> lineFuncs_;   // by line: the functions of the row holding it
  std::vector<std::int32_t> rowOf_;  // by line: the row holding it, or -1
  std::vector<std::uint64_t> found_, above_, below_;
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

void AbsorbClauses(Workspace& ws, Method orientation, ProgressReporter& progress, AbsorbWay way,
                   AbsorbStats* st) {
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

void ListClauses(Workspace& ws, Sheet& result, Method orientation) {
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
    for (const Ttabl& rec : list) entries.push_back(rec.lits);
  }
  result.SourceGrew();
}

void ListColumnFunctions(Workspace& ws, Sheet& result, Method orientation) {
  const int cols = ColumnCount(ws, orientation), rows = RowCount(ws, orientation);
  SheetLines lines(result, orientation);
  ++ws.clauseRows;
  lines.SetExtent(rows + ws.clauseRows + 2);
  std::vector<FuncSet> sets(Ix(cols));
  for (int col = 0; col < cols; ++col) sets[Ix(col)] = ColumnFunctions(ws, orientation, col);
  result.AddSource(std::make_shared<FunctionLineCells>(orientation, rows + ws.clauseRows + 1,
                                                       std::move(sets), ws.funcCount));
}

}  // namespace velmor::engine
