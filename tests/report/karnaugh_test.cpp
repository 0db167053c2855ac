#include "report/karnaugh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace velmor::engine {
namespace {

using testing::ElementsAre;

// A seeded table of n variables and two functions, about a third unspecified.
FunctionTable RandomTable(int n, unsigned seed) {
  FunctionTable t;
  t.n = n;
  t.m = 2;
  std::mt19937 rng(seed);
  for (int line = 0; line < 1 << n; ++line) {
    FuncSet ones = 0, zeros = 0;
    for (int k = 0; k < 2; ++k) {
      const auto v = rng() % 3;
      if (v == 1) ones |= FuncSet{1} << k;
      if (v == 0) zeros |= FuncSet{1} << k;
    }
    t.ones.push_back(ones);
    t.zeros.push_back(zeros);
  }
  return t;
}

// Every cell shows its line's value, each line has one cell, and neighbours (also across the
// edges) differ in one variable.
TEST(Karnaugh, CellsHoldTheirLinesInGrayOrder) {
  for (int n = 1; n <= kKarnaughMaxVars; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const FunctionTable t = RandomTable(n, static_cast<unsigned>(n));
    for (int k = 0; k < 2; ++k) {
      const KarnaughMap map = BuildKarnaugh(t, k);
      EXPECT_EQ(map.rows * map.cols, 1 << n);
      EXPECT_EQ(map.rowVars + map.colVars, n);
      EXPECT_GE(map.colVars, map.rowVars);
      std::set<std::uint32_t> lines;
      for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.cols; ++c) {
          const std::uint32_t line = map.Line(r, c);
          lines.insert(line);
          const char want = (t.ones[line] >> k & 1) ? '1' : (t.zeros[line] >> k & 1) ? '0' : '-';
          EXPECT_EQ(map.At(r, c), want);
          if (map.cols > 1) {
            EXPECT_EQ(std::popcount(line ^ map.Line(r, (c + 1) % map.cols)), 1);
          }
          if (map.rows > 1) {
            EXPECT_EQ(std::popcount(line ^ map.Line((r + 1) % map.rows, c)), 1);
          }
        }
      EXPECT_EQ(lines.size(), std::size_t{1} << n);
    }
  }
  // Four variables: x4 x3 down the rows, x2 x1 across, both 00 01 11 10.
  const KarnaughMap map = BuildKarnaugh(RandomTable(4, 1), 0);
  std::vector<std::string> across, down;
  for (const std::uint32_t code : map.colCode) across.push_back(AxisText(code, map.colVars));
  for (const std::uint32_t code : map.rowCode) down.push_back(AxisText(code, map.rowVars));
  EXPECT_THAT(across, ElementsAre("00", "01", "11", "10"));
  EXPECT_THAT(down, ElementsAre("00", "01", "11", "10"));
}

Term Cube(const char* text) {  // "1x0": position 0 (x<n>) first, x for no literal
  Term t;
  for (int p = 0; text[p] != '\0'; ++p) t.Set(p, text[p] == 'x' ? kAbsent : text[p] - '0');
  return t;
}

// Every cube of every size: its rectangles cover exactly the cells where it holds, each once;
// a side is open only on the map's edge, and then the cube continues on the opposite edge.
TEST(Karnaugh, RectanglesCoverExactlyTheCubesCells) {
  int wrapped = 0, split = 0;
  for (int n = 1; n <= kKarnaughMaxVars; ++n) {
    const KarnaughMap map = BuildKarnaugh(RandomTable(n, 7), 0);
    int cubes = 1;
    for (int p = 0; p < n; ++p) cubes *= 3;
    for (int code = 0; code < cubes; ++code) {
      Term cube;
      for (int p = 0, c = code; p < n; ++p, c /= 3) cube.Set(p, c % 3 == 2 ? kAbsent : c % 3);
      const std::vector<KarnaughRect> rects = CubeRects(map, cube);
      std::vector<int> covered(static_cast<std::size_t>(map.rows * map.cols), 0);
      auto at = [&](int i, int j) -> int& {
        return covered[static_cast<std::size_t>(i * map.cols + j)];
      };
      bool open = false;
      for (const KarnaughRect& r : rects) {
        for (int i = r.row; i < r.row + r.rows; ++i)
          for (int j = r.col; j < r.col + r.cols; ++j) ++at(i, j);
        EXPECT_TRUE(!r.openTop || r.row == 0);
        EXPECT_TRUE(!r.openLeft || r.col == 0);
        EXPECT_TRUE(!r.openBottom || r.row + r.rows == map.rows);
        EXPECT_TRUE(!r.openRight || r.col + r.cols == map.cols);
        if (r.openLeft) {
          EXPECT_EQ(std::ranges::count_if(rects,
                                          [&](const KarnaughRect& o) {
                                            return o.openRight && o.row == r.row &&
                                                   o.rows == r.rows;
                                          }),
                    1);
        }
        if (r.openTop) {
          EXPECT_EQ(std::ranges::count_if(rects,
                                          [&](const KarnaughRect& o) {
                                            return o.openBottom && o.col == r.col &&
                                                   o.cols == r.cols;
                                          }),
                    1);
        }
        open = open || r.openLeft || r.openTop;
      }
      for (int i = 0; i < map.rows; ++i)
        for (int j = 0; j < map.cols; ++j) {
          const Term line = LineTerm(map.Line(i, j), n);
          ASSERT_EQ(at(i, j), IsContainedIn(cube, line) ? 1 : 0)
              << "n " << n << " cube " << ToText(cube, n, TermStyle::kList) << " cell " << i << ","
              << j;
        }
      // Up to two variables an axis, a cube is one rectangle, cut only by the edges.
      if (n <= 4) {
        EXPECT_LE(rects.size(), open ? 4u : 1u);
      }
      wrapped += open ? 1 : 0;
      split += !open && rects.size() > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(wrapped, 100);  // the generator reaches both kinds of pieces
  EXPECT_GT(split, 10);
}

TEST(Karnaugh, NamedCubesOfFourVariables) {
  const KarnaughMap map = BuildKarnaugh(RandomTable(4, 3), 0);
  // ¬x1: columns 00 and 10, the outer two, joined across the left and right edges.
  EXPECT_THAT(CubeRects(map, Cube("xxx0")),
              ElementsAre(KarnaughRect{0, 0, 4, 1, false, false, true, false},
                          KarnaughRect{0, 3, 4, 1, false, false, false, true}));
  // ¬x4·¬x2: rows 00 and 01, columns 00 and 01, one block. ¬x3·¬x1: the four corners.
  EXPECT_THAT(CubeRects(map, Cube("0x0x")), ElementsAre(KarnaughRect{0, 0, 2, 2}));
  EXPECT_THAT(CubeRects(map, Cube("x0x0")),
              ElementsAre(KarnaughRect{0, 0, 1, 1, true, false, true, false},
                          KarnaughRect{0, 3, 1, 1, true, false, false, true},
                          KarnaughRect{3, 0, 1, 1, false, true, true, false},
                          KarnaughRect{3, 3, 1, 1, false, true, false, true}));
  // x2·x1 and the whole map.
  EXPECT_THAT(CubeRects(map, Cube("xx11")), ElementsAre(KarnaughRect{0, 2, 4, 1}));
  EXPECT_THAT(CubeRects(map, Cube("xxxx")), ElementsAre(KarnaughRect{0, 0, 4, 4}));
  // A CNF sum (x2 ∨ ¬x1) is 0 where x2 = 0 and x1 = 1: column 01.
  EXPECT_THAT(CubeRects(map, SumZeroCube(Cube("xx10"))), ElementsAre(KarnaughRect{0, 1, 4, 1}));
}

}  // namespace
}  // namespace velmor::engine
