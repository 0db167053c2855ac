// engine/sheet_lines.h — where the lists of a difference-table column stand on the result sheet.
//
// Every column of the difference table owns a line of the result sheet, and its lists stand at
// positions along that line. DNF: the line of column c is sheet column c + 1 and a position is
// a sheet row; the extent is the row count. CNF (after the transposition): the line of column c
// is sheet row c + 1 and a position is a sheet column; the extent is the column count.
// The phases after the difference table are written once, in terms of lines and positions.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "workspace/method.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

class SheetLines {
 public:
  SheetLines(Sheet& sheet, Method orientation) : sheet_(sheet), orientation_(orientation) {}

  [[nodiscard]] int Extent() const {
    return orientation_ == Method::kDnf ? sheet_.RowCount() : sheet_.ColCount();
  }
  void SetExtent(int extent) {
    if (orientation_ == Method::kDnf)
      sheet_.SetRowCount(extent);
    else
      sheet_.SetColCount(extent);
  }
  void Write(int column, int position, std::string text) {
    if (orientation_ == Method::kDnf)
      sheet_.SetCell(column + 1, position, std::move(text));
    else
      sheet_.SetCell(position, column + 1, std::move(text));
  }

 private:
  Sheet& sheet_;
  Method orientation_;
};

// The number of columns of the difference table (O in DNF, Z in CNF), never below 0.
[[nodiscard]] inline int ColumnCount(const Workspace& ws, Method o) {
  const int count = o == Method::kDnf ? ws.onesCount : ws.zerosCount;
  return count < 0 ? 0 : count;
}

// The number of rows of the difference table (Z in DNF, O in CNF), never below 0.
[[nodiscard]] inline int RowCount(const Workspace& ws, Method o) {
  const int count = o == Method::kDnf ? ws.zerosCount : ws.onesCount;
  return count < 0 ? 0 : count;
}

// The function set of the term that owns column `column`.
[[nodiscard]] inline FuncSet ColumnFunctions(const Workspace& ws, Method o, int column) {
  const auto& terms = o == Method::kDnf ? ws.ones : ws.zeros;
  const auto index = static_cast<std::size_t>(column);
  return index < terms.size() ? terms[index].funcs : FuncSet{0};
}

}  // namespace velmor::engine
