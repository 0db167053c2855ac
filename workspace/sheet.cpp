/*
 * Keeps a grid of texts, sizes and a current cell, and looks a cell up in two layers: the texts
 * written with SetCell, then the sources, newest first. Read and AppendCell apply that order to
 * one cell. AppendRow applies it to a stretch of a row by cutting it into runs, so that a source
 * standing alone over a run writes it in one call into a TextBlock. The count setters end in
 * ClampCurrent, which relies on each fixed count being below its count.
 */
#include "workspace/sheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "workspace/app_error.h"
#include "workspace/index.h"

namespace velmor {

// `text` must not view this same block: Room may move the bytes and free the old memory before the
// copy.
void TextBlock::Append(std::string_view text) {
  if (text.empty()) return;
  std::memcpy(Room(text.size()), text.data(), text.size());
  size_ += text.size();
}

void TextBlock::Grow(std::size_t n) {
  // Doubling keeps many small appends cheap, and size_ + n covers one large request: a full block
  // of 4096 bytes asked for 10000 more grows to 14096, not 8192.
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void CellSource::AppendRun(int row, int begin, int end, TextBlock& out) const {
  std::string text;
  for (int col = begin; col < end; ++col) {
    if (col > 0) out.Append('\t');
    text.clear();
    if (AppendText(col, row, text)) out.Append(text);
  }
}

// The fixed counts start at 0 because the first setter already clamps the current cell against
// both of them. The setters throw here too when a fixed count does not fit.
Sheet::Sheet(int cols, int rows, int fixedCols, int fixedRows, int defaultWidth, int defaultHeight)
    : colCount_(std::max(1, cols)),
      rowCount_(std::max(1, rows)),
      fixedCols_(0),
      fixedRows_(0),
      defaultWidth_(defaultWidth),
      defaultHeight_(defaultHeight) {
  SetFixedCols(fixedCols);
  SetFixedRows(fixedRows);
}

void Sheet::SetColCount(int count) {
  ++revision_;
  count = std::max(1, count);
  // Keeps fixedCols_ at most colCount_ - 1; otherwise ClampCurrent would hand std::clamp a lower
  // bound above the upper one.
  if (count <= fixedCols_) fixedCols_ = count - 1;
  colCount_ = count;
  ClampCurrent();
}

void Sheet::SetRowCount(int count) {
  ++revision_;
  count = std::max(1, count);
  if (count <= fixedRows_) fixedRows_ = count - 1;
  rowCount_ = count;
  ClampCurrent();
}

void Sheet::SetFixedCols(int count) {
  if (count < 0) throw AppError(msg::kGridIndex);
  if (count >= colCount_) throw AppError(msg::kFixedCols);
  // Raised only after both checks, so a refused count leaves the sheet and its revision unchanged.
  ++revision_;
  fixedCols_ = count;
  ClampCurrent();
}

void Sheet::SetFixedRows(int count) {
  if (count < 0) throw AppError(msg::kGridIndex);
  if (count >= rowCount_) throw AppError(msg::kFixedRows);
  ++revision_;
  fixedRows_ = count;
  ClampCurrent();
}

int Sheet::ColWidth(int col) const {
  if (col < 0 || Ix(col) >= widths_.size() || widths_[Ix(col)] == 0) return defaultWidth_;
  return widths_[Ix(col)];
}

int Sheet::RowHeight(int row) const {
  if (row < 0 || Ix(row) >= heights_.size() || heights_[Ix(row)] == 0) return defaultHeight_;
  return heights_[Ix(row)];
}

void Sheet::SetColWidth(int col, int width) {
  if (col < 0) throw AppError(msg::kGridIndex);
  ++revision_;
  // The column may lie beyond the count. Columns skipped by the growth get 0 and so still read as
  // the default width.
  if (Ix(col) >= widths_.size()) widths_.resize(Ix(col) + 1, 0);
  widths_[Ix(col)] = width;
}

void Sheet::SetRowHeight(int row, int height) {
  if (row < 0) throw AppError(msg::kGridIndex);
  ++revision_;
  if (Ix(row) >= heights_.size()) heights_.resize(Ix(row) + 1, 0);
  heights_[Ix(row)] = height;
}

std::string Sheet::Cell(int col, int row) const { return Read(col, row, &CellSource::Text); }

std::string Sheet::ShownCell(int col, int row) const {
  return Read(col, row, &CellSource::ShownText);
}

std::string Sheet::Read(int col, int row, SourceReader read) const {
  if (col < 0 || row < 0) return {};
  if (Ix(col) < cells_.size()) {
    const auto& column = cells_[Ix(col)];
    if (Ix(row) < column.size() && !column[Ix(row)].empty()) return column[Ix(row)];
  }
  std::string text;
  // A source that returns true ends the search even if its text is empty, and so hides the older
  // ones.
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it)
    if (((**it).*read)(col, row, text)) return text;
  return text;
}

void Sheet::AppendCell(int col, int row, std::string& out) const {
  if (col < 0 || row < 0) return;
  if (Ix(col) < cells_.size()) {
    const auto& column = cells_[Ix(col)];
    if (Ix(row) < column.size() && !column[Ix(row)].empty()) {
      out += column[Ix(row)];
      return;
    }
  }
  for (auto it = sources_.rbegin(); it != sources_.rend(); ++it)
    if ((**it).AppendText(col, row, out)) return;
}

void Sheet::AppendRow(int row, int begin, int end, TextBlock& out) const {
  // Who may give texts where: the written texts (every column that has some) first, then the
  // sources, newest first, each within its span of the row.
  struct Claim {
    int begin, end;
    const CellSource* source;  // null: the written texts
  };
  std::vector<Claim> claims;
  if (row >= 0) {
    claims.reserve(sources_.size() + 1);
    const int written = static_cast<int>(std::min<std::size_t>(cells_.size(), INT_MAX));
    // This claim spans every column in cells_, even where this row has no written text, so those
    // cells are looked up one by one.
    if (written > 0) claims.push_back({0, written, nullptr});
    for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
      const ColumnSpan span = (**it).Columns(row);
      if (span.begin < span.end) claims.push_back({span.begin, span.end, it->get()});
    }
  }
  std::string text;
  // With texts in columns 0 to 2 and a source over [2, 5), columns [0, 8) split into [0, 2) and
  // [2, 3), read cell by cell, [3, 5), written by the source, and [5, 8), three TABs. Each
  // boundary taken lies past `col`, so the loop always advances.
  for (int col = begin; col < end;) {
    // The run from `col` to the next place where a claim starts or ends.
    int next = end, covering = 0;
    const Claim* only = nullptr;
    for (const Claim& claim : claims) {
      if (claim.begin <= col && col < claim.end) {
        ++covering;
        only = &claim;
        next = std::min(next, claim.end);
      } else if (claim.begin > col) {
        next = std::min(next, claim.begin);
      }
    }
    if (covering == 1 && only->source != nullptr) {
      only->source->AppendRun(row, col, next, out);
    } else if (covering == 0) {
      // Empty cells: their TABs alone.
      const auto tabs = static_cast<std::size_t>(std::max(next - std::max(col, 1), 0));
      // Column 0 takes no TAB: an empty run over columns 0 to 2 gives two, and one over column 0
      // alone gives none.
      if (tabs > 0) {
        char* p = out.Room(tabs);
        std::memset(p, '\t', tabs);
        out.Advance(p + tabs);
      }
    } else {
      for (int c = col; c < next; ++c) {
        if (c > 0) out.Append('\t');
        text.clear();
        AppendCell(c, row, text);
        out.Append(text);
      }
    }
    col = next;
  }
}

void Sheet::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0) throw AppError(msg::kGridIndex);
  ++revision_;
  if (Ix(col) >= cells_.size()) {
    // An empty text outside the storage needs no room. Inside it, the empty text is stored below
    // and lets the sources show through again.
    if (text.empty()) return;
    cells_.resize(Ix(col) + 1);
  }
  auto& column = cells_[Ix(col)];
  if (Ix(row) >= column.size()) {
    if (text.empty()) return;
    column.resize(Ix(row) + 1);
  }
  column[Ix(row)] = std::move(text);
}

void Sheet::ReserveRows(int cols, int rows) {
  if (cols <= 0 || rows <= 0) return;
  if (cells_.size() < Ix(cols)) cells_.resize(Ix(cols));
  for (std::size_t c = 0; c < Ix(cols); ++c) cells_[c].reserve(Ix(rows));
}

void Sheet::AddSource(std::shared_ptr<const CellSource> source) {
  ++revision_;
  if (source) sources_.push_back(std::move(source));
}

void Sheet::Clear() {
  ++revision_;
  cells_.clear();
  sources_.clear();
}

void Sheet::SetCol(int col) {
  col_ = col;
  ClampCurrent();
}

void Sheet::SetRow(int row) {
  row_ = row;
  ClampCurrent();
}

void Sheet::ClampCurrent() {
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
}

}  // namespace velmor
