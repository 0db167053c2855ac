// The covering reductions on tiny matrices with known outcomes, and the branch and bound
// against every subset of columns on seeded small matrices, stopped at many points.
#include "covering/cover_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "covering/cover_heuristic.h"
#include "covering/cover_reduce.h"
#include "workspace/index.h"

namespace velmor::covering {
namespace {

using Cols = std::vector<std::int32_t>;

TEST(ReduceCover, CaseTable) {
  struct Case {
    const char* name;
    CoverRows rows;
    std::vector<std::int64_t> cost;
    Cols chosen;      // forced columns, in the order taken
    CoverRows after;  // rows left
    ReduceCounts counts;
  };
  const Case cases[] = {
      // Row 0 has column 2 only; taking it covers row 1 too; row 2 is then {0, 1}, and column 1
      // (cost 1) covers row 2 as column 0 (cost 2) does: column 0 goes, and 1 is essential.
      {"essential, then dominance", {{2}, {1, 2}, {0, 1}}, {2, 1, 5}, {2, 1}, {}, {2, 0, 1}},
      // Row {0, 1, 2} holds row {0, 1}: dropped. Then column 2 has no rows left.
      {"row dominance",
       {{0, 1}, {0, 1, 2}, {1, 3}, {0, 3}},
       {1, 1, 1, 1},
       {},
       {{0, 1}, {1, 3}, {0, 3}},
       {0, 1, 0}},
      // Equal rows: the first stays.
      {"equal rows",
       {{0, 1}, {0, 1}, {1, 2}, {0, 2}},
       {1, 1, 1},
       {},
       {{0, 1}, {1, 2}, {0, 2}},
       {0, 1, 0}},
      // A cycle of four rows and four columns: nothing applies.
      {"cycle",
       {{0, 1}, {0, 2}, {2, 3}, {1, 3}},
       {1, 1, 1, 1},
       {},
       {{0, 1}, {0, 2}, {2, 3}, {1, 3}},
       {0, 0, 0}},
      // Columns 0 and 2 lie within column 1, which is dearer: all stay.
      {"no dominance by a dearer column",
       {{0, 1}, {1, 2}},
       {1, 2, 1},
       {},
       {{0, 1}, {1, 2}},
       {0, 0, 0}},
      // Equal columns of equal cost: the lower number stays.
      {"equal columns",
       {{0, 1, 2}, {0, 1, 3}, {2, 3}},
       {1, 1, 1, 1},
       {},
       {{0, 2}, {0, 3}, {2, 3}},
       {0, 0, 1}},
      // Column 1 covers both rows for less: columns 0 and 2 go, and column 1 is essential.
      {"dominance by a wider cheaper column", {{0, 1}, {1, 2}}, {2, 1, 2}, {1}, {}, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoverRows rows = c.rows;
    Cols chosen;
    ReduceCounts counts;
    ASSERT_TRUE(ReduceCover(rows, c.cost, chosen, &counts));
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(rows, c.after);
    EXPECT_EQ(counts.essential, c.counts.essential);
    EXPECT_EQ(counts.rowsDominated, c.counts.rowsDominated);
    EXPECT_EQ(counts.columnsDominated, c.counts.columnsDominated);
  }
  CoverRows empty = {{0}, {}};
  Cols chosen;
  EXPECT_FALSE(ReduceCover(empty, {1}, chosen));
}

TEST(FindIndependentRows, ShortestRowsFirstWithTheirCheapestColumn) {
  // Rows 1 and 3 are the shortest and share no column; row 0 meets row 1 (column 1), row 2
  // meets row 3 (column 4).
  const CoverRows rows = {{0, 1, 2}, {1, 3}, {2, 4, 5}, {4, 6}};
  const std::vector<std::int64_t> cost = {1, 5, 1, 2, 3, 1, 4};
  const IndependentRows got = FindIndependentRows(rows, cost);
  EXPECT_EQ(got.rows, (Cols{1, 3}));
  EXPECT_EQ(got.bound, 2 + 3);
}

TEST(Gimpel, ReducesAndMapsBack) {
  // Row 0 = {c0, c1}; c0 covers rows 0 and 1 only; row 1 = {c0, c2, c3}; c1 covers rows 0, 2, 3.
  const CoverRows rows = {{0, 1}, {0, 2, 3}, {1, 4}, {1, 5}, {4, 5}};
  const std::vector<std::int64_t> cost(6, 1);
  CoverRows reduced = rows;
  GimpelStep step;
  ASSERT_TRUE(ApplyGimpel(reduced, cost, step));
  EXPECT_EQ(step.single, 0);
  EXPECT_EQ(step.other, 1);
  EXPECT_EQ(step.secondCols, (Cols{2, 3}));
  EXPECT_EQ(reduced, (CoverRows{{2, 3, 4}, {2, 3, 5}, {4, 5}}));
  // {4, 5} misses row 1's columns: c0 is added. {2, 4} holds column 2: c1 is added.
  Cols first = {4, 5};
  ExpandGimpel(step, first);
  EXPECT_EQ(first, (Cols{0, 4, 5}));
  EXPECT_TRUE(CoversAll(rows, first));
  Cols second = {2, 4};
  ExpandGimpel(step, second);
  EXPECT_EQ(second, (Cols{1, 2, 4}));
  EXPECT_TRUE(CoversAll(rows, second));
  // Unequal costs: not applied.
  CoverRows unequal = rows;
  EXPECT_FALSE(ApplyGimpel(unequal, {1, 2, 1, 1, 1, 3}, step));
  EXPECT_EQ(unequal, rows);
}

std::int64_t Cost(const Cols& cover, const std::vector<std::int64_t>& cost) {
  std::int64_t sum = 0;
  for (const std::int32_t c : cover) sum += cost[Ix(c)];
  return sum;
}

// The least cost over every subset of the columns (at most 14) that holds all of `with`.
std::int64_t LeastWith(const CoverRows& rows, const std::vector<std::int64_t>& cost,
                       const Cols& with) {
  std::int64_t least = INT64_MAX;
  const auto columns = static_cast<std::uint32_t>(cost.size());
  std::uint32_t must = 0;
  for (const std::int32_t c : with) must |= 1u << c;
  for (std::uint32_t subset = 0; subset < (1u << columns); ++subset) {
    if ((subset & must) != must) continue;
    Cols cover;
    for (std::uint32_t c = 0; c < columns; ++c)
      if (subset >> c & 1u) cover.push_back(static_cast<std::int32_t>(c));
    const std::int64_t sum = Cost(cover, cost);
    if (sum < least && CoversAll(rows, cover)) least = sum;
  }
  return least;
}

// The least cost over every subset of the columns (at most 14).
std::int64_t Least(const CoverRows& rows, const std::vector<std::int64_t>& cost) {
  std::int64_t least = INT64_MAX;
  const auto columns = static_cast<std::uint32_t>(cost.size());
  for (std::uint32_t subset = 0; subset < (1u << columns); ++subset) {
    Cols cover;
    std::int64_t sum = 0;
    for (std::uint32_t c = 0; c < columns; ++c)
      if (subset >> c & 1u) {
        cover.push_back(static_cast<std::int32_t>(c));
        sum += cost[c];
      }
    if (sum < least && CoversAll(rows, cover)) least = sum;
  }
  return least;
}

using Pick = std::function<int(int, int)>;

// `count` random rows over `columns` columns, each column in a row with `density` per cent, a
// row never empty; rows sorted.
CoverRows RandomRows(const Pick& pick, int columns, int count, int density) {
  CoverRows rows;
  for (int r = 0; r < count; ++r) {
    Cols row;
    for (int c = 0; c < columns; ++c)
      if (pick(0, 99) < density) row.push_back(c);
    if (row.empty()) row.push_back(pick(0, columns - 1));
    rows.push_back(row);
  }
  return rows;
}

// Column costs of one of three kinds: 0 unit, 1 small mixed, 2 the exact minimum's (2^32 per
// column plus its literals, where rounding errors would show).
std::vector<std::int64_t> RandomCosts(const Pick& pick, int columns, int kind) {
  std::vector<std::int64_t> cost;
  for (int c = 0; c < columns; ++c)
    cost.push_back(kind == 0 ? 1 : kind == 1 ? pick(1, 4) : (std::int64_t{1} << 32) + pick(1, 16));
  return cost;
}

Cols AllColumns(std::size_t count) {
  Cols all(count);
  for (std::size_t c = 0; c < count; ++c) all[c] = static_cast<std::int32_t>(c);
  return all;
}

TEST(SearchCover, SameAsEverySubsetAndStoppedAtManyPoints) {
  constexpr int kMatrices = 1500;
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::int64_t gimpel = 0, blocks = 0, branched = 0, stopsChecked = 0, provenEarly = 0;
  std::int64_t lagrangian = 0, heuristicLowered = 0, heuristicProved = 0, heuristicDropped = 0;
  for (int i = 0; i < kMatrices; ++i) {
    const int columns = pick(3, 14), rowCount = pick(2, 18), density = pick(15, 45);
    const bool unit = pick(0, 1) == 0;
    std::vector<std::int64_t> cost;
    for (int c = 0; c < columns; ++c) cost.push_back(unit ? 10 : pick(1, 4));
    CoverRows rows = RandomRows(pick, columns, rowCount, density);
    std::int64_t want = Least(rows, cost);
    // Block structure now and then: a second copy on new columns, which costs as much again.
    if (pick(0, 2) == 0) {
      want *= 2;
      const auto half = rows.size();
      for (std::size_t r = 0; r < half; ++r) {
        Cols row;
        for (const std::int32_t c : rows[r]) row.push_back(c + columns);
        rows.push_back(row);
      }
      for (int c = 0; c < columns; ++c) cost.push_back(cost[Ix(c)]);
    }
    SCOPED_TRACE(testing::Message() << "matrix " << i);
    const Cols all = AllColumns(cost.size());
    for (const CoverSearchParams& ps :
         {CoverSearchParams{.branchOnColumn = true}, CoverSearchParams{.branchOnColumn = false},
          CoverSearchParams{
              .branchOnColumn = true, .lagrangianSteps = 30, .rootLagrangianSteps = 100},
          CoverSearchParams{.branchOnColumn = true,
          .rootLagrangianSteps = 40,
          .rootHeuristic = true,
          .heuristicRounds = 20}}) {
      std::uint64_t polls = 0;
      const auto never = [&](std::int64_t, std::int64_t, std::uint64_t) {
        ++polls;
        return false;
      };
      const CoverSearchResult full = SearchCover(rows, cost, all, never, ps);
      ASSERT_TRUE(full.proven);
      EXPECT_EQ(full.cost, want);
      EXPECT_EQ(full.bound, want);
      EXPECT_TRUE(CoversAll(rows, full.cover));
      gimpel += full.gimpel > 0;
      lagrangian += full.lagrangian > 0;
      blocks += full.blocks > 0;
      branched += full.nodes > 2;
      if (ps.rootHeuristic) {
        heuristicLowered += full.heuristicCost >= 0 && full.heuristicCost < Cost(all, cost);
        heuristicProved += full.heuristicProved;
        heuristicDropped += full.heuristicDropped > 0;
      }
      // Stopped at the 1st, 2nd, ... poll (at nodes, and during the root's Lagrangian steps and
      // heuristic): a valid cover, a true bound, and "proven" only when right.
      for (std::uint64_t stopAt = 1; stopAt <= polls + 1; ++stopAt) {
        std::uint64_t asked = 0;
        const auto stop = [&](std::int64_t, std::int64_t, std::uint64_t) {
          return ++asked >= stopAt;
        };
        const CoverSearchResult early = SearchCover(rows, cost, all, stop, ps);
        EXPECT_TRUE(CoversAll(rows, early.cover));
        EXPECT_LE(early.bound, want);
        EXPECT_GE(early.cost, want);
        if (early.proven) {
          EXPECT_EQ(early.cost, want);
          ++provenEarly;
        }
        ++stopsChecked;
      }
    }
  }
  RecordProperty("withGimpel", static_cast<int>(gimpel));
  RecordProperty("withBlocks", static_cast<int>(blocks));
  RecordProperty("branched", static_cast<int>(branched));
  RecordProperty("stops", static_cast<int>(stopsChecked));
  RecordProperty("provenWhenStoppedLate", static_cast<int>(provenEarly));
  RecordProperty("withLagrangian", static_cast<int>(lagrangian));
  RecordProperty("heuristicLowered", static_cast<int>(heuristicLowered));
  RecordProperty("heuristicProved", static_cast<int>(heuristicProved));
  RecordProperty("heuristicDropped", static_cast<int>(heuristicDropped));
  // The generator must reach every part of the search often.
  EXPECT_GT(gimpel, kMatrices / 20);
  EXPECT_GT(blocks, kMatrices / 50);
  EXPECT_GT(branched, kMatrices / 4);
  EXPECT_GT(lagrangian, kMatrices / 20);
  EXPECT_GT(heuristicLowered, kMatrices / 4);
  EXPECT_GT(heuristicProved, kMatrices / 20);
  EXPECT_GT(heuristicDropped, kMatrices / 50);
}

// The Lagrangian bound is never above the least cover, with small costs and with the exact
// minimum's costs (2^32 per column plus its literals, where rounding errors would show); it
// beats independent rows and reaches the optimum often enough to be worth its time.
TEST(LagrangianBound, NeverAboveTheLeastCover) {
  std::mt19937 rng(1723);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int above = 0, reached = 0, cases = 0;
  for (int i = 0; i < 1500; ++i) {
    const int columns = pick(3, 14), rowCount = pick(2, 18), density = pick(15, 45);
    const int kind = i % 3;  // unit, small mixed, the exact minimum's
    const std::vector<std::int64_t> cost = RandomCosts(pick, columns, kind);
    const CoverRows rows = RandomRows(pick, columns, rowCount, density);
    const std::int64_t want = Least(rows, cost);
    SCOPED_TRACE(testing::Message() << "matrix " << i);
    for (const std::int64_t target : {want, want + 1, 2 * want}) {
      const std::int64_t bound = LagrangianBound(rows, cost, target, 30);
      EXPECT_LE(bound, want);
      above += bound > FindIndependentRows(rows, cost).bound;
      reached += bound == want;
      ++cases;
    }
    // Stopped after any number of steps, what it has reached is still a bound.
    const int stopAt = i % 31;
    int asked = 0;
    EXPECT_LE(LagrangianBound(rows, cost, 2 * want, 30, [&] { return ++asked > stopAt; }), want);
    EXPECT_LE(asked, stopAt + 1);
  }
  EXPECT_EQ(LagrangianBound({}, {1, 1}, 5, 30), 0);
  RecordProperty("aboveIndependentRows", above);
  RecordProperty("reachedTheLeast", reached);
  EXPECT_GT(above, cases / 20);
  EXPECT_GT(reached, cases / 5);
}

// The covers of LagrangianCover cover every row and cost what they say, its bound is never above
// the least cover, "optimal" only when its cover is the least, and no column it drops is in a
// cover cheaper than its best; also when stopped after any number of steps and rounds.
TEST(LagrangianCover, SameAsEverySubset) {
  std::mt19937 rng(2317);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int least = 0, optimal = 0, dropping = 0, byRounds = 0, bySteps = 0, stopped = 0;
  constexpr int kMatrices = 1200;
  for (int i = 0; i < kMatrices; ++i) {
    const int columns = pick(3, 12), rowCount = pick(2, 18), density = pick(15, 45);
    const int kind = i % 3;  // unit, small mixed, the exact minimum's
    const std::vector<std::int64_t> cost = RandomCosts(pick, columns, kind);
    CoverRows rows = RandomRows(pick, columns, rowCount, density);
    const std::int64_t want = Least(rows, cost);
    const Cols all = AllColumns(cost.size());
    SCOPED_TRACE(testing::Message() << "matrix " << i);
    // Every fourth run is stopped after a number of asks.
    const int stopAt = i % 4 == 0 ? pick(0, 40) : INT32_MAX;
    int asked = 0;
    const LagrangianCoverResult h =
        LagrangianCover(rows, cost, all, {.steps = 30, .rounds = 20, .seed = std::uint64_t(i)},
                        [&] { return ++asked > stopAt; });
    stopped += asked > stopAt;
    EXPECT_TRUE(CoversAll(rows, h.cover));
    EXPECT_TRUE(std::ranges::is_sorted(h.cover));
    EXPECT_EQ(h.cost, Cost(h.cover, cost));
    EXPECT_GE(h.cost, want);
    EXPECT_LE(h.bound, want);
    if (h.optimal) {
      EXPECT_EQ(h.cost, want);
    }
    for (const std::int32_t c : h.dropped) EXPECT_GE(LeastWith(rows, cost, {c}), h.cost);
    least += h.cost == want;
    optimal += h.optimal;
    dropping += !h.dropped.empty();
    byRounds += h.improvedByRounds > 0;
    bySteps += h.improvedBySteps > 0;
  }
  // Larger matrices, where the local search has room, against the branch and bound alone.
  const auto never = [](std::int64_t, std::int64_t, std::uint64_t) { return false; };
  const auto exact = [&](const CoverRows& rows, const std::vector<std::int64_t>& cost) {
    const Cols all = AllColumns(cost.size());
    const CoverSearchResult r = SearchCover(rows, cost, all, never);
    EXPECT_TRUE(r.proven);
    return r.cost;
  };
  constexpr int kLarge = 300;
  for (int i = 0; i < kLarge; ++i) {
    const int columns = pick(20, 40), rowCount = pick(20, 60), density = pick(6, 16);
    std::vector<std::int64_t> cost;
    for (int c = 0; c < columns; ++c)
      cost.push_back(i % 2 ? 1 : (std::int64_t{1} << 32) + pick(1, 16));
    CoverRows rows = RandomRows(pick, columns, rowCount, density);
    const std::int64_t want = exact(rows, cost);
    const Cols all = AllColumns(cost.size());
    SCOPED_TRACE(testing::Message() << "large matrix " << i);
    const LagrangianCoverResult h =
        LagrangianCover(rows, cost, all, {.steps = 30, .rounds = 200, .seed = std::uint64_t(i)},
                        [] { return false; });
    EXPECT_TRUE(CoversAll(rows, h.cover));
    EXPECT_EQ(h.cost, Cost(h.cover, cost));
    EXPECT_GE(h.cost, want);
    EXPECT_LE(h.bound, want);
    if (h.optimal) {
      EXPECT_EQ(h.cost, want);
    }
    // The cheapest cover with a dropped column c: c and the least cover of the rows without it.
    for (std::size_t k = 0; k < std::min<std::size_t>(h.dropped.size(), 3); ++k) {
      const std::int32_t c = h.dropped[k];
      CoverRows rest;
      for (const auto& row : rows)
        if (!std::ranges::binary_search(row, c)) rest.push_back(row);
      const std::int64_t with = cost[Ix(c)] + (rest.empty() ? 0 : exact(rest, cost));
      EXPECT_GE(with, h.cost);
    }
    least += h.cost == want;
    optimal += h.optimal;
    dropping += !h.dropped.empty();
    byRounds += h.improvedByRounds > 0;
    bySteps += h.improvedBySteps > 0;
  }
  RecordProperty("reachedTheLeast", least);
  RecordProperty("provedOptimal", optimal);
  RecordProperty("droppedColumns", dropping);
  RecordProperty("loweredByRounds", byRounds);
  RecordProperty("loweredBySteps", bySteps);
  RecordProperty("stopped", stopped);
  EXPECT_GT(least, (kMatrices + kLarge) / 2);
  EXPECT_GT(optimal, kMatrices / 10);
  EXPECT_GT(dropping, kMatrices / 10);
  EXPECT_GE(byRounds, 10);
  EXPECT_GT(stopped, kMatrices / 10);
}

}  // namespace
}  // namespace velmor::covering
