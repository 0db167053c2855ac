// How the search stays exact without building the variants:
// - Equal choices. Variants that choose equal terms for every one-term merge alike and cost the
//   same; the first of them takes each term at its first occurrence in the one-term's list, so
//   only those are tried (detail/search_problem.h).
// - Closed form and groups. The cost is a sum over functions of the minimal chosen terms, and
//   groups of linked one-terms never change each other's cost: each group's first cheapest
//   choice is searched alone, and together they make the first cheapest variant.
// - Per group, by branch and bound (detail/branch_and_bound.h) or, for larger groups, by an
//   exact 0-1 program (detail/milp_search.h); both return the group's first choice of least
//   cost, and each is checked against the other and against the literal search in the tests.
//   Large groups are first seen as a covering problem (detail/cover_view.h): its least cover is
//   a lower bound, and a choice read from it that costs as much proves the least cost at once.
// Lists whose terms break the closed form are searched by merging every variant in order.
#include "search/variant_search.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/merge_shared_terms.h"
#include "search/detail/branch_and_bound.h"
#include "search/detail/cost_bound.h"
#include "search/detail/cover_view.h"
#include "search/detail/milp_search.h"
#include "search/detail/search_control.h"
#include "search/detail/search_problem.h"
#include "workspace/app_error.h"
#include "workspace/big_count.h"
#include "workspace/index.h"

namespace velmor::engine {

namespace {

using detail::Ids;

constexpr std::string_view kPhase = "Поиск варианта";
// The covering problem of a large group gets at most this many nodes of its search, and this
// share of the time left.
constexpr std::uint64_t kCoverNodes = 1000;
constexpr double kCoverShare = 0.25;

std::int64_t MergedCost(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n) {
  MergeSharedTerms(terms, sets, n);
  std::int64_t cost = 0;
  for (const FuncSet s : sets) cost += FlagCount(s);
  return cost;
}

// Every choice in increasing variant number, each merged. For lists the closed form does not
// cover; `result` comes in with the method's starting point (cost, all first picks).
void SearchByMerging(const ColumnLists& lists, const detail::SearchProblem& problem, int n,
                     ProgressReporter& progress, VariantSearchResult& result,
                     VariantSearchStats& st) {
  const std::size_t count = problem.cols.size();
  Ids digit(count, 0);
  std::vector<Ttabl> terms(count);
  std::vector<FuncSet> sets(count);
  for (;;) {
    for (std::size_t i = 0; i < count; ++i) {
      terms[i] = lists.Column(static_cast<int>(i))[Ix(problem.cols[i].picks[Ix(digit[i])])];
      sets[i] = problem.cols[i].funcs;
    }
    ++st.visited;
    ++st.nodes;
    if (progress.Due()) progress.Report(kPhase, st.nodes, 0, true);
    const std::int64_t cost = MergedCost(terms, sets, n);
    if (cost < result.bestCost) {
      result.bestCost = cost;
      for (std::size_t i = 0; i < count; ++i) result.picks[i] = problem.cols[i].picks[Ix(digit[i])];
    }
    if (progress.StopRequested()) {
      result.stopped = true;
      result.firstOfCost = false;
      return;
    }
    std::size_t i = 0;
    while (i < count && ++digit[i] == static_cast<std::int32_t>(problem.cols[i].picks.size()))
      digit[i++] = 0;
    if (i == count) return;
  }
}

// Refuses a problem past kMaxSearchCells (terms times functions) before anything is sized by it.
void CheckSearchSize(const detail::SearchProblem& problem) {
  if (static_cast<std::int64_t>(problem.terms.size()) * std::max(problem.width, 1) >
      kMaxSearchCells)
    throw AppError("Слишком много различных минимальных термов для поиска варианта: " +
                   std::to_string(problem.terms.size()) + " термов на " +
                   std::to_string(problem.width) + " функций, больше " +
                   std::to_string(kMaxSearchCells) + " пар");
}

// Each group's first choice and its bound before any search: the figures of the groups not
// searched yet, and their answer if the user stops first.
struct RootFigures {
  std::vector<std::int64_t> firstCost, rootBound;
  std::int64_t pendingCost = 0, pendingBound = 0;
};

// nullopt when a stop or the time limit comes first (ProgressReporter::PollStop).
std::optional<RootFigures> FiguresAtTheRoot(const detail::SearchProblem& problem,
                                            detail::CostBound& bound,
                                            const std::vector<Ids>& groups,
                                            ProgressReporter& progress) {
  RootFigures root;
  for (const Ids& group : groups) {
    if (progress.PollStop(kPhase, 0, 0)) return std::nullopt;
    bound.BeginGroup(group);
    Ids assigned;
    for (const std::int32_t c : group)
      if (problem.cols[Ix(c)].picks.size() == 1) {
        bound.Assign(c, 0);
        assigned.push_back(c);
      }
    root.rootBound.push_back(bound.Bound(INT64_MAX));
    for (const std::int32_t c : group)
      if (problem.cols[Ix(c)].picks.size() > 1) {
        bound.Assign(c, 0);
        assigned.push_back(c);
      }
    root.firstCost.push_back(bound.Bound(INT64_MAX));
    for (auto it = assigned.rbegin(); it != assigned.rend(); ++it) bound.Unassign(*it);
    root.pendingCost += root.firstCost.back();
    root.pendingBound += root.rootBound.back();
  }
  return root;
}

// One group's search, whose first choice is above its bound: `choosing` of its columns have a
// choice. Writes the group's choice into `choice`; `out` comes in with the group's root figures.
detail::GroupOutcome SearchGroup(const detail::SearchProblem& problem, detail::CostBound& bound,
                                 const Ids& group, std::int64_t choosing,
                                 const VariantSearchParams& ps, detail::SearchControl& control,
                                 Ids& choice, detail::GroupOutcome out, VariantSearchStats& st) {
  bound.BeginGroup(group);
  // Large groups get the branch and bound for a while, then the solver; first, their
  // covering problem, which may prove the least cost at once.
  const bool large = choosing >= ps.milpFrom && ps.prune;
  std::int64_t coverBound = 0;
  bool known = false;
  detail::CoverViewOutcome view;
  if (large && ps.coverView) {
    const double left = control.SecondsLeft();
    view = detail::SearchCoverView(problem, bound, group, control, kCoverNodes,
                                   left < 0 ? 0.0 : left * kCoverShare, ps.coverHeuristicFrom);
    if (view.heuristic) ++st.coverHeuristic;
    if (view.searched) {
      ++st.coverGroups;
      coverBound = view.bound;
      if (view.cost == view.bound) {
        ++st.coverProven;
        known = true;
        for (const std::int32_t c : group) choice[Ix(c)] = view.choice[Ix(c)];
        // The first choice of that cost: by the branch and bound for a while, then by the
        // 0-1 program, told the cost (the choice the branch and bound reached stands if the
        // solver stops).
        out = ps.tieBudget == 0 ? detail::GroupOutcome{.finished = false}
                                : detail::FirstChoiceOfCost(problem, bound, group, ps, control,
                                                            choice, view.cost, ps.tieBudget);
        if (out.finished) {
          ++st.branchGroups;
        } else {
          ++st.milpGroups;
          ++st.coverTieByProgram;
          out = detail::SearchGroupByMilp(problem, bound, group, ps, control, choice, view.cost);
        }
      }
    }
  }
  if (!known) {
    if (!large || ps.branchBudget > 0)
      out = detail::SearchGroupByBranching(problem, bound, group, ps, control, choice,
                                           large ? ps.branchBudget : 0);
    if (large && (ps.branchBudget == 0 || !out.finished)) {
      ++st.milpGroups;
      out = detail::SearchGroupByMilp(problem, bound, group, ps, control, choice);
    } else {
      ++st.branchGroups;
    }
  }
  // A search stopped with a dearer choice than the one read from the covering problem
  // ends with the latter: a choice of the group too, costed by the same closed form.
  if (view.searched && view.cost < out.cost) {
    ++st.coverCheaper;
    out.cost = view.cost;
    out.bound = std::min(out.bound, out.cost);
    out.firstProven = false;
    for (const std::int32_t c : group) choice[Ix(c)] = view.choice[Ix(c)];
  }
  if (coverBound > out.bound && out.bound < out.cost) {
    ++st.coverBound;
    out.bound = std::min(coverBound, out.cost);
  }
  return out;
}

// The closed-form search, group by group. Fills result.picks, bestCost and the stop figures;
// false, with nothing filled, when a stop or the time limit came before the first figures.
bool SearchByGroups(const detail::SearchProblem& problem, ProgressReporter& progress,
                    const VariantSearchParams& ps, VariantSearchResult& result,
                    VariantSearchStats& st) {
  CheckSearchSize(problem);
  detail::CostBound bound(problem, &progress);
  if (progress.StopRequested()) return false;
  detail::SearchControl control(progress, st);
  const std::vector<Ids> groups = detail::SplitGroups(problem, ps.split);
  std::optional<RootFigures> figures = FiguresAtTheRoot(problem, bound, groups, progress);
  if (!figures) return false;
  RootFigures& root = *figures;
  // The first figures at once: the dialog shows what the search starts from.
  control.Report(root.pendingCost, root.pendingBound);
  Ids choice(problem.cols.size(), 0);
  std::int64_t cost = 0, costBound = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Ids& group = groups[g];
    root.pendingCost -= root.firstCost[g];
    root.pendingBound -= root.rootBound[g];
    const auto choosing = std::ranges::count_if(
        group, [&](std::int32_t c) { return problem.cols[Ix(c)].picks.size() > 1; });
    detail::GroupOutcome out{root.firstCost[g], root.rootBound[g], true};
    if (choosing > 0) ++st.choiceGroups;
    if (root.firstCost[g] == root.rootBound[g]) {
      // The first choice reaches the lower bound (as it always does without a choice): it is
      // the first of least cost.
    } else if (!control.Stopped()) {
      control.SetOthers(cost + root.pendingCost, costBound + root.pendingBound);
      out = SearchGroup(problem, bound, group, choosing, ps, control, choice, out, st);
    } else {
      out.firstProven = false;  // stopped before the group: its first choice, above its bound
    }
    cost += out.cost;
    costBound += out.bound;
    result.firstOfCost = result.firstOfCost && out.firstProven;
  }
  result.bestCost = cost;
  result.costBound = costBound;
  result.stopped = control.Stopped();
  for (std::size_t i = 0; i < problem.cols.size(); ++i)
    result.picks[i] = problem.cols[i].picks[Ix(choice[i])];
  return true;
}

}  // namespace

VariantSearchResult FindBestVariant(const ColumnLists& lists,
                                    std::span<const std::int32_t> minCount,
                                    std::span<const FuncSet> funcs, int n, int m,
                                    ProgressReporter& progress, const VariantSearchParams& ps,
                                    VariantSearchStats* st) {
  const auto start = std::chrono::steady_clock::now();
  VariantSearchStats stats;
  VariantSearchResult r;
  const std::size_t count = funcs.size();
  // Each column's number of terms: the radices of the variant numbers.
  std::vector<BigCount> radices(count);
  for (std::size_t i = 0; i < count; ++i)
    radices[i] = lists.FullCount(static_cast<int>(i), minCount[i]);
  r.variantCount = MixedRadix({}, radices).product;
  r.bestCost = static_cast<std::int64_t>(count) * m;
  r.costBound = r.bestCost;
  if (r.variantCount != 0) {
    // A stop or the time limit during the preparation of a large table (its distinct terms,
    // their containment, the bound's places) leaves the first variant, with the bound 0.
    r.picks.assign(count, 0);
    bool prepared = false;
    const detail::SearchProblem problem =
        detail::MakeSearchProblem(lists, minCount, funcs, ps.distinctOnly, &progress);
    // Counts the first variant once; each complete choice reached beyond a group's first
    // stands for one more variant.
    stats.visited = 1;
    if (!progress.StopRequested()) {
      if (ps.closedForm && detail::ClosedFormHolds(lists, problem, n)) {
        prepared = SearchByGroups(problem, progress, ps, r, stats);
      } else {
        prepared = true;
        stats.visited = 0;
        SearchByMerging(lists, problem, n, progress, r, stats);
        r.costBound = r.stopped ? 0 : r.bestCost;
      }
    }
    std::vector<BigCount> digits(count);
    for (std::size_t i = 0; i < count; ++i) {
      digits[i] = lists.FullIndex(static_cast<int>(i), r.picks[i]);
      r.chosen.terms.push_back(lists.Column(static_cast<int>(i))[Ix(r.picks[i])]);
      r.chosen.sets.push_back(funcs[i]);
    }
    r.bestVariant = MixedRadix(digits, radices).value;
    MergeSharedTerms(r.chosen.terms, r.chosen.sets, n);
    if (!prepared) {
      r.bestCost = 0;
      for (const FuncSet s : r.chosen.sets) r.bestCost += FlagCount(s);
      r.costBound = 0;
      r.stopped = true;
      r.firstOfCost = false;
    }
  }
  // A bound below the cost leaves the cost unproven, and with it any claim to be the first.
  if (r.costBound < r.bestCost) r.firstOfCost = false;
  if (r.stopped) r.stopCause = progress.Cause();
  r.examined = stats.visited;
  stats.time = std::chrono::steady_clock::now() - start;
  if (st) *st = stats;
  return r;
}

void SearchVariants(Workspace& ws, ProgressReporter& progress, const VariantSearchParams& ps,
                    VariantSearchStats* st) {
  const std::size_t count = static_cast<std::size_t>(std::max(ws.onesCount, 0));
  std::vector<FuncSet> funcs(count);
  for (std::size_t i = 0; i < count; ++i) funcs[i] = ws.ones[i].funcs;
  // The method's starting point stays if the search is cancelled.
  std::vector<BigCount> radices(count);
  for (std::size_t i = 0; i < count; ++i)
    radices[i] = ws.minTable.FullCount(static_cast<int>(i), ws.minCount[i]);
  ws.variantCount = MixedRadix({}, radices).product;
  ws.bestCost = static_cast<std::int64_t>(count) * ws.funcCount;
  ws.bestVariant = 0;
  ws.chosen = {};
  ws.variantsExamined = 0;
  ws.searchStopped = false;
  ws.costBound = ws.bestCost;
  ws.firstOfCost = true;
  ws.stopCause = StopCause::kNone;
  VariantSearchResult r = FindBestVariant(ws.minTable, std::span(ws.minCount).first(count), funcs,
                                          ws.varCount, ws.funcCount, progress, ps, st);
  ws.variantCount = std::move(r.variantCount);
  ws.bestVariant = std::move(r.bestVariant);
  ws.bestCost = r.bestCost;
  ws.chosen = std::move(r.chosen);
  ws.variantsExamined = r.examined;
  ws.searchStopped = r.stopped;
  ws.costBound = r.costBound;
  ws.firstOfCost = r.firstOfCost;
  ws.stopCause = r.stopCause;
}

SearchProof ProofOf(std::int64_t bestCost, std::int64_t costBound, bool firstOfCost) {
  if (costBound < bestCost) return SearchProof::kBestFound;
  return firstOfCost ? SearchProof::kFirstCheapest : SearchProof::kCostLeast;
}

const char* StopCauseText(StopCause cause) {
  return cause == StopCause::kTimeLimit ? "по ограничению времени" : "пользователем";
}

}  // namespace velmor::engine
