// workspace/sheet.h — a grid of text cells with the rules both sheets of the window follow.
//
// Cells are addressed (column, row) from 0; an empty text is an empty cell.
// - Every text stays until that cell is written again or the sheet is cleared, also outside the
//   current counts: shrinking a count hides cells, growing it shows their texts again.
// - Counts are at least 1. A row (column) count not greater than the fixed row (column) count
//   first lowers the fixed count to one less than the new count.
// - Fixed counts: negative throws "Grid index out of range"; not less than the count throws
//   "Fixed column count must be less than column count" (rows: "...row count...").
// - The current cell is never in a fixed row or column and never beyond the counts.
// Storage grows with the cells written, not with the counts.
//
// Texts can also come from sources: objects that compute a cell's text when it is read, from
// data they hold, so that a sheet of millions of cells costs only that data. A source counts as
// having written every cell it gives a text for; a non-empty text written with SetCell takes
// precedence over every source, and a later source over an earlier one. Clear drops the sources
// too.
//
// A whole row (or a run of its columns) can be written at once, AppendRow, for writing large
// sheets: where a source says which columns of the row it may give texts for, it writes its run
// of cells in one call, into a block of bytes written with plain stores (TextBlock).
//
// Every change of a count, a fixed count, a size or a text raises the revision; moving the
// current cell and showing or hiding do not. A view compares revisions to know when what it shows
// is out of date.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// A growing block of text that is written with plain stores: Room makes room ahead, the writer
// stores its bytes there and Advance says where they end. Its owner empties it (Clear) when it
// has passed on what it holds, keeping the memory for the next block.
class TextBlock {
 public:
  // Room for at least `n` more bytes after the text; returns where they start.
  [[nodiscard]] char* Room(std::size_t n) {
    if (n > capacity_ - size_) Grow(n);
    return data_.get() + size_;
  }
  // The text now ends at `end`, which lies within the room Room made.
  void Advance(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void Append(std::string_view text);
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }
  [[nodiscard]] std::string_view View() const { return {data_.get(), size_}; }
  [[nodiscard]] std::size_t Size() const { return size_; }
  void Clear() { size_ = 0; }

 private:
  void Grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// Columns [begin, end) of a row.
struct ColumnSpan {
  int begin = 0, end = 0;
};

// Computes cell texts when they are read. Sheets share sources (a copied sheet keeps them), so
// a source must not change what it gives once it is added, except by giving texts for cells it
// gave none for before (a phase that fills its source as it goes).
class CellSource {
 public:
  virtual ~CellSource() = default;
  // Sets `text` and returns true when the source gives a text for (col, row).
  [[nodiscard]] virtual bool Text(int col, int row, std::string& text) const = 0;
  // The text as the screen, copies and print show it; the same as Text unless the source says
  // otherwise (function lists of ten or more functions, separated by commas).
  [[nodiscard]] virtual bool ShownText(int col, int row, std::string& text) const {
    return Text(col, row, text);
  }
  // Appends Text's text to `out` and returns true when the source gives one; leaves `out` as it
  // was otherwise. For writing whole sheets without a string per cell.
  [[nodiscard]] virtual bool AppendText(int col, int row, std::string& out) const {
    std::string text;
    if (!Text(col, row, text)) return false;
    out += text;
    return true;
  }
  // The columns of `row` outside which it gives no text. The default, every column, is always
  // true; a narrower span lets Sheet::AppendRow write the row in runs.
  [[nodiscard]] virtual ColumnSpan Columns(int row) const {
    static_cast<void>(row);
    return {0, INT_MAX};
  }
  // Writes cells (begin..end-1, row) as Sheet::AppendRow does: each cell but one in column 0
  // after a TAB, then its text when the source gives one (AppendText), else nothing. The sheet
  // calls it only for columns within Columns(row) that no other text can come from.
  // REQUIRES: 0 <= begin.
  virtual void AppendRun(int row, int begin, int end, TextBlock& out) const;
};

class Sheet {
 public:
  Sheet(int cols, int rows, int fixedCols, int fixedRows, int defaultWidth, int defaultHeight);

  [[nodiscard]] int ColCount() const { return colCount_; }
  [[nodiscard]] int RowCount() const { return rowCount_; }
  void SetColCount(int count);
  void SetRowCount(int count);

  [[nodiscard]] int FixedCols() const { return fixedCols_; }
  [[nodiscard]] int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);

  [[nodiscard]] int ColWidth(int col) const;
  [[nodiscard]] int RowHeight(int row) const;
  void SetColWidth(int col, int width);
  void SetRowHeight(int row, int height);
  [[nodiscard]] int DefaultWidth() const { return defaultWidth_; }
  [[nodiscard]] int DefaultHeight() const { return defaultHeight_; }

  // Empty for a cell never written (also far outside the counts).
  [[nodiscard]] std::string Cell(int col, int row) const;
  // The cell as shown on screen, copied and printed (CellSource::ShownText); Cell is what the
  // files and the tsv output hold.
  [[nodiscard]] std::string ShownCell(int col, int row) const;
  // Appends Cell(col, row) to `out`.
  void AppendCell(int col, int row, std::string& out) const;
  // Appends the cells (begin..end-1, row) as a tsv line holds them, without its line end: each
  // cell but one in column 0 after a TAB, then Cell's text. REQUIRES: 0 <= begin.
  void AppendRow(int row, int begin, int end, TextBlock& out) const;
  void SetCell(int col, int row, std::string text);
  // Makes room for rows [0, rows) of columns [0, cols) before they are written, so that a long
  // column is not moved as it grows (a 16-variable truth table has 65,537 rows). Only what is
  // written uses memory; counts, texts and the revision stay as they are.
  void ReserveRows(int cols, int rows);
  void AddSource(std::shared_ptr<const CellSource> source);
  // Raises the revision: for a source that has just given texts for more cells.
  void SourceGrew() { ++revision_; }
  void Clear();

  [[nodiscard]] int Col() const { return col_; }
  [[nodiscard]] int Row() const { return row_; }
  void SetCol(int col);
  void SetRow(int row);

  [[nodiscard]] std::uint64_t Revision() const { return revision_; }

  bool visible = false;

 private:
  using SourceReader = bool (CellSource::*)(int, int, std::string&) const;
  // A written text, else the newest source's text read by `read`.
  [[nodiscard]] std::string Read(int col, int row, SourceReader read) const;
  void ClampCurrent();

  int colCount_, rowCount_, fixedCols_, fixedRows_;
  int defaultWidth_, defaultHeight_;
  int col_ = 0, row_ = 0;
  std::vector<std::vector<std::string>> cells_;  // [column][row], each as long as written
  std::vector<std::shared_ptr<const CellSource>> sources_;  // later ones first when read
  std::vector<int> widths_, heights_;                       // overrides; 0 = default
  std::uint64_t revision_ = 0;
};

}  // namespace velmor
