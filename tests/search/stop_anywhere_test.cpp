// The labels of a stopped variant search against the search run to its end.
//
// Every seeded table is searched by every driver without a stop, then again with a stop at each
// of the first reports and at random later ones (the reporter is asked at every node and poll, so
// the stops land inside every part of a driver). Whatever the stop, the result must not claim
// more than it has:
// - labelled the first cheapest variant: it is the unstopped run's variant;
// - labelled of least cost: its cost is the unstopped run's cost;
// - its lower bound is at or below the least cost;
// - the variant is a real one: its number names its terms, its merged sets cost what is said.
// The figures say how often each kind of stop was made, per driver.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/merge_shared_terms.h"
#include "search/variant_search.h"
#include "tests/support/search_fixtures.h"

namespace velmor::engine {
namespace {

struct Driver {
  const char* name;
  VariantSearchParams ps;
};

// Each driver of a group: the branch and bound alone, the solver at once, the solver after a
// branch and bound that ran out of nodes, the covering problem first (then the tie rule of the
// branch and bound, or the solver), the program's relaxation first (then the solver, or the
// branch and bound where the time left looks too short for the solver: here always, the runs
// having a deadline an hour away), the plain enumeration, and the fallback that merges every
// variant in order (lists outside the closed form).
const Driver kDrivers[] = {
    {"branch and bound", {.milpFrom = INT_MAX}},
    {"solver", {.milpFrom = 0, .branchBudget = 0, .coverView = false}},
    {"solver after 3 nodes", {.milpFrom = 0, .branchBudget = 3, .coverView = false}},
    {"covering first", {.milpFrom = 0, .branchBudget = 0, .tieBudget = 3}},
    {"relaxation, then the solver",
     {.milpFrom = 0,
      .branchBudget = 0,
      .coverView = false,
      .relaxationFirstFrom = 0,
      .solverRootTimes = 0}},
    {"relaxation, then a solver cut short",
     {.milpFrom = 0,
      .branchBudget = 0,
      .coverView = false,
      .relaxationFirstFrom = 0,
      .solverRootTimes = 0,
      .solverMarginTimes = 1e12}},
    {"relaxation, then branch and bound",
     {.milpFrom = 0,
      .branchBudget = 0,
      .coverView = false,
      .relaxationFirstFrom = 0,
      .solverRootTimes = 1e12}},
    {"enumeration", {.prune = false}},
    {"merging fallback", {.closedForm = false}},
};

// A reporter asked at every node and poll; answers kStop from report `stopAt` on (counted from
// 1; 0: never) and counts the reports.
ProgressReporter StopAt(int stopAt, int& reports) {
  return ProgressReporter::EveryCall(
      [stopAt, &reports](std::string_view, std::uint64_t, std::uint64_t) {
        ++reports;
        return stopAt > 0 && reports >= stopAt ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
      });
}

// The variant's number names its terms, and its merged sets cost bestCost.
void ExpectRealVariant(const Workspace& ws) {
  BigCount rest = ws.bestVariant;
  std::vector<Ttabl> terms;
  std::vector<FuncSet> sets;
  for (int i = 0; i < ws.onesCount; ++i) {
    const std::size_t i2 = static_cast<std::size_t>(i);
    const BigCount count = ws.minTable.FullCount(i, ws.minCount[i2]);
    const BigCount digit = rest % count;
    rest /= count;
    // A compact list holds each distinct term once, where it first occurs; the search takes
    // terms at their first occurrence.
    std::size_t entry = 0;
    const auto& column = ws.minTable.Column(i);
    while (entry < column.size() &&
           ws.minTable.FullIndex(i, static_cast<std::int32_t>(entry)) != digit)
      ++entry;
    ASSERT_LT(entry, column.size());
    terms.push_back(column[entry]);
    sets.push_back(ws.ones[i2].funcs);
  }
  ASSERT_EQ(terms, ws.chosen.terms);
  MergeSharedTerms(terms, sets, ws.varCount);
  ASSERT_EQ(sets, ws.chosen.sets);
  std::int64_t cost = 0;
  for (const FuncSet f : sets) cost += FlagCount(f);
  ASSERT_EQ(cost, ws.bestCost);
}

// Random truth tables of 4 to 6 variables through the engine's phases (large groups for the
// solver), and seeded grouped lists (several groups, equal and contained terms).
Workspace Table(std::uint64_t seed) {
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  if (seed % 2 == 0) return support::GroupedLists(rng);
  const int n = std::uniform_int_distribution<int>(4, 6)(rng);
  const int m = std::uniform_int_distribution<int>(1, 3)(rng);
  std::vector<std::string> lines(std::size_t{1} << n);
  for (std::string& line : lines)
    for (int k = 0; k < m; ++k) line += "0131"[std::uniform_int_distribution<int>(0, 3)(rng)];
  return support::ThroughExpansion(n, m, lines);
}

constexpr int kMaxReports = 3000;

struct Counts {
  int longSkipped = 0;           // searches with more than kMaxReports reports, not stopped
  int runs = 0;                  // stopped runs
  int finished = 0;              // the stop came after the last report: nothing to stop
  int firstCheapest = 0;         // labelled the first cheapest (stopped, all proven)
  int costLeast = 0;             // labelled least cost, maybe not the first of it
  int boundBelow = 0;            // labelled best found, with a bound below its cost
  int wasCheapest = 0;           // ... of which the variant had the least cost all the same
  std::uint64_t building = 0;    // stops while the solver's program was built
  std::uint64_t solverRoot = 0;  // solver calls stopped before a node was finished
  std::uint64_t coverGroups = 0, coverProven = 0;  // unstopped: groups seen as a covering
                                                   // problem, and those it proved the cost of
  std::uint64_t coverHeuristic = 0;     // ... and those whose search tried its price covers
  std::uint64_t coverTieByProgram = 0;  // ... and those whose first choice of the least cost the
                                        // solver's tests searched
  std::uint64_t coverBound = 0;         // stopped: groups whose bound the covering problem raised
  std::uint64_t coverCheaper = 0;       // stopped: groups that kept the covering problem's choice
  std::uint64_t solverSkipped = 0;      // unstopped: groups the solver left to the branch and bound
  std::uint64_t relaxationBound = 0;    // stopped: groups whose bound the relaxation raised
  std::uint64_t solverCheaper = 0;      // stopped: groups that kept the solver's cheaper choice
  std::uint64_t roundedCheaper = 0;     // stopped: groups whose rounded relaxation beat the first
};

// The relaxation-first drivers look at the time left: their runs get a deadline.
ProgressReporter WithDeadline(ProgressReporter progress, const VariantSearchParams& ps) {
  if (ps.relaxationFirstFrom == 0)
    progress.SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
  return progress;
}

TEST(StopAnywhere, LabelsHoldAgainstTheUnstoppedSearch) {
  std::uint64_t from = 1, to = 1001;
  if (const char* text = std::getenv("VELMOR_STOP_SEEDS")) {
    const std::string s = text;
    const auto colon = s.find(':');
    from = std::stoull(s.substr(0, colon));
    to = colon == std::string::npos ? from + 1 : std::stoull(s.substr(colon + 1));
  }
  std::map<std::string, Counts> counts;
  int tables = 0, searched = 0;
  for (std::uint64_t seed = from; seed < to; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const Workspace input = Table(seed);
    ++tables;
    // The enumeration and the fallback cost every variant: only where there are few.
    BigCount variants = 1;
    for (int i = 0; i < input.onesCount; ++i)
      variants *= input.minTable.FullCount(i, input.minCount[static_cast<std::size_t>(i)]);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed * 7919));
    for (const Driver& driver : kDrivers) {
      SCOPED_TRACE(driver.name);
      Counts& c = counts[driver.name];
      if ((!driver.ps.prune || !driver.ps.closedForm) && variants > 20000) continue;
      Workspace full = input;
      int reports = 0;
      {
        ProgressReporter progress = WithDeadline(StopAt(0, reports), driver.ps);
        VariantSearchStats st;
        SearchVariants(full, progress, driver.ps, &st);
        c.solverSkipped += st.solverSkipped;
        c.coverGroups += st.coverGroups;
        c.coverProven += st.coverProven;
        c.coverTieByProgram += st.coverTieByProgram;
        c.coverHeuristic += st.coverHeuristic;
      }
      // Unstopped, every result is proven the first cheapest.
      ASSERT_FALSE(full.searchStopped);
      ASSERT_EQ(full.costBound, full.bestCost);
      ASSERT_TRUE(full.firstOfCost);
      if (full.variantCount == 0) continue;
      // Long searches (many reports) would take the test's time for little more.
      if (reports > kMaxReports) {
        ++c.longSkipped;
        continue;
      }
      ++searched;
      std::vector<int> stops;
      for (int k = 1; k <= std::min(reports + 1, 10); ++k) stops.push_back(k);
      for (int r = 0; r < 4 && reports > 10; ++r)
        stops.push_back(std::uniform_int_distribution<int>(11, reports + 1)(rng));
      for (const int stopAt : stops) {
        SCOPED_TRACE(testing::Message() << "stop at report " << stopAt << " of " << reports);
        Workspace ws = input;
        int seen = 0;
        ProgressReporter progress = WithDeadline(StopAt(stopAt, seen), driver.ps);
        VariantSearchStats stats;
        SearchVariants(ws, progress, driver.ps, &stats);
        c.relaxationBound += stats.relaxationBound;
        c.solverCheaper += stats.solverCheaper;
        c.roundedCheaper += stats.roundedCheaper;
        c.coverBound += stats.coverBound;
        c.coverCheaper += stats.coverCheaper;
        ++c.runs;
        c.building += stats.stopsBuilding;
        c.solverRoot += stats.stopsSolverRoot;
        ASSERT_NO_FATAL_FAILURE(ExpectRealVariant(ws));
        ASSERT_LE(ws.costBound, full.bestCost);
        if (!ws.searchStopped) {
          ++c.finished;
          ASSERT_TRUE(ws.firstOfCost);
          ASSERT_EQ(ws.costBound, ws.bestCost);
          ASSERT_EQ(ws.bestVariant, full.bestVariant);
          ASSERT_EQ(ws.bestCost, full.bestCost);
          continue;
        }
        if (ws.costBound == ws.bestCost) {
          ASSERT_EQ(ws.bestCost, full.bestCost);
          if (ws.firstOfCost) {
            ++c.firstCheapest;
            ASSERT_EQ(ws.bestVariant, full.bestVariant);
          } else {
            ++c.costLeast;
          }
        } else {
          ASSERT_LT(ws.costBound, ws.bestCost);
          ++c.boundBelow;
          if (ws.bestCost == full.bestCost) ++c.wasCheapest;
        }
      }
    }
  }
  RecordProperty("tables", tables);
  RecordProperty("searched", searched);
  for (const auto& [name, c] : counts) {
    std::cout << name << ": " << c.runs << " stopped runs: " << c.firstCheapest
              << " labelled first cheapest, " << c.costLeast << " least cost, " << c.boundBelow
              << " best found with a lower bound (" << c.wasCheapest
              << " of them cheapest all the same), " << c.finished << " ended before the stop; "
              << c.longSkipped << " long searches left out; stops while the solver's program was "
              << "built " << c.building << ", solver calls stopped before a node " << c.solverRoot
              << "; " << c.coverGroups << " groups as a covering problem, " << c.coverProven
              << " of them proven by it (" << c.coverTieByProgram
              << " then searched by the solver's tests, " << c.coverHeuristic
              << " tried its price covers); bounds raised by it in stopped runs: " << c.coverBound
              << ", its cheaper choice kept: " << c.coverCheaper
              << "; groups the solver left to the branch and bound: " << c.solverSkipped
              << ", bounds raised by the relaxation in stopped runs: " << c.relaxationBound
              << ", the solver's cheaper choice kept: " << c.solverCheaper
              << ", rounded relaxations cheaper than the first choice: " << c.roundedCheaper
              << "\n";
    // Every kind of label must have been reached, or the test proves little.
    if (to - from >= 1000) {
      EXPECT_GT(c.runs, 1000) << name;
      EXPECT_GT(c.boundBelow, 0) << name;
      // The fallback never proves anything once stopped: its bound is then 0.
      if (name != "merging fallback") {
        EXPECT_GT(c.firstCheapest + c.costLeast, 0) << name;
      }
      // The solver's drivers are stopped inside the solver's own work too.
      if (name == std::string("relaxation, then branch and bound")) {
        EXPECT_GT(c.solverSkipped, 0u);
        EXPECT_GT(c.relaxationBound, 0u);
        EXPECT_GT(c.roundedCheaper, 0u);
      }
      if (name == std::string("solver") || name == std::string("solver after 3 nodes")) {
        EXPECT_GT(c.building, 0u) << name;
        EXPECT_GT(c.solverRoot, 0u) << name;
      }
      if (name == std::string("covering first")) {
        EXPECT_GT(c.coverProven, 0u);
        EXPECT_GT(c.coverGroups, c.coverProven);
        EXPECT_GT(c.coverTieByProgram, 0u);
        // Stopped below it, the solver's bound is raised to the covering problem's.
        EXPECT_GT(c.coverBound, 0u);
        // Stopped with a dearer choice, the group keeps the covering problem's.
        EXPECT_GT(c.coverCheaper, 0u);
        EXPECT_GT(c.coverHeuristic, 0u);
      }
    }
  }
}

}  // namespace
}  // namespace velmor::engine
