// app/qt/sheet_view.h — a string grid on screen: a table view over a SheetModel whose fixed
// rows and columns stay in place as headers while the rest scrolls.
//
// The fixed cells are drawn by three small views laid over the places of Qt's own header views
// (fixed rows on top, fixed columns on the left, their crossing in the corner), which keep the
// room for them; the main view hides its fixed rows and columns, so it can only show, select
// and edit the other cells. All four share the model and the sheet's cell sizes.
//
// Every reset of the model rebuilds the whole state of the four views from it: section sizes,
// hidden sections and the frozen parts (Qt's header views keep hidden flags across a reset, so
// nothing is left to what was shown before). A column can be made wider or narrower by dragging
// the right border of its cell in a fixed row, and fitted to its longest text by double-clicking
// that border; this lasts until the next reset and never changes the sheet. A cell whose text is
// cut off shows the whole text as a tooltip.
//
// Keys of the cell editor and of the view itself both arrive as enterPressed() (Enter, after the
// editor has written its text) and keyReleased(key) (a released key, as a virtual-key code).
// Undo, redo and paste close the cell editor and go on to the window's commands, which act on
// the whole table.
// The editor writes every change into the sheet at once, so the sheet always holds what the
// user sees.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

#include "app/qt/sheet_model.h"

namespace velmor::qt {

// Virtual-key code of a Qt key as the form's keyboard handlers expect it (0 when it has none).
[[nodiscard]] int ToVirtualKey(int qtKey);

class SheetDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // As a string grid draws a cell: text at 2, 2 from its corner, clipped to the cell, never
  // elided; fixed cells in the colour of headers, selected ones highlighted.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  // A text the model refuses goes back out of the editor: it shows the cell's text again.
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  // A tooltip with the whole text of a cell that is cut off, and none otherwise.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void enterPressed();
  void keyReleased(int virtualKey);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

class SheetView : public QTableView {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent = nullptr);

  void SetSheetModel(SheetModel* model);
  // Moves the current cell to the sheet's current cell.
  void ShowCurrent();
  [[nodiscard]] bool IsEditing() const { return state() == EditingState; }
  // Sets a column's width in every part of the view (until the next reset).
  void ResizeColumn(int col, int width);
  // The width that shows the longest text of a column whole.
  [[nodiscard]] int FittingWidth(int col) const;

  // The frozen parts: fixed rows over the scrolling columns, fixed columns beside the scrolling
  // rows, and their crossing.
  [[nodiscard]] QTableView* TopPart() const { return top_; }
  [[nodiscard]] QTableView* LeftPart() const { return left_; }
  [[nodiscard]] QTableView* CornerPart() const { return corner_; }

 signals:
  void enterPressed();
  void keyReleased(int virtualKey);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void updateGeometries() override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QTableView* MakeFrozen();
  void Rebuild();
  void PlaceFrozen();
  void UpdateFrozenRoom();
  // The column whose right border lies at x (within a few pixels) in `part`, or -1.
  [[nodiscard]] int BorderAt(const QTableView& part, int x) const;

  SheetModel* model_ = nullptr;
  SheetDelegate* delegate_;
  QTableView* top_ = nullptr;     // fixed rows over the scrolling columns
  QTableView* left_ = nullptr;    // fixed columns beside the scrolling rows
  QTableView* corner_ = nullptr;  // where both are fixed
  int commonHeight_ = 0, commonWidth_ = 0;
  bool resetting_ = false;  // the current cell is not the user's while the model resets
  // A border being dragged: its column, where the drag started and the width then.
  int dragCol_ = -1, dragStartX_ = 0, dragStartWidth_ = 0;
};

}  // namespace velmor::qt
