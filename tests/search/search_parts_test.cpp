// The parts of the variant search on their own: containment of terms, the groups, and the
// cost bound with the closed-form cost it stands for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "engine/merge_shared_terms.h"
#include "engine/term_containment.h"
#include "search/detail/choice_polish.h"
#include "search/detail/cost_bound.h"
#include "search/detail/search_control.h"
#include "search/detail/search_problem.h"
#include "tests/support/search_fixtures.h"

namespace velmor::engine::detail {
namespace {

using support::F;
using support::MakeWorkspace;
using support::T;

// Random distinct terms over up to 16 positions, in two kinds of sets: few terms with many
// literals and many with few, the term without literals now and then; and up to 600 terms whose
// literal counts lie within a band of three, as the minimal terms of a wide table do. Both reach
// both ways of finding the shorter terms: looking up sub-masks and comparing one by one.
TEST(StrictSubterms, SameAsComparingEveryPair) {
  std::mt19937 rng(3);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const bool banded = round % 2 == 1;
    const int n = banded ? uniform(6, 16) : uniform(1, 16);
    const int top = uniform(std::max(0, n - 4), n);
    std::vector<Term> terms;
    const int count = banded ? uniform(50, 600) : uniform(1, 60);
    for (int k = 0; k < count; ++k) {
      Term t;
      if (banded) {
        // A random term of `top` literals, then up to three of them dropped.
        std::vector<int> places(static_cast<std::size_t>(n));
        std::iota(places.begin(), places.end(), 0);
        std::ranges::shuffle(places, rng);
        const int lits = top - uniform(0, std::min(top, 3));
        for (int e = 0; e < lits; ++e) t.Set(places[static_cast<std::size_t>(e)], uniform(0, 1));
        // Kept near each other, so that shorter terms lie inside longer ones: few values.
        t.value &= uniform(0, 3) == 0 ? t.care : 0u;
      } else {
        const int lits = uniform(0, 9) == 0 ? n : uniform(0, std::min(n, 4));
        for (int e = 0; e < lits; ++e) t.Set(uniform(0, n - 1), uniform(0, 1));
      }
      if (std::ranges::find(terms, t) == terms.end()) terms.push_back(t);
    }
    const auto sub = StrictSubterms(terms);
    for (std::size_t a = 0; a < terms.size(); ++a) {
      std::vector<std::int32_t> want;
      for (std::size_t b = 0; b < terms.size(); ++b)
        if (b != a && IsContainedIn(terms[b], terms[a]))
          want.push_back(static_cast<std::int32_t>(b));
      EXPECT_EQ(sub[a], want) << "term " << a;
    }
  }
}

TEST(SplitGroups, LinksColumnsThatShareAFunctionAndContainedTerms) {
  // 0 and 1 share f1 and 1x ⊂ 11; 2 holds f2 only, with a term inside 0's (no shared function);
  // 3 shares f1 with 0 but its terms lie apart from everybody's; 4 equals 2's term under f2.
  const Workspace ws = MakeWorkspace(3, 2,
                                     {{"1", {"11x", "1x0"}},
                                      {"1", {"1xx"}},
                                      {"2", {"1xx"}},
                                      {"1", {"0x1"}},
                                      {"2", {"1xx", "x00"}}});
  const SearchProblem p = MakeSearchProblem(
      ws.minTable, ws.minCount, std::vector<FuncSet>{F("1"), F("1"), F("2"), F("1"), F("2")}, true);
  EXPECT_THAT(SplitGroups(p, true),
              testing::ElementsAre(testing::ElementsAre(0, 1), testing::ElementsAre(2, 4),
                                   testing::ElementsAre(3)));
  EXPECT_THAT(SplitGroups(p, false), testing::ElementsAre(testing::ElementsAre(0, 1, 2, 3, 4)));
}

TEST(MakeSearchProblem, KeepsFirstOccurrencesAndNumbersTermsAsMet) {
  const Workspace ws = MakeWorkspace(3, 1, {{"1", {"1x0", "11x", "1x0"}}, {"1", {"11x"}}});
  const std::vector<FuncSet> funcs = {F("1"), F("1")};
  const SearchProblem distinct = MakeSearchProblem(ws.minTable, ws.minCount, funcs, true);
  EXPECT_THAT(distinct.cols[0].picks, testing::ElementsAre(0, 1));
  EXPECT_THAT(distinct.cols[0].terms, testing::ElementsAre(0, 1));
  EXPECT_THAT(distinct.cols[1].terms, testing::ElementsAre(1));
  EXPECT_EQ(distinct.terms, (std::vector<Term>{T("1x0"), T("11x")}));
  const SearchProblem all = MakeSearchProblem(ws.minTable, ws.minCount, funcs, false);
  EXPECT_THAT(all.cols[0].picks, testing::ElementsAre(0, 1, 2));
  EXPECT_THAT(all.cols[0].terms, testing::ElementsAre(0, 1, 0));
}

// The function set of each one-term of a workspace.
std::vector<FuncSet> FuncsOf(const Workspace& ws) {
  std::vector<FuncSet> funcs;
  for (int i = 0; i < ws.onesCount; ++i)
    funcs.push_back(ws.ones[static_cast<std::size_t>(i)].funcs);
  return funcs;
}

// Every choice of every group of seeded grouped lists: the bound with every column assigned is
// the closed-form cost and the cost MergeSharedTerms leaves; with only some columns assigned it
// is at most the cheapest completion.
TEST(CostBound, ExactOnCompleteChoicesAndBelowEveryCompletion) {
  int complete = 0, partial = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const Workspace ws = support::GroupedLists(rng);
    const std::vector<FuncSet> funcs = FuncsOf(ws);
    const SearchProblem p = MakeSearchProblem(ws.minTable, ws.minCount, funcs, true);
    ASSERT_TRUE(ClosedFormHolds(ws.minTable, p, ws.varCount));
    CostBound bound(p);
    const std::vector<std::int32_t> all = [&] {
      std::vector<std::int32_t> cols(p.cols.size());
      for (std::size_t i = 0; i < cols.size(); ++i) cols[i] = static_cast<std::int32_t>(i);
      return cols;
    }();
    bound.BeginGroup(all);
    // Every complete choice, in mixed radix; costs kept for the partial checks below.
    std::vector<std::int32_t> choice(p.cols.size(), 0);
    std::vector<std::pair<std::vector<std::int32_t>, std::int64_t>> costs;
    for (bool more = true; more && costs.size() < 5000;) {
      for (const std::int32_t c : all) bound.Assign(c, choice[static_cast<std::size_t>(c)]);
      const std::int64_t got = bound.Bound(INT64_MAX);
      for (auto it = all.rbegin(); it != all.rend(); ++it) bound.Unassign(*it);
      std::vector<Ttabl> terms;
      std::vector<FuncSet> sets = funcs;
      for (std::size_t i = 0; i < p.cols.size(); ++i)
        terms.push_back(ws.minTable.Column(static_cast<int>(
            i))[static_cast<std::size_t>(p.cols[i].picks[static_cast<std::size_t>(choice[i])])]);
      MergeSharedTerms(terms, sets, ws.varCount);
      std::int64_t merged = 0;
      for (const FuncSet s : sets) merged += FlagCount(s);
      ASSERT_EQ(got, merged);
      ASSERT_EQ(ChoiceCost(p, choice), merged);
      costs.emplace_back(choice, merged);
      ++complete;
      std::size_t i = 0;
      while (i < choice.size() && ++choice[i] == static_cast<std::int32_t>(p.cols[i].picks.size()))
        choice[i++] = 0;
      more = i < choice.size();
    }
    // Columns 0..k-1 assigned as in some complete choice: the bound stays at or below the
    // cheapest completion of that prefix.
    for (std::size_t k = 0; k < p.cols.size(); ++k) {
      const auto& [prefix, cost] = costs[static_cast<std::size_t>(seed) % costs.size()];
      for (std::size_t c = 0; c < k; ++c) bound.Assign(static_cast<std::int32_t>(c), prefix[c]);
      const std::int64_t lower = bound.Bound(INT64_MAX);
      for (std::size_t c = k; c-- > 0;) bound.Unassign(static_cast<std::int32_t>(c));
      std::int64_t cheapest = INT64_MAX;
      for (const auto& [other, otherCost] : costs)
        if (std::equal(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(k),
                       prefix.begin()))
          cheapest = std::min(cheapest, otherCost);
      EXPECT_LE(lower, cheapest) << "columns assigned: " << k;
      ++partial;
    }
  }
  RecordProperty("completeChoices", complete);
  RecordProperty("partialChoices", partial);
}

// From random choices of seeded grouped lists, polished group by group: the costs returned sum to
// the closed-form cost of the choice left, which is no dearer than the start, and no single
// column's other candidate makes it cheaper.
TEST(PolishChoice, EndsWhereNoSingleColumnIsCheaper) {
  int polished = 0, lowered = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const Workspace ws = support::GroupedLists(rng);
    const SearchProblem p = MakeSearchProblem(ws.minTable, ws.minCount, FuncsOf(ws), true);
    for (int start = 0; start < 5; ++start) {
      std::vector<std::int32_t> choice(p.cols.size());
      for (std::size_t i = 0; i < choice.size(); ++i)
        choice[i] = std::uniform_int_distribution<std::int32_t>(
            0, static_cast<std::int32_t>(p.cols[i].picks.size()) - 1)(rng);
      const std::int64_t before = ChoiceCost(p, choice);
      std::int64_t sum = 0;
      for (const Ids& group : SplitGroups(p, true)) sum += PolishChoice(p, group, choice, {});
      const std::int64_t after = ChoiceCost(p, choice);
      ASSERT_EQ(sum, after);
      ASSERT_LE(after, before);
      for (std::size_t i = 0; i < choice.size(); ++i)
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(p.cols[i].picks.size()); ++k) {
          std::vector<std::int32_t> moved = choice;
          moved[i] = k;
          EXPECT_GE(ChoiceCost(p, moved), after) << "column " << i << " candidate " << k;
        }
      ++polished;
      lowered += after < before ? 1 : 0;
    }
  }
  RecordProperty("polished", polished);
  RecordProperty("lowered", lowered);
  EXPECT_GT(lowered, polished / 10);
}

}  // namespace
}  // namespace velmor::engine::detail
