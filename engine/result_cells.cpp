/*
 * Builds the text of sheet cells on demand from term lists and function sets, so a cell's text is
 * made only when it is asked for. For a row, Columns gives the half-open span of columns that can
 * hold text; AppendRun then writes a stretch of that row into a block, and the single-cell calls
 * return false where there is nothing to show. The bulk and single-cell paths repeat the same
 * bounds tests and must change together. Lists and function lines turn a cell into a line and a
 * position through Place, which lets one body serve both orientations.
 */
#include "engine/result_cells.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace velmor::engine {

namespace {

// The line (difference-table column) and the position along it of sheet cell (col, row).
struct LinePlace {
  int line, position;
};

LinePlace Place(Method o, int col, int row) {
  return o == Method::kDnf ? LinePlace{col - 1, row} : LinePlace{row - 1, col};
}

// Columns [begin, begin + count), cut at the largest column.
ColumnSpan SpanOf(int begin, std::size_t count) {
  // Added in 64 bits, since begin + count may pass INT_MAX before the cut.
  const auto end = static_cast<std::int64_t>(begin) + static_cast<std::int64_t>(count);
  return {begin, static_cast<int>(std::min<std::int64_t>(end, INT_MAX))};
}

// What a sheet's row holds between TABs: room for a term and its TAB.
constexpr std::size_t kTermRoom = kMaxVars + 4;

}  // namespace

std::string CompactEntryText(Term term, int n, const BigCount& repeats) {
  return ToText(term, n, TermStyle::kList) + " ×" + repeats.str();
}

// With o one-terms and z zero-terms, the difference cells fill columns 1..o and rows 1..z, framed
// by headers at 0 and function lists at o + 1 and z + 1. The four corners fall through to false.
bool DiffCells::CellText(int col, int row, std::string& text, int m) const {
  const auto o = static_cast<int>(terms_->ones.size()), z = static_cast<int>(terms_->zeros.size());
  if (col < 0 || row < 0 || col > o + 1 || row > z + 1) return false;
  const bool oneCol = col >= 1 && col <= o, zeroRow = row >= 1 && row <= z;
  if (oneCol && row == 0) {
    text = ToText(terms_->ones[static_cast<std::size_t>(col - 1)].bits, n_, TermStyle::kDiff);
  } else if (zeroRow && col == 0) {
    text = ComplementText(terms_->zeros[static_cast<std::size_t>(row - 1)].bits, n_);
  } else if (oneCol && zeroRow) {
    const Ttabl rec = DifferenceClause(terms_->ones[static_cast<std::size_t>(col - 1)],
                                       terms_->zeros[static_cast<std::size_t>(row - 1)]);
    // An inactive record means the pair has no clause, so the cell counts as empty and `text`
    // keeps what it held.
    if (rec.active == 0) return false;
    text = ToText(rec.lits, n_, TermStyle::kDiff);
  } else if (oneCol && row == z + 1) {
    text = ShownFunctionList(terms_->ones[static_cast<std::size_t>(col - 1)].funcs, m);
  } else if (zeroRow && col == o + 1) {
    text = ShownFunctionList(terms_->zeros[static_cast<std::size_t>(row - 1)].funcs, m);
  } else {
    return false;
  }
  return true;
}

bool DiffCells::AppendText(int col, int row, std::string& out) const {
  const auto o = static_cast<int>(terms_->ones.size()), z = static_cast<int>(terms_->zeros.size());
  // The difference cells, nearly all of a large table, straight into `out`.
  if (col >= 1 && col <= o && row >= 1 && row <= z) {
    const Ttabl rec = DifferenceClause(terms_->ones[static_cast<std::size_t>(col - 1)],
                                       terms_->zeros[static_cast<std::size_t>(row - 1)]);
    if (rec.active == 0) return false;
    velmor::AppendText(out, rec.lits, n_, TermStyle::kDiff);
    return true;
  }
  // CellText overwrites its argument, so a scratch string protects what `out` already holds.
  std::string text;
  if (!CellText(col, row, text, 0)) return false;
  out += text;
  return true;
}

ColumnSpan DiffCells::Columns(int row) const {
  const auto o = static_cast<int>(terms_->ones.size()), z = static_cast<int>(terms_->zeros.size());
  if (row == 0 || row == z + 1) return {1, o + 1};  // headers, function lists
  if (row >= 1 && row <= z) return {0, o + 2};
  return {};
}

void DiffCells::AppendRun(int row, int begin, int end, TextBlock& out) const {
  const auto o = static_cast<int>(terms_->ones.size()), z = static_cast<int>(terms_->zeros.size());
  // Clips the run to the difference cells. With o = 4, a run [0, 6) gives first = 1 and last = 5,
  // leaving columns 0 and 5 to the base class.
  const int first = std::max(begin, 1), last = std::min(end, o + 1);
  if (row < 1 || row > z || first >= last) {
    CellSource::AppendRun(row, begin, end, out);
    return;
  }
  // The zero-term's header, then its difference cells with every one-term, stored straight
  // into the block, then its function list.
  CellSource::AppendRun(row, begin, first, out);
  const Tkon& zero = terms_->zeros[static_cast<std::size_t>(row - 1)];
  // The clamp keeps a negative n_ from turning into a huge size. Each cell is then given n
  // characters and a TAB: 4 cells with n = 3 take 16, plus kTermRoom.
  const int n = std::clamp(n_, 0, kMaxVars);
  char* p = out.Room(static_cast<std::size_t>(last - first) * (static_cast<std::size_t>(n) + 1) +
                     kTermRoom);
  for (int col = first; col < last; ++col) {
    *p++ = '\t';
    // An inactive pair still has its TAB, which keeps the later cells in their columns.
    const Ttabl rec = DifferenceClause(terms_->ones[static_cast<std::size_t>(col - 1)], zero);
    if (rec.active != 0) p = WriteText(p, rec.lits, n, TermStyle::kDiff);
  }
  // Commits the written cells before the base class appends to the same block.
  out.Advance(p);
  CellSource::AppendRun(row, last, end, out);
}

ColumnSpan ListCells::Columns(int row) const {
  // Lists differ in length, so for kDnf the span covers all of them, and rows past a list's end
  // give empty cells.
  if (orientation_ == Method::kDnf)  // one entry of every list
    return row >= first_ ? SpanOf(1, lists_.size()) : ColumnSpan{};
  const int line = row - 1;  // one list along the row
  if (line < 0 || static_cast<std::size_t>(line) >= lists_.size()) return {};
  return SpanOf(first_, lists_[static_cast<std::size_t>(line)].size());
}

void ListCells::AppendRun(int row, int begin, int end, TextBlock& out) const {
  const int n = std::clamp(n_, 0, kMaxVars);
  for (int col = begin; col < end; ++col) {
    char* p = out.Room(kTermRoom);
    // Column 0 starts the row and takes no TAB; a cell without an entry gets its TAB alone.
    if (col > 0) *p++ = '\t';
    const LinePlace place = Place(orientation_, col, row);
    if (place.line >= 0 && static_cast<std::size_t>(place.line) < lists_.size() &&
        place.position >= first_) {
      const auto line = static_cast<std::size_t>(place.line);
      const auto& list = lists_[line];
      const auto k = static_cast<std::size_t>(place.position - first_);
      if (k < list.size()) {
        // repeats_ may be shorter than lists_ or hold an empty vector for a list; such entries are
        // shown as the plain term.
        if (line < repeats_.size() && k < repeats_[line].size()) {
          // A count can have any number of digits, so this text cannot rely on kTermRoom. The TAB
          // is committed first so that the text lands after it.
          out.Advance(p);
          out.Append(CompactEntryText(list[k], n_, repeats_[line][k]));
          continue;
        }
        p = WriteText(p, list[k], n, TermStyle::kList);
      }
    }
    out.Advance(p);
  }
}

bool ListCells::AppendText(int col, int row, std::string& out) const {
  const LinePlace p = Place(orientation_, col, row);
  // The position test must come before the subtraction below, which would wrap in size_t. With
  // first_ = 5, position 7 is entry 2.
  if (p.line < 0 || static_cast<std::size_t>(p.line) >= lists_.size() || p.position < first_)
    return false;
  const auto line = static_cast<std::size_t>(p.line);
  const auto& list = lists_[line];
  const auto k = static_cast<std::size_t>(p.position - first_);
  if (k >= list.size()) return false;
  if (line < repeats_.size() && k < repeats_[line].size())
    out += CompactEntryText(list[k], n_, repeats_[line][k]);
  else
    velmor::AppendText(out, list[k], n_, TermStyle::kList);
  return true;
}

bool ListCells::Text(int col, int row, std::string& text) const {
  text.clear();
  return AppendText(col, row, text);
}

// REQUIRES: 0 <= c < lists_.size(), with the lists already in place, because repeats_ takes its
// size from them. Entry k of `repeats` belongs to term k of list c.
void ListCells::SetRepeats(int c, std::vector<BigCount> repeats) {
  const auto line = static_cast<std::size_t>(c);
  if (repeats_.size() <= line) repeats_.resize(lists_.size());
  repeats_[line] = std::move(repeats);
}

ColumnSpan FunctionLineCells::Columns(int row) const {
  if (orientation_ == Method::kDnf)  // the function lists of every column
    return row == position_ ? SpanOf(1, sets_.size()) : ColumnSpan{};
  // Here the function lists stand in one sheet column, so a row holds the single cell at
  // position_.
  const int line = row - 1;
  if (line < 0 || static_cast<std::size_t>(line) >= sets_.size()) return {};
  return SpanOf(position_, 1);
}

bool FunctionLineCells::CellText(int col, int row, std::string& text, int m) const {
  const LinePlace p = Place(orientation_, col, row);
  if (p.position != position_ || p.line < 0 || static_cast<std::size_t>(p.line) >= sets_.size())
    return false;
  text = ShownFunctionList(sets_[static_cast<std::size_t>(p.line)], m);
  return true;
}

}  // namespace velmor::engine
