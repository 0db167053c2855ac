// engine/result_cells.h — the texts of the result sheet, computed from the phases' own data
// when a cell is read (workspace/sheet.h, CellSource), instead of stored one string per cell.
//
// Each phase adds its source to the result sheet when it starts and fills the source's data as
// it goes, so what a cancelled or refused phase had listed stays on the sheet. The texts are
// exactly those the phases define (diff_table.h, absorption.h, expansion.h, cnf_path.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sheet_lines.h"
#include "workspace/sheet.h"
#include "workspace/tables.h"

namespace velmor::engine {

// The difference table: one-term headers across row 0, complemented zero-term headers down
// column 0, the difference cells of every pair that shares a function, and the function lists
// in row Z + 1 and column O + 1 (shown with commas for m >= 10, ShownFunctionList).
class DiffCells final : public CellSource {
 public:
  DiffCells(std::shared_ptr<const TermLists> terms, int n, int m)
      : terms_(std::move(terms)), n_(n), m_(m) {}
  [[nodiscard]] bool Text(int col, int row, std::string& text) const override {
    return CellText(col, row, text, 0);
  }
  [[nodiscard]] bool ShownText(int col, int row, std::string& text) const override {
    return CellText(col, row, text, m_);
  }
  [[nodiscard]] bool AppendText(int col, int row, std::string& out) const override;
  [[nodiscard]] ColumnSpan Columns(int row) const override;
  void AppendRun(int row, int begin, int end, TextBlock& out) const override;

 private:
  // `m` for the function lists: 0 writes them as FunctionList does.
  bool CellText(int col, int row, std::string& text, int m) const;

  std::shared_ptr<const TermLists> terms_;
  int n_, m_;
};

// One list per difference-table column along the column's line (sheet_lines.h): entry k of
// column c at position first + k, as list text ("x" for an absent position), followed by
// " ×<count>" for an entry of a compact list. An entry is its term alone (8 bytes); only the
// columns made compact keep a count per entry.
class ListCells final : public CellSource {
 public:
  ListCells(Method orientation, int columns, int first, int n)
      : orientation_(orientation),
        first_(first),
        n_(n),
        lists_(static_cast<std::size_t>(columns)) {}
  [[nodiscard]] bool Text(int col, int row, std::string& text) const override;
  [[nodiscard]] bool AppendText(int col, int row, std::string& out) const override;
  [[nodiscard]] ColumnSpan Columns(int row) const override;
  void AppendRun(int row, int begin, int end, TextBlock& out) const override;
  // Filled by the phase that added the source, before anyone else reads it.
  [[nodiscard]] std::vector<Term>& Column(int c) { return lists_[static_cast<std::size_t>(c)]; }
  // Makes column c compact: entry k shows repeats[k]. REQUIRES: one count per entry, each > 0.
  void SetRepeats(int c, std::vector<BigCount> repeats);

 private:
  Method orientation_;
  int first_, n_;
  std::vector<std::vector<Term>> lists_;
  std::vector<std::vector<BigCount>> repeats_;  // per column; empty for a full list
};

// One function list per difference-table column, at one position of every column's line
// (shown with commas for m >= 10, ShownFunctionList).
class FunctionLineCells final : public CellSource {
 public:
  FunctionLineCells(Method orientation, int position, std::vector<FuncSet> sets, int m)
      : orientation_(orientation), position_(position), m_(m), sets_(std::move(sets)) {}
  [[nodiscard]] bool Text(int col, int row, std::string& text) const override {
    return CellText(col, row, text, 0);
  }
  [[nodiscard]] bool ShownText(int col, int row, std::string& text) const override {
    return CellText(col, row, text, m_);
  }
  [[nodiscard]] ColumnSpan Columns(int row) const override;

 private:
  bool CellText(int col, int row, std::string& text, int m) const;

  Method orientation_;
  int position_, m_;
  std::vector<FuncSet> sets_;
};

// The text of an entry of a compact list: the term, a blank, "×" and the count.
[[nodiscard]] std::string CompactEntryText(Term term, int n, const BigCount& repeats);

}  // namespace velmor::engine
