#include "engine/truth_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "workspace/app_error.h"

namespace velmor::engine {
namespace {

std::string Bits(Term t, int n) { return ToText(t, n, TermStyle::kList); }

TEST(FillBits, MostSignificantFirst) {
  Term t;
  FillBits(6, t, 3);
  EXPECT_EQ(Bits(t, 3), "110");
  FillBits(1, t, 4);
  EXPECT_EQ(Bits(t, 4), "0001");
  FillBits(0, t, 0);
  EXPECT_EQ(LiteralCount(t), 0);
  FillBits(65535, t, 16);
  EXPECT_EQ(Bits(t, 16), "1111111111111111");
}

// Both numbers are read and checked before either is stored; every message names its field.
TEST(ReadProblemSize, RefusedSizesStoreNothing) {
  struct Case {
    const char* n;
    const char* m;
    const char* message;
  };
  const Case cases[] = {
      {"17", "1", "Кол-во переменных не может быть больше 16"},
      {"2147483647", "1", "Кол-во переменных не может быть больше 16"},
      {"-1", "5", "Кол-во переменных не может быть меньше 0"},
      {"abc", "1", "Кол-во переменных: 'abc' — не целое число"},
      {"", "1", "Кол-во переменных не указано"},
      {"  ", "1", "Кол-во переменных не указано"},
      {"3", "65", "Кол-во функций не может быть больше 64"},
      {"3", "0", "Кол-во функций не может быть меньше 1"},
      {"4", "", "Кол-во функций не указано"},
      {"4", "hello", "Кол-во функций: 'hello' — не целое число"},
      {"x", "y", "Кол-во переменных: 'x' — не целое число"},  // n first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.n) + " / " + c.m);
    Workspace ws;
    ws.varCount = 2;
    ws.funcCount = 1;
    ws.lineCount = 4;
    EXPECT_THAT([&] { ReadProblemSize(ws, c.n, c.m); },
                testing::ThrowsMessage<AppError>(testing::StrEq(c.message)));
    EXPECT_EQ(ws.varCount, 2);
    EXPECT_EQ(ws.funcCount, 1);
    EXPECT_EQ(ws.lineCount, 4);
  }
  Workspace ws;
  ReadProblemSize(ws, "16", "64");
  EXPECT_EQ(ws.lineCount, 65536);
  ReadProblemSize(ws, "$3", " +2");
  EXPECT_EQ(CheckProblemSize("$3", " +2"), (TableShape{3, 2}));
  EXPECT_EQ(ws.lineCount, 8);
  ReadProblemSize(ws, "0", "1");
  EXPECT_EQ(ws.lineCount, 1);
}

// Sizes the sheet cannot take are refused naming the field, after the counts were set.
TEST(LayOutTruthTable, SizesBelowTheirLeastNameTheField) {
  struct Case {
    const char *n, *m, *message;
    int cols;
  } const cases[] = {
      {"-1", "3", kVarsBelowZero, 2},  {"-2147483648", "-1", kVarsBelowZero, 1},
      {"2", "0", kFuncsBelowOne, 2},   {"3", "-2", kFuncsBelowOne, 1},
      {"0", "-1", kFuncsBelowZero, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.n) + " " + c.m);
    // ReadProblemSize refuses these sizes before they are stored; a caller that stores them
    // itself still meets the field's name when the sheet is laid out.
    Workspace ws;
    ws.varCount = std::stoi(c.n);
    ws.funcCount = std::stoi(c.m);
    ws.lineCount = ws.varCount >= 0 ? 1 << ws.varCount : 0;
    Sheet grid(5, 5, 0, 1, 64, 24);
    EXPECT_THAT([&] { LayOutTruthTable(ws, grid); },
                testing::ThrowsMessage<AppError>(testing::StrEq(c.message)));
    EXPECT_EQ(grid.ColCount(), c.cols);
  }
}

TEST(LayOutTruthTable, ThreeByTwo) {
  Workspace ws;
  ReadProblemSize(ws, "3", "2");
  SizeTermLists(ws);
  Sheet grid(5, 5, 0, 1, 64, 24);
  grid.SetCell(3, 1, "1");
  LayOutTruthTable(ws, grid);
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.FixedCols(), 3);
  const char* headers[] = {"x3", "x2", "x1", "f1", "f2"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(grid.Cell(c, 0), headers[c]);
  auto row = [&](int r) { return grid.Cell(0, r) + grid.Cell(1, r) + grid.Cell(2, r); };
  EXPECT_EQ(row(1), "000");
  EXPECT_EQ(row(6), "101");
  EXPECT_EQ(row(8), "111");
  EXPECT_EQ(grid.Cell(3, 1), "1");  // function cells keep their texts
  EXPECT_EQ(grid.ColWidth(4), 20);
  EXPECT_EQ(grid.RowHeight(8), 20);
  EXPECT_EQ(ws.ones.size(), 8u);
}

// A table laid out again with another size keeps every value by its meaning: line r is the
// same input combination in both tables (the variables added or removed are the most
// significant ones), and function k the same function. Nothing else of the old table stays.
TEST(ReshapeTruthTable, ValuesKeepTheirMeaning) {
  Sheet grid(5, 5, 0, 1, 64, 24);
  Workspace ws;
  const auto layOut = [&](TableShape from, const char* n, const char* m) {
    ReadProblemSize(ws, n, m);
    SizeTermLists(ws);
    return ReshapeTruthTable(ws, grid, from);
  };
  EXPECT_EQ(layOut({0, 0}, "3", "2"), 0);
  // f1 = carry, f2 = sum of the full adder; the header names f1 "c".
  const char* carry = "00010111";
  const char* sum = "01101001";
  for (int r = 0; r < 8; ++r) {
    grid.SetCell(3, r + 1, std::string(1, carry[r]));
    grid.SetCell(4, r + 1, std::string(1, sum[r]));
  }
  grid.SetCell(3, 0, "c");
  grid.SetCell(1, 0, "b");  // x2
  const auto column = [&](int col, int lines) {
    std::string text;
    for (int r = 1; r <= lines; ++r) text += grid.Cell(col, r).empty() ? "." : grid.Cell(col, r);
    return text;
  };
  EXPECT_TRUE(ReshapeDropsValues(grid, {3, 2}, {2, 2}));
  EXPECT_TRUE(ReshapeDropsValues(grid, {3, 2}, {3, 1}));
  EXPECT_FALSE(ReshapeDropsValues(grid, {3, 2}, {4, 3}));

  // n 3 -> 4: the old lines with x4 = 0, the new ones unspecified.
  EXPECT_EQ(layOut({3, 2}, "4", "2"), 16);
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.FixedCols(), 4);
  EXPECT_EQ(column(4, 16), "00010111........");
  EXPECT_EQ(column(5, 16), "01101001........");
  EXPECT_EQ(grid.Cell(4, 0), "c");
  EXPECT_EQ(grid.Cell(2, 0), "b");  // x2 is still x2
  EXPECT_EQ(grid.Cell(0, 0), "x4");
  EXPECT_EQ(grid.Cell(0, 9) + grid.Cell(1, 9) + grid.Cell(2, 9) + grid.Cell(3, 9), "1000");

  // n 4 -> 2: the lines with x3 = x4 = 0; no old digit or value in the function columns.
  EXPECT_EQ(layOut({4, 2}, "2", "2"), 8);
  EXPECT_EQ(column(2, 4), "0001");
  EXPECT_EQ(column(3, 4), "0110");
  EXPECT_EQ(grid.Cell(0, 0), "b");
  // Back to 3: lines 4 to 7 were dropped and stay unspecified, also beyond the counts.
  EXPECT_EQ(layOut({2, 2}, "3", "2"), 8);
  EXPECT_EQ(column(3, 8), "0001....");
  EXPECT_EQ(column(4, 8), "0110....");
  EXPECT_EQ(grid.Cell(5, 1), "");

  // m 2 -> 1 -> 3: f1 keeps its column; f2 came back empty, f3 is new.
  EXPECT_EQ(layOut({3, 2}, "3", "1"), 4);
  EXPECT_EQ(layOut({3, 1}, "3", "3"), 4);
  EXPECT_EQ(column(3, 8), "0001....");
  EXPECT_EQ(column(4, 8), "........");
  EXPECT_EQ(column(5, 8), "........");
  EXPECT_EQ(grid.Cell(4, 0), "f2");
  EXPECT_EQ(grid.Cell(3, 0), "c");
}

}  // namespace
}  // namespace velmor::engine
