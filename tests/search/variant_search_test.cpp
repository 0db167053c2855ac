#include "search/variant_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/merge_shared_terms.h"
#include "engine/truth_table.h"
#include "pipeline/minimize.h"
#include "tests/reference/literal_search.h"
#include "tests/support/search_fixtures.h"
#include "workspace/app_error.h"

namespace velmor::engine {
namespace {

using support::F;
using support::GroupedLists;
using support::MakeWorkspace;
using support::OneTerm;
using support::Rec;
using support::T;
using support::ThroughExpansion;

// The drivers of large groups: the solver at once, and after a branch and bound that runs out of
// nodes almost at once (neither looks at the covering problem first); the covering problem
// first, then the solver; the program's relaxation first (below).
const VariantSearchParams kSolverAtOnce{.milpFrom = 0, .branchBudget = 0, .coverView = false};
const VariantSearchParams kSolverAfterFewNodes{
    .milpFrom = 0, .branchBudget = 3, .coverView = false};
// Where the covering problem proves the least cost, the first choice of it is searched for by
// the branch and bound for a node, then by the solver's tests.
const VariantSearchParams kCoverFirst{
    .milpFrom = 0, .branchBudget = 0, .coverView = true, .tieBudget = 1, .coverHeuristicFrom = 0};
// The program's relaxation first, then the solver; or then the branch and bound, as where the
// time left looks too short for the solver (with a deadline, always here).
const VariantSearchParams kRelaxationFirst{.milpFrom = 0,
                                           .branchBudget = 0,
                                           .coverView = false,
                                           .relaxationFirstFrom = 0,
                                           .solverRootTimes = 0};
// ... and the solver's time cap at once (it stops almost at once, the branch and bound goes on).
const VariantSearchParams kSolverCutShort{.milpFrom = 0,
                                          .branchBudget = 0,
                                          .coverView = false,
                                          .relaxationFirstFrom = 0,
                                          .solverRootTimes = 0,
                                          .solverMarginTimes = 1e12};
const VariantSearchParams kSolverSkipped{.milpFrom = 0,
                                         .branchBudget = 0,
                                         .coverView = false,
                                         .relaxationFirstFrom = 0,
                                         .solverRootTimes = 1e12};

// Every combination of the switches, each with the 0-1 solver for every group and for none.
std::vector<VariantSearchParams> EveryParams() {
  std::vector<VariantSearchParams> all;
  for (unsigned bits = 0; bits < 128; ++bits)
    all.push_back({.distinctOnly = (bits & 1u) == 0,
                   .prune = (bits & 2u) == 0,
                   .split = (bits & 4u) == 0,
                   .lookAhead = (bits & 8u) == 0,
                   .remember = (bits & 16u) == 0,
                   .closedForm = (bits & 32u) == 0,
                   .milpFrom = (bits & 64u) == 0 ? 0 : INT_MAX,
                   .branchBudget = 0});
  return all;
}

std::string Describe(const VariantSearchParams& ps) {
  return "distinctOnly=" + std::to_string(ps.distinctOnly) + " prune=" + std::to_string(ps.prune) +
         " split=" + std::to_string(ps.split) + " lookAhead=" + std::to_string(ps.lookAhead) +
         " remember=" + std::to_string(ps.remember) +
         " closedForm=" + std::to_string(ps.closedForm) +
         " milpFrom=" + std::to_string(ps.milpFrom) +
         " branchBudget=" + std::to_string(ps.branchBudget) +
         " coverView=" + std::to_string(ps.coverView) +
         " relaxationFirstFrom=" + std::to_string(ps.relaxationFirstFrom) +
         " solverRootTimes=" + std::to_string(ps.solverRootTimes);
}

// Runs the search under every params combination and checks it against the literal search.
void ExpectSameAsLiteral(const Workspace& input) {
  const auto want = reference::LiteralSearch(input, 1u << 20);
  ASSERT_TRUE(want.has_value());
  for (const auto& ps : EveryParams()) {
    SCOPED_TRACE(Describe(ps));
    Workspace ws = input;
    ProgressReporter progress;
    SearchVariants(ws, progress, ps);
    EXPECT_EQ(ws.variantCount, want->variantCount);
    EXPECT_EQ(ws.bestVariant, want->bestVariant);
    EXPECT_EQ(ws.bestCost, want->bestCost);
    EXPECT_EQ(ws.chosen.terms, want->chosen.terms);
    EXPECT_EQ(ws.chosen.sets, want->chosen.sets);
  }
}

// ---------------------------------------------------------------------------------------------
// MergeSharedTerms

struct MergeCase {
  const char* name;
  std::vector<std::string_view> terms;
  std::vector<std::string_view> sets;
  std::vector<std::string_view> want;
};

const MergeCase kMergeCases[] = {
    {"equal terms", {"1x0", "1x0"}, {"12", "2"}, {"1", "2"}},
    {"shorter inside longer", {"1xx", "11x"}, {"12", "1"}, {"12", ""}},
    {"shorter later in the row", {"11x", "1xx"}, {"1", "12"}, {"", "12"}},
    {"neither contains the other", {"10x", "1x1"}, {"12", "12"}, {"12", "12"}},
    {"three equal terms", {"1x0", "1x0", "1x0"}, {"1", "1", ""}, {"", "1", ""}},
    {"shared function stays with the last equal",
     {"x1x", "x1x", "x1x"},
     {"12", "2", "1"},
     {"", "2", "1"}},
    {"chain", {"1xx", "11x", "111"}, {"1", "12", "12"}, {"1", "2", ""}},
};

TEST(MergeSharedTerms, WorkedCases) {
  for (const auto& c : kMergeCases) {
    SCOPED_TRACE(c.name);
    std::vector<Ttabl> terms;
    std::vector<FuncSet> sets, literal;
    for (const auto t : c.terms) terms.push_back(Rec(t));
    for (const auto s : c.sets) sets.push_back(F(s));
    literal = sets;
    MergeSharedTerms(terms, sets, 3);
    reference::LiteralMerge(terms, literal, 3, 2);
    std::vector<std::string> got, gotLiteral;
    for (const FuncSet s : sets) got.push_back(FunctionList(s));
    for (const FuncSet s : literal) gotLiteral.push_back(FunctionList(s));
    EXPECT_THAT(got, testing::ElementsAreArray(c.want));
    EXPECT_EQ(gotLiteral, got);
  }
}

TEST(MergeSharedTerms, RankDecidesThePassNotTheLiterals) {
  // Rank 0 is never taken as i; the entry still loses functions as k.
  std::vector<Ttabl> terms = {{T("11x"), 0, 1}, Rec("1xx")};
  std::vector<FuncSet> sets = {F("1"), F("1")};
  MergeSharedTerms(terms, sets, 3);
  EXPECT_EQ(sets, (std::vector<FuncSet>{0, F("1")}));
  terms = {{T("1xx"), 0, 1}, Rec("11x")};
  sets = {F("1"), F("1")};
  MergeSharedTerms(terms, sets, 3);
  EXPECT_EQ(sets, (std::vector<FuncSet>{F("1"), F("1")}));
}

// Random rows of terms with many equal and contained terms, ranks now and then unlike the
// literal count, some entries inactive: the indexed merge against the literal one.
TEST(MergeSharedTerms, SameAsLiteralOnRandomRows) {
  std::mt19937 rng(5);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    const int n = uniform(1, 4), m = uniform(1, 4);
    const auto count = static_cast<std::size_t>(uniform(0, 12));
    std::vector<Ttabl> terms(count);
    std::vector<FuncSet> sets(count);
    for (std::size_t i = 0; i < count; ++i) {
      Term t;
      for (int p = 0; p < n; ++p)
        if (uniform(0, 2) > 0) t.Set(p, uniform(0, 3) == 0 ? 0 : 1);
      const int rank = uniform(0, 9) == 0 ? uniform(0, n + 1) : LiteralCount(t);
      terms[i] = {t, rank, static_cast<std::uint8_t>(uniform(0, 9) == 0 ? 0 : 1)};
      sets[i] = static_cast<FuncSet>(uniform(0, (1 << m) - 1));
    }
    std::vector<FuncSet> literal = sets;
    MergeSharedTerms(terms, sets, n);
    reference::LiteralMerge(terms, literal, n, m);
    EXPECT_EQ(sets, literal);
  }
}

// ---------------------------------------------------------------------------------------------
// The search on worked examples

struct SearchCase {
  const char* name;
  int n, m;
  std::vector<OneTerm> ones;
  long long variantCount, bestVariant, bestCost;
  std::vector<std::string_view> chosenSets;
};

const SearchCase kSearchCases[] = {
    {"the whole search, n = 3, m = 2",
     3,
     2,
     {{"12", {"11x", "1x1"}}, {"1", {"11x"}}},
     2,
     0,
     2,
     {"2", "1"}},
    {"no one-terms", 3, 2, {}, 1, 0, 0, {}},
    {"a one-term without minimal terms", 3, 2, {{"12", {"11x"}}, {"1", {}}}, 0, 0, 4, {}},
    {"one minimal term each", 3, 1, {{"1", {"1x0"}}, {"1", {"1x0"}}}, 1, 0, 1, {"", "1"}},
    // (t0, t1) = (2, 1) is the only equal pair: variant 2 + 3 * 1.
    {"repeats: first occurrence",
     3,
     1,
     {{"1", {"10x", "10x", "x11"}}, {"1", {"01x", "x11", "x11"}}},
     9,
     5,
     1,
     {"", "1"}},
    // (x11, x11) is variant 7, (0x1, 0x1) variant 5: equal cost, the smaller number wins.
    {"ties: the smaller number",
     3,
     1,
     {{"1", {"10x", "x11", "0x1"}}, {"1", {"11x", "0x1", "x11"}}},
     9,
     5,
     1,
     {"", "1"}},
    // A shorter term of another one-term takes the function from the longer ones.
    {"shorter term wins",
     3,
     1,
     {{"1", {"11x", "1x1"}}, {"1", {"1xx"}}, {"1", {"1x1", "111"}}},
     4,
     0,
     1,
     {"", "1", ""}},
    // Functions are shared only where both one-terms hold them.
    {"functions apart", 3, 2, {{"1", {"11x", "1x1"}}, {"2", {"1x1"}}}, 2, 0, 2, {"1", "2"}},
};

TEST(SearchVariants, WorkedCases) {
  for (const auto& c : kSearchCases) {
    SCOPED_TRACE(c.name);
    const Workspace input = MakeWorkspace(c.n, c.m, c.ones);
    for (const auto& ps : EveryParams()) {
      SCOPED_TRACE(Describe(ps));
      Workspace ws = input;
      ProgressReporter progress;
      SearchVariants(ws, progress, ps);
      EXPECT_EQ(ws.variantCount, c.variantCount);
      EXPECT_EQ(ws.bestVariant, c.bestVariant);
      EXPECT_EQ(ws.bestCost, c.bestCost);
      std::vector<std::string> sets;
      for (const FuncSet s : ws.chosen.sets) sets.push_back(FunctionList(s));
      EXPECT_THAT(sets, testing::ElementsAreArray(c.chosenSets));
      ASSERT_EQ(ws.chosen.terms.size(), c.chosenSets.size());
    }
    ExpectSameAsLiteral(input);
  }
}

TEST(SearchVariants, EnumerationOrder) {
  // Minimal-term counts 2 and 3; exactly one pair (t0, t1) chooses equal terms and so costs 1,
  // all other variants cost 2. The result names that pair's variant, t0 + 2 * t1.
  const std::string_view pool0[] = {"00x", "01x"};
  const std::string_view pool1[] = {"10x", "11x", "1x0"};
  for (int t1 = 0; t1 < 3; ++t1)
    for (int t0 = 0; t0 < 2; ++t0) {
      SCOPED_TRACE(testing::Message() << "t0=" << t0 << " t1=" << t1);
      std::vector<std::string_view> col0(pool0, pool0 + 2), col1(pool1, pool1 + 3);
      col0[static_cast<std::size_t>(t0)] = "x01";
      col1[static_cast<std::size_t>(t1)] = "x01";
      Workspace ws = MakeWorkspace(3, 1, {{"1", col0}, {"1", col1}});
      ProgressReporter progress;
      SearchVariants(ws, progress);
      EXPECT_EQ(ws.variantCount, 6);
      EXPECT_EQ(ws.bestVariant, t0 + 2 * t1);
      EXPECT_EQ(ws.bestCost, 1);
    }
}

TEST(SearchVariants, ExactCountsFarBeyondSixtyFourBits) {
  // 40 one-terms of f1 list 4 terms of two literals each: their own term three times, and as
  // the third a term they all share. 4^40 variants; the cheapest choose the shared term
  // everywhere (cost 1), the first of them takes index 2 everywhere: 2 * (4^40 - 1) / 3.
  std::vector<std::string> own;
  for (int p = 0; p < 6 && own.size() < 40; ++p)
    for (int q = p + 1; q < 6; ++q)
      for (int v = 0; v < 4; ++v) {
        std::string t(6, 'x');
        t[static_cast<std::size_t>(p)] = char('0' + (v & 1));
        t[static_cast<std::size_t>(q)] = char('0' + (v >> 1));
        if (t != "1xxxx1" && own.size() < 40) own.push_back(t);
      }
  std::vector<OneTerm> ones;
  for (const std::string& t : own) ones.push_back({"1", {t, t, "1xxxx1", t}});
  Workspace ws = MakeWorkspace(6, 1, ones);
  ProgressReporter progress;
  VariantSearchStats st;
  SearchVariants(ws, progress, {}, &st);
  const BigCount all = BigCount(1) << 80;
  EXPECT_EQ(ws.variantCount, all);
  EXPECT_EQ(ws.bestVariant, 2 * (all - 1) / 3);
  EXPECT_EQ(ws.bestCost, 1);
  EXPECT_EQ(ws.variantsExamined, st.visited);
  EXPECT_LT(st.nodes, 100'000u);  // far from building the variants
}

TEST(SearchVariants, ListsOutsideTheClosedFormAreMergedOneByOne) {
  // A rank that differs from the literal count changes the merge's passes; the search must
  // still agree with the literal one.
  Workspace ws =
      MakeWorkspace(3, 2, {{"12", {"11x", "1x1"}}, {"1", {"11x", "1xx"}}, {"2", {"1x1", "x11"}}});
  ws.minTable.Column(1)[1].rank = 3;
  ws.minTable.Column(2)[0].active = 0;
  ExpectSameAsLiteral(ws);
}

// 14 one-terms whose lists come in rotated orders: the first variant is not the cheapest, so
// every driver has work to do.
Workspace RotatedLists() {
  const std::vector<std::string_view> terms = {"1xx", "x1x", "xx1"};
  std::vector<OneTerm> ones;
  for (std::size_t i = 0; i < 14; ++i)
    ones.push_back({"1", {terms[i % 3], terms[(i + 1) % 3], terms[(i + 2) % 3]}});
  return MakeWorkspace(3, 1, ones);
}

// Each driver: the enumeration, the branch and bound, the 0-1 solver.
const VariantSearchParams kDrivers[] = {{.prune = false}, {.milpFrom = INT_MAX}, kSolverAtOnce};

// The stopped search's variant is a real one: its number names its terms, its merged sets cost
// what is said, and the bound is at or below that cost.
void CheckVariant(const Workspace& ws) {
  EXPECT_LE(ws.costBound, ws.bestCost);
  BigCount rest = ws.bestVariant;
  std::vector<Ttabl> terms;
  std::vector<FuncSet> sets;
  for (int i = 0; i < ws.onesCount; ++i) {
    const auto count = static_cast<std::size_t>(ws.minCount[static_cast<std::size_t>(i)]);
    const auto pick = static_cast<std::size_t>(rest % count);
    rest /= count;
    terms.push_back(ws.minTable.Column(i)[pick]);
    sets.push_back(ws.ones[static_cast<std::size_t>(i)].funcs);
  }
  EXPECT_EQ(terms, ws.chosen.terms);
  MergeSharedTerms(terms, sets, ws.varCount);
  EXPECT_EQ(sets, ws.chosen.sets);
  std::int64_t cost = 0;
  for (const FuncSet f : sets) cost += FlagCount(f);
  EXPECT_EQ(cost, ws.bestCost);
}

// Answers `first` to the search's opening report and `later` to every report after it, which
// come from inside a driver; counts the reports.
ProgressReporter AnswerLater(ProgressAnswer first, ProgressAnswer later, int& reports) {
  return ProgressReporter([=, &reports](std::string_view phase, std::uint64_t, std::uint64_t) {
    EXPECT_THAT(std::string(phase), testing::StartsWith("Поиск варианта: лучшая стоимость "));
    return reports++ == 0 ? first : later;
  });
}

TEST(SearchVariants, CancelThrows) {
  for (const ProgressAnswer first : {ProgressAnswer::kCancel, ProgressAnswer::kGoOn}) {
    for (const VariantSearchParams& ps : kDrivers) {
      SCOPED_TRACE(Describe(ps));
      Workspace ws = RotatedLists();
      int reports = 0;
      ProgressReporter progress = AnswerLater(first, ProgressAnswer::kCancel, reports);
      // From inside a driver too: the branch and bound's look-ahead reads the clock at its
      // first poll, which is always due.
      EXPECT_THAT([&] { SearchVariants(ws, progress, ps); },
                  testing::ThrowsMessage<AppError>(testing::StrEq(msg::kCancelled)));
    }
  }
}

// A stop at the opening report, and one from inside each driver: the variant kept is a real one
// (its number names its terms, its merged sets cost what is said), labelled as stopped, with a
// lower bound at or below its cost.
TEST(SearchVariants, StopKeepsAConsistentVariant) {
  const Workspace input = RotatedLists();
  for (const ProgressAnswer first : {ProgressAnswer::kStop, ProgressAnswer::kGoOn}) {
    for (const VariantSearchParams& ps : kDrivers) {
      SCOPED_TRACE(Describe(ps));
      SCOPED_TRACE(first == ProgressAnswer::kStop ? "stop at the opening report" : "stop inside");
      Workspace ws = input;
      int reports = 0;
      ProgressReporter progress = AnswerLater(first, ProgressAnswer::kStop, reports);
      SearchVariants(ws, progress, ps);
      // The enumeration and the solver report from inside; the branch and bound may finish first.
      const bool reportsInside = !ps.prune || ps.branchBudget == 0;
      EXPECT_TRUE(ws.searchStopped || (!reportsInside && first == ProgressAnswer::kGoOn));
      if (!ws.searchStopped) {
        EXPECT_EQ(ws.bestCost, 1);  // the exact answer
        continue;
      }
      if (first == ProgressAnswer::kGoOn) {
        EXPECT_GE(reports, 2);
      }
      CheckVariant(ws);
    }
  }
}

// The time limit that strikes while the search prepares (its distinct terms, their containment,
// the bound) leaves the first variant, labelled stopped by the time limit with the bound 0.
TEST(SearchVariants, DeadlineInThePreparationGivesTheFirstVariant) {
  for (const VariantSearchParams& ps : kDrivers) {
    SCOPED_TRACE(Describe(ps));
    Workspace ws = RotatedLists();
    int reports = 0;
    ProgressReporter progress([&](std::string_view, std::uint64_t, std::uint64_t) {
      ++reports;
      return ProgressAnswer::kGoOn;
    });
    progress.SetDeadline(std::chrono::steady_clock::now());
    SearchVariants(ws, progress, ps);
    EXPECT_TRUE(ws.searchStopped);
    EXPECT_EQ(ws.stopCause, StopCause::kTimeLimit);
    EXPECT_EQ(ws.bestVariant, 0);
    EXPECT_EQ(ws.costBound, 0);
    EXPECT_FALSE(ws.firstOfCost);
    EXPECT_EQ(reports, 0);
    CheckVariant(ws);
  }
}

// Two groups of one-terms with real choices: the memo of one group once answered for the
// other, and the search returned variant 1568 at cost 6.
TEST(SearchVariants, EachGroupSearchesItsOwnStates) {
  const Workspace ws = ThroughExpansion(4, 2,
                                        {"03", "10", "13", "31", "31", "30", "33", "31", "13", "30",
                                         "30", "33", "10", "10", "13", "01"});
  const auto want = reference::LiteralSearch(ws, 1u << 20);
  ASSERT_TRUE(want.has_value());
  EXPECT_EQ(want->bestVariant, 7445);
  EXPECT_EQ(want->bestCost, 5);
  ExpectSameAsLiteral(ws);
}

// The seeds of SameAsLiteralOnManyGroupedLists: VELMOR_SEARCH_SEEDS=FROM:TO runs every seed
// from FROM up to TO (excluded); unset, seeds from 1 on until 20,000 tables were compared.
struct SeedRange {
  std::uint64_t from = 1, to = 0;  // to = 0: until 20,000 compared
};
SeedRange SeedsFromEnvironment() {
  SeedRange range;
  if (const char* text = std::getenv("VELMOR_SEARCH_SEEDS")) {
    const std::string s = text;
    const auto colon = s.find(':');
    range.from = std::stoull(s.substr(0, colon));
    range.to = colon == std::string::npos ? range.from + 1 : std::stoull(s.substr(colon + 1));
  }
  return range;
}

// The default search and the solver for every group against the literal search, on 20,000
// grouped tables (one per seed); every switch combination against the default on every 100th.
// Figures: how many tables had two or more groups with a choice, how many had their cheapest
// variant beyond the first, and how many groups each driver searched.
TEST(SearchVariants, SameAsLiteralOnManyGroupedLists) {
  const SeedRange seeds = SeedsFromEnvironment();
  int compared = 0, skipped = 0, severalGroups = 0, firstNotCheapest = 0;
  std::uint64_t byBranching = 0, bySolver = 0, pastTheBudget = 0;
  std::uint64_t tieByRelaxation = 0, tieBySolver = 0, tieSmaller = 0;
  std::uint64_t coverGroups = 0, coverProven = 0, coverBound = 0, coverTieSearched = 0;
  std::uint64_t coverTieByProgram = 0;
  std::uint64_t coverHeuristic = 0, relaxedFirst = 0, solverSkipped = 0, roundedCheaper = 0;
  VariantSearchStats st;
  for (std::uint64_t seed = seeds.from; seeds.to ? seed < seeds.to : compared < 20000; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    const Workspace input = GroupedLists(rng);
    const auto want = reference::LiteralSearch(input, 3000);
    if (!want) {
      ++skipped;
      continue;
    }
    ++compared;
    if (want->bestVariant != 0) ++firstNotCheapest;
    for (const VariantSearchParams& ps :
         {VariantSearchParams{}, kSolverAtOnce, kSolverAfterFewNodes, kCoverFirst, kRelaxationFirst,
          kSolverCutShort, kSolverSkipped}) {
      SCOPED_TRACE(Describe(ps));
      Workspace ws = input;
      ProgressReporter progress;
      // The relaxation-first drivers look at the time left.
      if (ps.relaxationFirstFrom == 0)
        progress.SetDeadline(std::chrono::steady_clock::now() + std::chrono::hours(1));
      SearchVariants(ws, progress, ps, &st);
      ASSERT_EQ(ws.bestVariant, want->bestVariant);
      ASSERT_EQ(ws.bestCost, want->bestCost);
      ASSERT_EQ(ws.chosen.sets, want->chosen.sets);
      if (ps.milpFrom == kMilpFromColumns) byBranching += st.branchGroups;
      if (ps.branchBudget == 0) {
        bySolver += st.milpGroups;
        if (st.choiceGroups >= 2) ++severalGroups;
      }
      if (ps.branchBudget == 3) pastTheBudget += st.milpGroups;
      tieByRelaxation += st.tieByRelaxation;
      tieBySolver += st.tieBySolver;
      tieSmaller += st.tieSmaller;
      coverGroups += st.coverGroups;
      coverProven += st.coverProven;
      coverBound += st.coverBound;
      coverTieSearched += st.coverTieSearched;
      coverTieByProgram += st.coverTieByProgram;
      coverHeuristic += st.coverHeuristic;
      if (ps.solverRootTimes == 0) relaxedFirst += st.milpGroups;
      solverSkipped += st.solverSkipped;
      roundedCheaper += st.roundedCheaper;
    }
    if (seed % 100 == 0) ExpectSameAsLiteral(input);
  }
  RecordProperty("compared", compared);
  RecordProperty("skipped", skipped);
  RecordProperty("severalGroupsWithChoices", severalGroups);
  RecordProperty("firstVariantNotCheapest", firstNotCheapest);
  RecordProperty("groupsByBranching", static_cast<int>(byBranching));
  RecordProperty("groupsBySolver", static_cast<int>(bySolver));
  RecordProperty("groupsToTheSolverPastTheBudget", static_cast<int>(pastTheBudget));
  RecordProperty("tieTestsByRelaxation", static_cast<int>(tieByRelaxation));
  RecordProperty("tieTestsBySolver", static_cast<int>(tieBySolver));
  RecordProperty("tieTestsFindingSmaller", static_cast<int>(tieSmaller));
  RecordProperty("groupsAsCovering", static_cast<int>(coverGroups));
  RecordProperty("groupsWhoseCoveringProvedTheCost", static_cast<int>(coverProven));
  RecordProperty("groupsWhoseCoveringRaisedTheBound", static_cast<int>(coverBound));
  RecordProperty("groupsProvenThenFirstOfCostSearched", static_cast<int>(coverTieSearched));
  RecordProperty("groupsProvenThenFirstOfCostByTheProgram", static_cast<int>(coverTieByProgram));
  RecordProperty("groupsWhoseCoveringTriedThePriceCovers", static_cast<int>(coverHeuristic));
  RecordProperty("groupsRelaxedFirstThenSolved", static_cast<int>(relaxedFirst));
  RecordProperty("groupsRelaxedFirstThenBranched", static_cast<int>(solverSkipped));
  RecordProperty("groupsWhoseRoundedRelaxationWasCheaper", static_cast<int>(roundedCheaper));
  if (seeds.to != 0) return;
  EXPECT_GT(severalGroups, compared / 10);
  EXPECT_GT(firstNotCheapest, compared / 10);
  EXPECT_GT(pastTheBudget, 0u);
  EXPECT_GT(coverProven, 0u);
  EXPECT_GT(coverGroups, coverProven);
  EXPECT_GT(coverTieSearched, coverTieByProgram);
  EXPECT_GT(coverTieByProgram, 0u);
  EXPECT_GT(coverHeuristic, 0u);
  EXPECT_GT(relaxedFirst, 0u);
  EXPECT_GT(solverSkipped, 0u);
  EXPECT_GT(roundedCheaper, 0u);
}

// ---------------------------------------------------------------------------------------------
// Differential tests against the literal search

// Random minimal-term lists: each one-term covers a random line, lists terms of one literal
// count that agree with the line, drawn with repeats from a few distinct ones; now and then a
// one-term has none.
Workspace RandomLists(std::mt19937& rng) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = uniform(2, 5), m = uniform(1, 3), ones = uniform(0, 7);
  Workspace ws;
  ws.varCount = n;
  ws.funcCount = m;
  ws.onesCount = ones;
  ws.minTable.Reset(ones);
  for (int i = 0; i < ones; ++i) {
    const Term line = LineTerm(static_cast<std::uint32_t>(uniform(0, (1 << n) - 1)), n);
    ws.ones.push_back({line, static_cast<FuncSet>(uniform(1, (1 << m) - 1))});
    if (uniform(0, 30) == 0) {
      ws.minCount.push_back(0);
      continue;
    }
    const int lits = uniform(1, n);
    std::vector<Term> distinct(static_cast<std::size_t>(uniform(1, 3)));
    for (Term& t : distinct) {
      std::vector<int> positions(static_cast<std::size_t>(n));
      for (int p = 0; p < n; ++p) positions[static_cast<std::size_t>(p)] = p;
      std::shuffle(positions.begin(), positions.end(), rng);
      for (int k = 0; k < lits; ++k)
        t.Set(positions[static_cast<std::size_t>(k)],
              line.At(positions[static_cast<std::size_t>(k)]));
    }
    const int count = uniform(1, 5);
    for (int k = 0; k < count; ++k) {
      const Term t = distinct[static_cast<std::size_t>(uniform(0, int(distinct.size()) - 1))];
      ws.minTable.Column(i).push_back({t, lits, 1});
    }
    ws.minCount.push_back(count);
  }
  return ws;
}

TEST(SearchVariants, SameAsLiteralOnRandomLists) {
  std::mt19937 rng(20240611);
  int skipped = 0, compared = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const Workspace input = RandomLists(rng);
    if (!reference::LiteralSearch(input, 4000)) {
      ++skipped;
      continue;
    }
    ++compared;
    ExpectSameAsLiteral(input);
  }
  RecordProperty("compared", compared);
  RecordProperty("skippedOver4000Variants", skipped);
  EXPECT_GT(compared, 300);
}

// Random truth tables through the engine's own phases up to the minimal terms; the engine's
// search is compared with the literal one on the lists the engine left.
TEST(SearchVariants, SameAsLiteralOnRandomTruthTables) {
  std::mt19937 rng(7);
  int skipped = 0, compared = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int n = std::uniform_int_distribution<int>(1, 5)(rng);
    const int m = std::uniform_int_distribution<int>(1, 3)(rng);
    std::vector<std::string> lines(std::size_t{1} << n);
    for (std::string& line : lines)
      for (int k = 0; k < m; ++k) line += "01310"[std::uniform_int_distribution<int>(0, 4)(rng)];
    const Workspace ws = ThroughExpansion(n, m, lines);
    if (!reference::LiteralSearch(ws, 20000)) {
      ++skipped;
      continue;
    }
    ++compared;
    ExpectSameAsLiteral(ws);
  }
  RecordProperty("compared", compared);
  RecordProperty("skippedOver20000Variants", skipped);
  EXPECT_GT(compared, 150);
}

// Larger random truth tables, beyond the literal search: the bounded search against every
// distinct choice of each group costed one by one by the closed form, and, where few enough,
// against every distinct choice merged.
TEST(SearchVariants, SameAsEveryDistinctChoiceOnLargerTables) {
  std::mt19937 rng(99);
  int closedForm = 0, merged = 0, skipped = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int m = std::uniform_int_distribution<int>(1, 3)(rng);
    const int n = m == 1 ? 6 : 5;
    std::vector<std::string> lines(std::size_t{1} << n);
    for (std::string& line : lines)
      for (int k = 0; k < m; ++k) line += "0131"[std::uniform_int_distribution<int>(0, 3)(rng)];
    const Workspace ws = ThroughExpansion(n, m, lines);
    ProgressReporter progress;
    double distinct = 1;
    for (int i = 0; i < ws.onesCount; ++i) {
      std::vector<Ttabl> seen;
      // A compact list holds each distinct term once; a full one every repeat.
      const auto& column = ws.minTable.Column(i);
      const std::size_t listed = std::min(
          column.size(), static_cast<std::size_t>(ws.minCount[static_cast<std::size_t>(i)]));
      for (std::size_t t = 0; t < listed; ++t)
        if (std::ranges::find(seen, column[t]) == seen.end()) seen.push_back(column[t]);
      distinct *= static_cast<double>(seen.size());
    }
    if (distinct > 1e6) {
      ++skipped;
      continue;
    }
    std::vector<VariantSearchParams> slow = {
        {.prune = false, .lookAhead = false, .remember = false}};
    if (distinct <= 5000)
      slow.push_back({.prune = false,
                      .split = false,
                      .lookAhead = false,
                      .remember = false,
                      .closedForm = false});
    std::vector<Workspace> wants;
    for (const auto& ps : slow) {
      wants.push_back(ws);
      SearchVariants(wants.back(), progress, ps);
      ++(ps.closedForm ? closedForm : merged);
    }
    // The bounded search as the window runs it, and with its parts one at a time.
    for (const VariantSearchParams& ps : std::vector<VariantSearchParams>{{},
                                                                          kSolverAtOnce,
                                                                          kSolverAfterFewNodes,
                                                                          {.split = false},
                                                                          {.lookAhead = false},
                                                                          {.remember = false}}) {
      SCOPED_TRACE(Describe(ps));
      Workspace got = ws;
      SearchVariants(got, progress, ps);
      for (const Workspace& want : wants) {
        EXPECT_EQ(got.bestVariant, want.bestVariant);
        EXPECT_EQ(got.bestCost, want.bestCost);
        EXPECT_EQ(got.chosen.terms, want.chosen.terms);
        EXPECT_EQ(got.chosen.sets, want.chosen.sets);
      }
    }
  }
  RecordProperty("byClosedForm", closedForm);
  RecordProperty("alsoMerged", merged);
  RecordProperty("skippedOverMillionChoices", skipped);
  EXPECT_GT(closedForm, 60);
}

// Tables of 6 inputs with up to four functions, a sixth unspecified: large groups with
// many cheapest choices, where the solver's first choice of least cost takes every path of its
// digit tests (decided by the relaxation, by the solver, and finding a smaller digit). The
// solver at once, and after a few nodes, against the branch and bound alone.
TEST(SearchVariants, SolverTieRuleSameAsBranchingOnWideTables) {
  std::mt19937 rng(2026);
  VariantSearchStats st;
  std::uint64_t byRelaxation = 0, bySolver = 0, smaller = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const int n = 6, m = 2 + round % 3;
    std::vector<std::string> lines(std::size_t{1} << n);
    for (std::string& line : lines)
      for (int k = 0; k < m; ++k) line += "001113"[std::uniform_int_distribution<int>(0, 5)(rng)];
    const Workspace ws = ThroughExpansion(n, m, lines);
    ProgressReporter progress;
    Workspace want = ws;
    SearchVariants(want, progress, {.milpFrom = INT_MAX});
    for (const VariantSearchParams& ps : {kSolverAtOnce, kSolverAfterFewNodes}) {
      SCOPED_TRACE(Describe(ps));
      Workspace got = ws;
      SearchVariants(got, progress, ps, &st);
      EXPECT_EQ(got.bestVariant, want.bestVariant);
      EXPECT_EQ(got.bestCost, want.bestCost);
      EXPECT_EQ(got.chosen.sets, want.chosen.sets);
      EXPECT_FALSE(got.searchStopped);
      byRelaxation += st.tieByRelaxation;
      bySolver += st.tieBySolver;
      smaller += st.tieSmaller;
    }
  }
  RecordProperty("tieTestsByRelaxation", static_cast<int>(byRelaxation));
  RecordProperty("tieTestsBySolver", static_cast<int>(bySolver));
  RecordProperty("tieTestsFindingSmaller", static_cast<int>(smaller));
  EXPECT_GT(byRelaxation, 0u);
  EXPECT_GT(bySolver, 0u);
  EXPECT_GT(smaller, 0u);
}

}  // namespace
}  // namespace velmor::engine
