// app/qt/sheet_view.h — a string grid on screen: a table view over a SheetModel whose fixed
// rows and columns stay in place as headers while the rest scrolls.
//
// The fixed cells are drawn by three small views laid over the places of Qt's own header views
// (fixed rows on top, fixed columns on the left, their crossing in the corner), which keep the
// room for them; the main view hides its fixed rows and columns, so it can only show, select
// and edit the other cells. All four share the model and the sheet's cell sizes.
//
// Keys of the cell editor and of the view itself both arrive as enterPressed() (Enter, after the
// editor has written its text) and keyReleased(key) (a released key, as a virtual-key code).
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
  // After the model was reset: cell sizes, fixed rows and columns, current cell.
  void Reload();
  // Moves the current cell to the sheet's current cell.
  void ShowCurrent();
  // Opens the cell editor on the current cell, when the cell can be edited.
  void EditCurrent();
  [[nodiscard]] bool IsEditing() const { return state() == EditingState; }

 signals:
  void enterPressed();
  void keyReleased(int virtualKey);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void updateGeometries() override;

 private:
  QTableView* MakeFrozen();
  void ApplySizes(QTableView& view) const;
  void PlaceFrozen();

  SheetModel* model_ = nullptr;
  SheetDelegate* delegate_;
  QTableView* top_ = nullptr;     // fixed rows over the scrolling columns
  QTableView* left_ = nullptr;    // fixed columns beside the scrolling rows
  QTableView* corner_ = nullptr;  // where both are fixed
  int commonHeight_ = 0, commonWidth_ = 0;
};

}  // namespace velmor::qt
