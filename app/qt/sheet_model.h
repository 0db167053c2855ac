// app/qt/sheet_model.h — a sheet of the window model seen as a Qt table model.
//
// The texts stay in the Sheet; the model only reads them (Display and Edit roles) and, for an
// editable sheet, writes what the cell editor commits. Fixed rows and columns are reported with
// no item flags, so they can be neither selected nor edited; SheetView paints them as headers.
// Counts are read again only by Reload(), which the window calls after a handler that may have
// changed the sheet.
#pragma once

#include <QAbstractTableModel>

#include "workspace/sheet.h"

namespace velmor::qt {

class SheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  SheetModel(Sheet& sheet, bool editable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  [[nodiscard]] bool IsFixed(const QModelIndex& index) const;
  [[nodiscard]] const Sheet& sheet() const { return sheet_; }
  [[nodiscard]] Sheet& sheet() { return sheet_; }
  void Reload();

 private:
  Sheet& sheet_;
  bool editable_;
  int rows_, cols_;  // the counts as last reported to the views
};

}  // namespace velmor::qt
