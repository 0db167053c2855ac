// app/qt/sheet_model.h — a sheet of the window model seen as a Qt table model.
//
// The texts stay in the Sheet; the model only reads them (Display and Edit roles) and, for an
// editable sheet, writes what the cell editor commits. Fixed rows and columns are reported with
// no item flags, so they can be neither selected nor edited; SheetView paints them as headers.
// Counts and fixed counts are read again only by Sync(), which the window calls after every
// handler: the model resets exactly when the sheet's revision moved since the last reset (an
// edit committed through setData is already shown and does not count).
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <string>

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
  // The fixed counts as last reported to the views.
  [[nodiscard]] int FixedRows() const { return fixedRows_; }
  [[nodiscard]] int FixedCols() const { return fixedCols_; }
  [[nodiscard]] const Sheet& sheet() const { return sheet_; }
  [[nodiscard]] Sheet& sheet() { return sheet_; }
  // Who writes a text the cell editor commits (the sheet itself when unset); false: the text
  // was refused and the cell is as it was (setData then returns false).
  void SetWriter(std::function<bool(int col, int row, std::string text)> writer) {
    writer_ = std::move(writer);
  }
  // Resets the model when the sheet changed since it was last shown; true when it did.
  bool Sync();

 private:
  Sheet& sheet_;
  bool editable_;
  // The sheet as last reported to the views.
  int rows_, cols_, fixedRows_, fixedCols_;
  std::uint64_t revision_;
  std::function<bool(int, int, std::string)> writer_;
};

}  // namespace velmor::qt
