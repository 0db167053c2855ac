/*
 * Answers the views' questions about cells straight from the sheet, but about the table's shape
 * from a copy taken at the last reset. The revision number links the two: Sync compares it, renews
 * the copy inside a model reset and tells the caller whether that happened, while setData moves it
 * along for edits the views learn of through dataChanged.
 */
#include "app/qt/sheet_model.h"

namespace velmor::qt {

SheetModel::SheetModel(Sheet& sheet, bool editable, QObject* parent)
    : QAbstractTableModel(parent),
      sheet_(sheet),
      editable_(editable),
      rows_(sheet.RowCount()),
      cols_(sheet.ColCount()),
      fixedRows_(sheet.FixedRows()),
      fixedCols_(sheet.FixedCols()),
      revision_(sheet.Revision()) {}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index) || !index.isValid()) return {};
  if (role == Qt::EditRole) return QString::fromStdString(sheet_.Cell(index.column(), index.row()));
  if (role != Qt::DisplayRole) return {};
  return QString::fromStdString(sheet_.ShownCell(index.column(), index.row()));
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index) || !index.isValid()) return false;
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  // Taken before the write. If the views were current at revision 5 and the edit makes it 6,
  // revision_ follows to 6 and Sync has nothing to do; if the sheet had already moved to 7,
  // revision_ stays at 5 and the next Sync still resets.
  const bool shown = revision_ == sheet_.Revision();
  if (writer_) {
    if (!writer_(index.column(), index.row(), value.toString().toStdString())) return false;
  } else {
    sheet_.SetCell(index.column(), index.row(), value.toString().toStdString());
  }
  if (shown) revision_ = sheet_.Revision();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index) || !index.isValid() || IsFixed(index)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (editable_) f |= Qt::ItemIsEditable;
  return f;
}

bool SheetModel::IsFixed(const QModelIndex& index) const {
  return index.row() < fixedRows_ || index.column() < fixedCols_;
}

bool SheetModel::Sync() {
  if (revision_ == sheet_.Revision()) return false;
  // The copy changes only between these two calls, so the views are told before the shape moves
  // under them.
  beginResetModel();
  rows_ = sheet_.RowCount();
  cols_ = sheet_.ColCount();
  fixedRows_ = sheet_.FixedRows();
  fixedCols_ = sheet_.FixedCols();
  revision_ = sheet_.Revision();
  endResetModel();
  return true;
}

}  // namespace velmor::qt
