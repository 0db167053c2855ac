// workspace/tables.h — the two table shapes of the workspace.
//
// TM: a block of Ttabl records indexed (row, column), holding only the block a pass uses
// (rows x cols records), never lineCount x lineCount.
// ColumnLists: one list of records per column, as long as that column needs; the k-th entry of
// column col is what the method calls table[k][col] (surviving clauses, minimal terms).
#pragma once

#include <cstddef>
#include <vector>

#include "workspace/term.h"

namespace velmor {

class TM {
 public:
  // Every record becomes a default (inactive) record.
  void Reset(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), Ttabl{});
  }
  [[nodiscard]] int Rows() const { return rows_; }
  [[nodiscard]] int Cols() const { return cols_; }
  // REQUIRES: 0 <= row < Rows(), 0 <= col < Cols().
  [[nodiscard]] Ttabl& At(int row, int col) { return cells_[Offset(row, col)]; }
  [[nodiscard]] const Ttabl& At(int row, int col) const { return cells_[Offset(row, col)]; }

 private:
  [[nodiscard]] std::size_t Offset(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(col);
  }
  int rows_ = 0, cols_ = 0;
  std::vector<Ttabl> cells_;
};

class ColumnLists {
 public:
  void Reset(int cols) { lists_.assign(static_cast<std::size_t>(cols), {}); }
  [[nodiscard]] int Cols() const { return static_cast<int>(lists_.size()); }
  [[nodiscard]] std::vector<Ttabl>& Column(int col) { return lists_[static_cast<std::size_t>(col)]; }
  [[nodiscard]] const std::vector<Ttabl>& Column(int col) const {
    return lists_[static_cast<std::size_t>(col)];
  }

 private:
  std::vector<std::vector<Ttabl>> lists_;
};

}  // namespace velmor
