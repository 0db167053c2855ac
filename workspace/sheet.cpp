#include "workspace/sheet.h"

#include <algorithm>

#include "workspace/app_error.h"

namespace velmor {

namespace {

const std::string kEmpty;

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

}  // namespace

Sheet::Sheet(int cols, int rows, int fixedCols, int fixedRows, int defaultWidth,
             int defaultHeight)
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
  count = std::max(1, count);
  if (count <= fixedCols_) fixedCols_ = count - 1;
  colCount_ = count;
  ClampCurrent();
}

void Sheet::SetRowCount(int count) {
  count = std::max(1, count);
  if (count <= fixedRows_) fixedRows_ = count - 1;
  rowCount_ = count;
  ClampCurrent();
}

void Sheet::SetFixedCols(int count) {
  if (count < 0) throw AppError(msg::kGridIndex);
  if (count >= colCount_) throw AppError(msg::kFixedCols);
  fixedCols_ = count;
  ClampCurrent();
}

void Sheet::SetFixedRows(int count) {
  if (count < 0) throw AppError(msg::kGridIndex);
  if (count >= rowCount_) throw AppError(msg::kFixedRows);
  fixedRows_ = count;
  ClampCurrent();
}

int Sheet::ColWidth(int col) const {
  if (col < 0 || Index(col) >= widths_.size() || widths_[Index(col)] == 0) return defaultWidth_;
  return widths_[Index(col)];
}

int Sheet::RowHeight(int row) const {
  if (row < 0 || Index(row) >= heights_.size() || heights_[Index(row)] == 0)
    return defaultHeight_;
  return heights_[Index(row)];
}

void Sheet::SetColWidth(int col, int width) {
  if (col < 0) throw AppError(msg::kGridIndex);
  if (Index(col) >= widths_.size()) widths_.resize(Index(col) + 1, 0);
  widths_[Index(col)] = width;
}

void Sheet::SetRowHeight(int row, int height) {
  if (row < 0) throw AppError(msg::kGridIndex);
  if (Index(row) >= heights_.size()) heights_.resize(Index(row) + 1, 0);
  heights_[Index(row)] = height;
}

const std::string& Sheet::Cell(int col, int row) const {
  if (col < 0 || row < 0 || Index(col) >= cells_.size()) return kEmpty;
  const auto& column = cells_[Index(col)];
  return Index(row) < column.size() ? column[Index(row)] : kEmpty;
}

void Sheet::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0) throw AppError(msg::kGridIndex);
  if (Index(col) >= cells_.size()) {
    if (text.empty()) return;
    cells_.resize(Index(col) + 1);
  }
  auto& column = cells_[Index(col)];
  if (Index(row) >= column.size()) {
    if (text.empty()) return;
    column.resize(Index(row) + 1);
  }
  column[Index(row)] = std::move(text);
}

void Sheet::Clear() { cells_.clear(); }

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
