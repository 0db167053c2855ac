/*
 * Changes the truth table's function cells by typing, pasting, undo and redo, and ties clicks in
 * the result text to the Karnaugh map. New text must pass CellValue before it reaches the sheet,
 * and the texts it replaces are kept as a list of changes on undo_. Undo and redo move such lists
 * between undo_ and redo_, exchanging the kept texts with those in the sheet. savedUndo_ is the
 * depth of undo_ at which the table equals the saved one.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/clipboard.h"
#include "app/form.h"
#include "engine/truth_table.h"
#include "io/pla.h"
#include "io/vlm_file.h"
#include "pipeline/minimize.h"
#include "report/formula_text.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/progress.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace velmor::app {

// An empty string is an accepted value and nullopt a refusal, so callers must test the optional
// and not the text.
std::optional<std::string> CellValue(std::string_view text) {
  if (text == "0" || text == "1") return std::string(text);
  if (text == "3" || text == "-" || text == "x" || text.empty()) return std::string();
  return std::nullopt;
}

void Form::StringGrid1KeyPress(char key) {
  if (key != kEnterChar) return;
  Sheet& grid = StringGrid1;
  const int col = grid.Col(), row = grid.Row();
  // With 3 variables and 5 columns, Enter goes from column 3 to 4, then to column 3 of the next
  // row; after the last row it wraps to row 1, below the header.
  if (col < grid.ColCount() - 1) {
    grid.SetCol(col + 1);
  } else if (row < grid.RowCount() - 1) {
    grid.SetRow(row + 1);
    grid.SetCol(ws.varCount);
  } else {
    grid.SetRow(1);
    grid.SetCol(ws.varCount);
  }
}

void Form::StringGrid1KeyUp(int key) {
  // The codes from End to Down are consecutive, 35 to 40, so one range test covers them.
  if (key < kVkEnd || key > kVkDown) mens.enabled = true;
}

void Form::StringGrid1SetEditText(int col, int row, std::string text) {
  const std::optional<std::string> value = CellValue(text);
  if (!value) {
    // The cell named as the user sees it: the function's header and the line's variables.
    std::string line;
    for (int c = 0; c < ws.varCount && c < col; ++c) line += StringGrid1.Cell(c, row);
    throw AppError("Значение '" + QuotedText(text) + "' не принято: ячейка " +
                   StringGrid1.Cell(col, 0) + ", строка " + std::to_string(row) +
                   (line.empty() ? std::string() : " (набор " + line + ")") +
                   "; допустимы 0, 1, 3, -, x или пусто");
  }
  // The same value again (an editor closed on a text it refused) changes nothing.
  if (StringGrid1.Cell(col, row) == *value) return;
  // Must run before the push below, because StartEdit compares savedUndo_ with the depth before
  // this edit.
  StartEdit();
  // Later keystrokes in the same cell add no entry, so undo_ keeps the text from before the first:
  // a cell taken from "0" through empty to "1" goes back to "0" in one undo.
  if (col != editCol_ || row != editRow_) {
    undo_.push_back({{col, row, StringGrid1.Cell(col, row)}});
    editCol_ = col;
    editRow_ = row;
  }
  StringGrid1.SetCell(col, row, *value);
}

void Form::StringGrid1Paste(std::string_view text) {
  const std::vector<std::vector<std::string>> block = SplitBlock(text);
  const int top = StringGrid1.Row(), left = StringGrid1.Col();
  if (block.empty() || ws.step != 2 || left < ws.varCount) return;
  std::size_t width = 0;
  for (const auto& line : block) width = std::max(width, line.size());
  const int roomDown = StringGrid1.RowCount() - top, roomRight = StringGrid1.ColCount() - left;
  if (block.size() > static_cast<std::size_t>(roomDown) ||
      width > static_cast<std::size_t>(roomRight)) {
    throw AppError("Вставка не помещается в таблицу: в блоке " + std::to_string(block.size()) +
                   " строк и " + std::to_string(width) +
                   " столбцов, от текущей ячейки есть место для " + std::to_string(roomDown) +
                   " строк и " + std::to_string(roomRight) + " столбцов");
  }
  // The whole block is checked before a cell is written, so a refused paste leaves the sheet and
  // both stacks as they were.
  for (std::size_t r = 0; r < block.size(); ++r) {
    for (std::size_t c = 0; c < block[r].size(); ++c) {
      const std::string& v = block[r][c];
      if (CellValue(v)) continue;
      throw AppError("Вставка отменена: в строке " + std::to_string(r + 1) + ", столбце " +
                     std::to_string(c + 1) + " блока значение '" + QuotedText(v) +
                     "' (допустимы 0, 1, 3, -, x или пусто)");
    }
  }
  StartEdit();
  std::vector<CellChange> changes;
  for (std::size_t r = 0; r < block.size(); ++r) {
    for (std::size_t c = 0; c < block[r].size(); ++c) {
      const int col = left + static_cast<int>(c), row = top + static_cast<int>(r);
      const std::string& v = block[r][c];
      // The old text has to be recorded before SetCell replaces it. The dereference below relies
      // on the checking loop having accepted the value.
      changes.push_back({col, row, StringGrid1.Cell(col, row)});
      StringGrid1.SetCell(col, row, *CellValue(v));
    }
  }
  undo_.push_back(std::move(changes));
  // Typing into a pasted cell then becomes an undo step of its own.
  editCol_ = editRow_ = -1;
}

// Example: saved at depth 3, undone to depth 1, then two new edits. The depth is 3 again but the
// contents differ, so the saved depth is given up here; otherwise UndoDepthChanged would take the
// table for the saved one.
void Form::StartEdit() {
  // The saved table lay among the changes undone: it cannot be reached again.
  if (!redo_.empty() && savedUndo_ != kNoSavedState && savedUndo_ > undo_.size())
    savedUndo_ = kNoSavedState;
  redo_.clear();
}

// Records each cell's present text just before restoring the earlier one, so the returned list
// reverses the call. Undoing "0" to "1" writes "0" and returns a change holding "1", which redo
// applies in the same way. The final reverse puts the list back in the order of the input.
std::vector<Form::CellChange> Form::ApplyChanges(const std::vector<CellChange>& changes) {
  std::vector<CellChange> inverse;
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    inverse.push_back({it->col, it->row, StringGrid1.Cell(it->col, it->row)});
    StringGrid1.SetCell(it->col, it->row, it->before);
  }
  std::reverse(inverse.begin(), inverse.end());
  return inverse;
}

// Call it after both stacks have been updated, since it reads the new depth. At the saved depth
// the current revision becomes the saved one, and Modified turns false.
void Form::UndoDepthChanged() {
  editCol_ = editRow_ = -1;
  if (undo_.size() == savedUndo_) savedRevision_ = StringGrid1.Revision();
}

void Form::menundoClick() {
  if (!CanUndo()) return;
  // The list is applied before the pop, as ApplyChanges reads it by reference from the stack.
  redo_.push_back(ApplyChanges(undo_.back()));
  undo_.pop_back();
  UndoDepthChanged();
}

void Form::menredoClick() {
  if (!CanRedo()) return;
  // Goes to undo_ without StartEdit, which would clear the redo_ list being applied.
  undo_.push_back(ApplyChanges(redo_.back()));
  redo_.pop_back();
  UndoDepthChanged();
}

void Form::Memo1Click(int line, std::size_t byte) {
  if (!Karnaugh1.visible || !shown_) return;
  // Cleared before the lookup, so a click that hits no term drops the highlight but keeps the
  // chosen function.
  Karnaugh1.term = -1;
  const std::optional<engine::FormulaPlace> place =
      engine::FormulaPlaceAt(Memo1.text, *shown_, line, byte);
  if (!place) return;
  Karnaugh1.function = place->function;
  Karnaugh1.term = place->part;
}

}  // namespace velmor::app
