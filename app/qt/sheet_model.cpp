#include "app/qt/sheet_model.h"

namespace velmor::qt {

SheetModel::SheetModel(Sheet& sheet, bool editable, QObject* parent)
    : QAbstractTableModel(parent),
      sheet_(sheet),
      editable_(editable),
      rows_(sheet.RowCount()),
      cols_(sheet.ColCount()) {}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index) || !index.isValid()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return QString::fromStdString(sheet_.Cell(index.column(), index.row()));
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!checkIndex(index) || !index.isValid()) return false;
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  sheet_.SetCell(index.column(), index.row(), value.toString().toStdString());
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
  return index.row() < sheet_.FixedRows() || index.column() < sheet_.FixedCols();
}

void SheetModel::Reload() {
  beginResetModel();
  rows_ = sheet_.RowCount();
  cols_ = sheet_.ColCount();
  endResetModel();
}

}  // namespace velmor::qt
