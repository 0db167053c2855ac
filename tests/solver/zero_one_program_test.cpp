// The adapter's word on a search: proven only when the library ended by itself, and nothing
// decided (no proof, no bound) when a stop came before the root was done.
#include "solver/zero_one_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace velmor::solver {
namespace {

// A random set cover: `sets` sets over `items` items, each item in at least two sets; minimize
// the number of sets taken. Small enough to solve in milliseconds, with a fractional root.
struct Cover {
  int vars = 0;
  std::vector<double> objective;
  ProgramRows rows;
};

Cover RandomCover(int items, int sets, unsigned seed) {
  std::mt19937 rng(seed);
  Cover c;
  c.vars = sets;
  c.objective.assign(static_cast<std::size_t>(sets), 1.0);
  std::vector<int> index;
  std::vector<double> value;
  for (int i = 0; i < items; ++i) {
    for (int s = 0; s < sets; ++s)
      if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) index.push_back(s);
    while (index.size() < 2) {
      const int s = std::uniform_int_distribution<int>(0, sets - 1)(rng);
      if (std::find(index.begin(), index.end(), s) == index.end()) index.push_back(s);
    }
    value.assign(index.size(), 1.0);
    c.rows.Add(index, value, 1, kInfinity);
  }
  return c;
}

TEST(ZeroOneProgram, SearchStoppedAtAnyEventDecidesNothingBeforeItsRoot) {
  // Stop at the k-th event the library raises, for every k up to the unstopped search's count.
  int stoppedBeforeNode = 0, stoppedAfterNode = 0, unstopped = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const Cover c = RandomCover(40, 30, seed);
    int events = 0;
    double optimum = 0;
    {
      ZeroOneProgram program(c.vars, c.objective, c.rows);
      SearchOptions options;
      options.onEvent = [&](const SearchEvent&) { return ++events < 0; };
      const SearchResult full = program.Search(options);
      ASSERT_TRUE(full.provenOptimal);
      ASSERT_TRUE(full.finished);
      ASSERT_FALSE(full.timedOut);
      optimum = full.objective;
    }
    ASSERT_GT(events, 0);
    for (int stopAt = 1; stopAt <= events; ++stopAt) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", stop at event " << stopAt);
      ZeroOneProgram program(c.vars, c.objective, c.rows);
      SearchOptions options;
      int seen = 0;
      bool nodeSeen = false, stopped = false;
      options.onEvent = [&](const SearchEvent& e) {
        nodeSeen = nodeSeen || e.node;
        stopped = ++seen >= stopAt;
        return stopped;
      };
      const SearchResult r = program.Search(options);
      if (!stopped) {  // the search took another path and ended first
        ++unstopped;
        EXPECT_TRUE(r.provenOptimal);
        continue;
      }
      EXPECT_FALSE(r.provenOptimal);
      EXPECT_FALSE(r.finished);
      // A bound, where there is one, is at or below the optimum.
      if (std::abs(r.bestPossible) < 1e15) {
        EXPECT_LE(r.bestPossible, optimum + 1e-6);
      }
      if (!r.solution.empty()) {
        EXPECT_GE(r.objective, optimum - 1e-6);
      }
      if (nodeSeen) {
        ++stoppedAfterNode;
      } else {
        ++stoppedBeforeNode;
        EXPECT_FALSE(std::abs(r.bestPossible) < 1e15) << "a bound from a root cut short";
      }
    }
  }
  std::cout << "stopped before a node " << stoppedBeforeNode << ", after " << stoppedAfterNode
            << ", not stopped " << unstopped << "\n";
  EXPECT_GT(stoppedBeforeNode, 0);
  EXPECT_GT(stoppedAfterNode, 0);
}

TEST(ZeroOneProgram, RelaxationAnswersToAStopBetweenIterations) {
  // Large enough for its relaxation to take several hundred simplex iterations.
  const Cover c = RandomCover(400, 300, 7);
  double objective = 0;
  int asks = 0;
  {
    ZeroOneProgram program(c.vars, c.objective, c.rows);
    const Relaxation full = program.ResolveRelaxation(std::nullopt, [&] { return ++asks < 0; });
    ASSERT_TRUE(full.optimal);
    objective = full.objective;
  }
  ASSERT_GT(asks, 1);
  std::cout << "asked " << asks << " times\n";
  {
    ZeroOneProgram program(c.vars, c.objective, c.rows);
    const Relaxation plain = program.ResolveRelaxation();
    ASSERT_TRUE(plain.optimal);
    EXPECT_NEAR(plain.objective, objective, 1e-6);
  }
  for (const int stopAt : {1, (asks + 1) / 2, asks}) {
    SCOPED_TRACE(testing::Message() << "stop at ask " << stopAt << " of " << asks);
    ZeroOneProgram program(c.vars, c.objective, c.rows);
    int seen = 0;
    const Relaxation stopped =
        program.ResolveRelaxation(std::nullopt, [&] { return ++seen >= stopAt; });
    EXPECT_EQ(seen, stopAt);  // asked no more once stopped
    EXPECT_FALSE(stopped.optimal);
    EXPECT_FALSE(stopped.infeasible);
    // The program is as good as before: solved again without a stop, the same optimum.
    const Relaxation again = program.ResolveRelaxation();
    ASSERT_TRUE(again.optimal);
    EXPECT_NEAR(again.objective, objective, 1e-6);
  }
  // The branch and bound asks from its root's linear program too, before any node.
  ZeroOneProgram program(c.vars, c.objective, c.rows);
  SearchOptions options;
  int events = 0;
  bool nodeSeen = false;
  options.onEvent = [&](const SearchEvent& e) {
    nodeSeen = nodeSeen || e.node;
    return ++events >= 1;
  };
  const SearchResult r = program.Search(options);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(nodeSeen);
  EXPECT_FALSE(r.finished);
  EXPECT_FALSE(r.provenOptimal);
  EXPECT_FALSE(std::abs(r.bestPossible) < 1e15) << "a bound from a root cut short";
}

}  // namespace
}  // namespace velmor::solver
