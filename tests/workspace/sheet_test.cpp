#include "workspace/sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "workspace/app_error.h"

namespace velmor {
namespace {

using testing::StrEq;
using testing::ThrowsMessage;

Sheet MakeGrid() { return Sheet(5, 5, 0, 1, 64, 24); }

TEST(Sheet, TextsSurviveShrinkingAndShowAgain) {
  Sheet s = MakeGrid();
  s.SetCell(4, 4, "x");
  s.SetColCount(2);
  s.SetRowCount(2);
  EXPECT_EQ(s.Cell(4, 4), "x");
  s.SetColCount(6);
  s.SetRowCount(6);
  EXPECT_EQ(s.Cell(4, 4), "x");
  s.SetCell(100, 100, "far");
  EXPECT_EQ(s.Cell(100, 100), "far");
  EXPECT_EQ(s.Cell(99, 7), "");
  s.Clear();
  EXPECT_EQ(s.Cell(4, 4), "");
  EXPECT_EQ(s.Cell(100, 100), "");
}

// Reserving rows keeps every text, inside and past the reserved block, and the counts.
TEST(Sheet, ReserveRowsKeepsTexts) {
  Sheet s = MakeGrid();
  s.SetCell(1, 7, "a");
  s.SetCell(5, 2, "b");
  const int cols = s.ColCount(), rows = s.RowCount();
  s.ReserveRows(3, 100);
  s.ReserveRows(0, 100);
  s.ReserveRows(3, -1);
  for (int r = 0; r < 100; ++r) s.SetCell(2, r, std::to_string(r));
  EXPECT_EQ(s.Cell(1, 7), "a");
  EXPECT_EQ(s.Cell(5, 2), "b");
  EXPECT_EQ(s.Cell(2, 99), "99");
  EXPECT_EQ(s.Cell(2, 100), "");
  EXPECT_EQ(s.Cell(0, 5), "");
  EXPECT_EQ(s.ColCount(), cols);
  EXPECT_EQ(s.RowCount(), rows);
}

TEST(Sheet, CountsAtLeastOneAndFixedCountsFollow) {
  Sheet s = MakeGrid();
  s.SetRowCount(1);  // not greater than the one fixed row: it becomes unfixed
  EXPECT_EQ(s.RowCount(), 1);
  EXPECT_EQ(s.FixedRows(), 0);
  s.SetRowCount(5);
  EXPECT_EQ(s.FixedRows(), 0);  // stays unfixed
  s.SetColCount(-3);
  EXPECT_EQ(s.ColCount(), 1);
  s.SetColCount(4);
  s.SetFixedCols(3);
  s.SetColCount(2);
  EXPECT_EQ(s.FixedCols(), 1);
  s.SetRowCount(0);
  EXPECT_EQ(s.RowCount(), 1);
}

TEST(Sheet, FixedColumnErrors) {
  Sheet s = MakeGrid();
  EXPECT_THAT([&] { s.SetFixedCols(-1); },
              ThrowsMessage<AppError>(StrEq("Grid index out of range")));
  EXPECT_THAT([&] { s.SetFixedCols(5); },
              ThrowsMessage<AppError>(StrEq("Fixed column count must be less than column count")));
  EXPECT_EQ(s.FixedCols(), 0);
  s.SetFixedCols(4);
  EXPECT_EQ(s.FixedCols(), 4);
}

TEST(Sheet, CurrentCellStaysOutOfFixedCellsAndInside) {
  Sheet s = MakeGrid();
  EXPECT_EQ(s.Row(), 1);
  s.SetFixedCols(2);
  EXPECT_EQ(s.Col(), 2);
  s.SetCol(4);
  s.SetRow(4);
  s.SetColCount(3);
  s.SetRowCount(2);
  EXPECT_EQ(s.Col(), 2);
  EXPECT_EQ(s.Row(), 1);
  s.SetRow(0);
  EXPECT_EQ(s.Row(), 1);
}

TEST(Sheet, SizesDefaultUntilSet) {
  Sheet s = MakeGrid();
  EXPECT_EQ(s.ColWidth(3), 64);
  s.SetColWidth(3, 20);
  s.SetRowHeight(70000, 20);
  EXPECT_EQ(s.ColWidth(3), 20);
  EXPECT_EQ(s.RowHeight(70000), 20);
  EXPECT_EQ(s.RowHeight(1), 24);
}

// Every change a view must redraw raises the revision; moving the current cell, showing and a
// refused change do not.
TEST(Sheet, RevisionCountsWhatAViewShows) {
  Sheet s = MakeGrid();
  const std::function<void(Sheet&)> changes[] = {
      [](Sheet& g) { g.SetColCount(7); },
      [](Sheet& g) { g.SetRowCount(2); },
      [](Sheet& g) { g.SetFixedCols(1); },
      [](Sheet& g) { g.SetFixedRows(0); },
      [](Sheet& g) { g.SetColWidth(2, 20); },
      [](Sheet& g) { g.SetRowHeight(3, 20); },
      [](Sheet& g) { g.SetCell(1, 1, "1"); },
      [](Sheet& g) { g.SetCell(9, 9, ""); },
      [](Sheet& g) { g.Clear(); },
  };
  for (const auto& change : changes) {
    const auto before = s.Revision();
    change(s);
    EXPECT_GT(s.Revision(), before);
  }
  const auto before = s.Revision();
  s.SetCol(2);
  s.SetRow(1);
  s.visible = true;
  s.ReserveRows(4, 1000);
  EXPECT_THROW(s.SetFixedCols(-1), AppError);
  EXPECT_THROW(s.SetFixedRows(99), AppError);
  EXPECT_EQ(s.Revision(), before);
}

// A source giving "c.r" where c + r is even (through Text only, so AppendText is the default),
// and a later one giving "new" on column 1 (its own AppendText, which adds "!" to tell them
// apart): AppendCell adds exactly what Cell reads, written texts first, then the newest source.
TEST(Sheet, AppendCellAddsWhatCellReads) {
  struct Even final : CellSource {
    bool Text(int col, int row, std::string& text) const override {
      if ((col + row) % 2 != 0) return false;
      text = std::to_string(col) + "." + std::to_string(row);
      return true;
    }
  };
  struct Column1 final : CellSource {
    bool Text(int col, int, std::string& text) const override {
      if (col != 1) return false;
      text = "new!";
      return true;
    }
    bool AppendText(int col, int, std::string& out) const override {
      if (col != 1) return false;
      out += "new";
      out += '!';
      return true;
    }
  };
  Sheet s(4, 4, 1, 1, 64, 24);
  s.AddSource(std::make_shared<Even>());
  s.AddSource(std::make_shared<Column1>());
  s.SetCell(2, 2, "written");
  s.SetCell(3, 1, "");  // an empty written text leaves the cell to the sources
  int texts = 0;
  for (int c = -1; c < 6; ++c)
    for (int r = -1; r < 6; ++r) {
      std::string out = "a\t";
      s.AppendCell(c, r, out);
      EXPECT_EQ(out, "a\t" + s.Cell(c, r)) << c << "," << r;
      texts += s.Cell(c, r).empty() ? 0 : 1;
    }
  EXPECT_EQ(s.Cell(2, 2), "written");
  EXPECT_EQ(s.Cell(1, 3), "new!");
  EXPECT_EQ(s.Cell(3, 1), "3.1");  // from the source: the empty text is no text
  EXPECT_EQ(s.Cell(3, 3), "3.3");
  EXPECT_EQ(texts, 6 + 5 * 3);  // column 1 whole, half of each other column
}

}  // namespace
}  // namespace velmor
