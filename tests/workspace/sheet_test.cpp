#include "workspace/sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  EXPECT_THAT([&] { s.SetFixedCols(-1); }, ThrowsMessage<AppError>(StrEq("Grid index out of range")));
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

}  // namespace
}  // namespace velmor
