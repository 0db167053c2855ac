#include "engine/result_cells.h"

#include <cstddef>

namespace velmor::engine {

namespace {

// The line (difference-table column) and the position along it of sheet cell (col, row).
struct LinePlace {
  int line, position;
};

LinePlace Place(Method o, int col, int row) {
  return o == Method::kDnf ? LinePlace{col - 1, row} : LinePlace{row - 1, col};
}

}  // namespace

std::string CompactEntryText(Term term, int n, const BigCount& repeats) {
  return ToText(term, n, TermStyle::kList) + " ×" + repeats.str();
}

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
  std::string text;
  if (!CellText(col, row, text, 0)) return false;
  out += text;
  return true;
}

bool ListCells::AppendText(int col, int row, std::string& out) const {
  const LinePlace p = Place(orientation_, col, row);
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

void ListCells::SetRepeats(int c, std::vector<BigCount> repeats) {
  const auto line = static_cast<std::size_t>(c);
  if (repeats_.size() <= line) repeats_.resize(lists_.size());
  repeats_[line] = std::move(repeats);
}

bool FunctionLineCells::CellText(int col, int row, std::string& text, int m) const {
  const LinePlace p = Place(orientation_, col, row);
  if (p.position != position_ || p.line < 0 || static_cast<std::size_t>(p.line) >= sets_.size())
    return false;
  text = ShownFunctionList(sets_[static_cast<std::size_t>(p.line)], m);
  return true;
}

}  // namespace velmor::engine
