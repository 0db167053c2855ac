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

TEST(ReadProblemSize, LimitsAreRefusedBeforeStoring) {
  Workspace ws;
  ws.varCount = 2;
  ws.funcCount = 1;
  ws.lineCount = 4;
  for (const char* n : {"17", "31", "40", "2147483647"}) {
    SCOPED_TRACE(n);
    EXPECT_THAT([&] { ReadProblemSize(ws, n, "1"); },
                testing::ThrowsMessage<AppError>(testing::HasSubstr("16")));
    EXPECT_EQ(ws.varCount, 2);
    EXPECT_EQ(ws.lineCount, 4);
  }
  EXPECT_THAT([&] { ReadProblemSize(ws, "3", "65"); },
              testing::ThrowsMessage<AppError>(testing::HasSubstr("64")));
  EXPECT_EQ(ws.varCount, 3);  // n was read and stored before m
  EXPECT_EQ(ws.funcCount, 1);
  ReadProblemSize(ws, "16", "64");
  EXPECT_EQ(ws.lineCount, 65536);
  ReadProblemSize(ws, "-1", "5");
  EXPECT_EQ(ws.lineCount, 0);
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
    Workspace ws;
    ReadProblemSize(ws, c.n, c.m);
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

}  // namespace
}  // namespace velmor::engine
