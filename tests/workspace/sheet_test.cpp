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

// Gives "c.r" where c + r is even, through Text only (its AppendText and run writer are the
// defaults, its span every column).
struct Even final : CellSource {
  bool Text(int col, int row, std::string& text) const override {
    if ((col + row) % 2 != 0) return false;
    text = std::to_string(col) + "." + std::to_string(row);
    return true;
  }
};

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

// Sources that say where they give texts: "r<row>" in columns 2..4 of every row but 3 (its own
// run writer, its runs counted), "q" in column 6 of even rows (the default run writer), and one
// that gives nothing anywhere; with and without the Even source of every column under them (its
// default span, every column, makes the cells it shares with another source go cell by cell),
// and with and without written texts. AppendRow writes exactly the cells Cell reads, joined by
// TABs, for every run of every row.
TEST(Sheet, AppendRowWritesWhatCellReads) {
  struct Middle final : CellSource {
    mutable int runs = 0;
    bool Text(int col, int row, std::string& text) const override {
      if (col < 2 || col > 4 || row == 3) return false;
      text = "r" + std::to_string(row);
      return true;
    }
    ColumnSpan Columns(int row) const override {
      return row == 3 ? ColumnSpan{} : ColumnSpan{2, 5};
    }
    void AppendRun(int row, int begin, int end, TextBlock& out) const override {
      ++runs;
      for (int c = begin; c < end; ++c) {
        if (c > 0) out.Append('\t');
        out.Append("r" + std::to_string(row));
      }
    }
  };
  struct Column6 final : CellSource {
    bool Text(int col, int row, std::string& text) const override {
      if (col != 6 || row % 2 != 0) return false;
      text = "q";
      return true;
    }
    ColumnSpan Columns(int row) const override {
      return row % 2 == 0 ? ColumnSpan{6, 7} : ColumnSpan{};
    }
  };
  struct Nothing final : CellSource {
    bool Text(int, int, std::string&) const override { return false; }
    ColumnSpan Columns(int) const override { return {}; }
  };
  for (const bool written : {false, true}) {
    Sheet s(8, 6, 1, 1, 64, 24);
    auto middle = std::make_shared<Middle>();
    s.AddSource(std::make_shared<Even>());
    s.AddSource(middle);
    s.AddSource(std::make_shared<Column6>());
    s.AddSource(std::make_shared<Nothing>());
    if (written) {
      s.SetCell(3, 2, "w");
      s.SetCell(0, 4, "w0");
    }
    for (int r = -1; r < 8; ++r)
      for (int b = 0; b <= 9; ++b)
        for (int e = b; e <= 9; ++e) {
          std::string want;
          for (int c = b; c < e; ++c) want += (c > 0 ? "\t" : "") + s.Cell(c, r);
          TextBlock out;
          out.Append("#");
          s.AppendRow(r, b, e, out);
          ASSERT_EQ(out.View(), "#" + want) << written << " row " << r << " [" << b << "," << e;
        }
    EXPECT_EQ(middle->runs, 0);
  }
  for (const bool written : {false, true}) {
    Sheet s(8, 6, 1, 1, 64, 24);
    auto middle = std::make_shared<Middle>();
    s.AddSource(middle);
    s.AddSource(std::make_shared<Column6>());
    s.AddSource(std::make_shared<Nothing>());
    if (written) s.SetCell(3, 2, "w");  // columns 0..3 now go cell by cell
    int texts = 0;
    for (int r = -1; r < 8; ++r)
      for (int b = 0; b <= 9; ++b)
        for (int e = b; e <= 9; ++e) {
          std::string want;
          for (int c = b; c < e; ++c) {
            want += (c > 0 ? "\t" : "") + s.Cell(c, r);
            texts += s.Cell(c, r).empty() ? 0 : 1;
          }
          TextBlock out;
          s.AppendRow(r, b, e, out);
          ASSERT_EQ(out.View(), want) << written << " row " << r << " [" << b << "," << e;
        }
    EXPECT_GT(texts, 0);
    EXPECT_GT(middle->runs, 0) << written;  // the run writer was used
  }
  // The block grows as it is written and keeps what it holds.
  TextBlock block;
  std::string want;
  for (int i = 0; i < 3000; ++i) {
    block.Append(std::to_string(i));
    want += std::to_string(i);
  }
  EXPECT_EQ(block.View(), want);
  block.Clear();
  EXPECT_EQ(block.Size(), 0u);
}

}  // namespace
}  // namespace velmor
