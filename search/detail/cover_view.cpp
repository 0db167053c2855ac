// The covering search starts from the pairs of the group's first choice (they cover every row)
// and runs the branch and bound of covering/cover_search.h with its root's Lagrangian bound.
#include "search/detail/cover_view.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <optional>
#include <vector>

#include "covering/cover_reduce.h"
#include "covering/cover_search.h"
#include "search/detail/choice_polish.h"
#include "workspace/index.h"

namespace velmor::engine::detail {

using covering::CoverRows;
using covering::CoverSearchParams;
using covering::CoverSearchPoll;
using covering::CoverSearchResult;
using covering::SearchCover;

namespace {

// Rows of a group past this many entries are not built (about 80 MB with the search's copies).
constexpr std::size_t kMaxEntries = 4'000'000;
// Its (term, function) pairs are numbered through tables over every term of the problem (five
// bytes a pair): past this many pairs (80 MB) the group is not built either.
constexpr std::size_t kMaxPoolPairs = 16'000'000;
constexpr int kRootLagrangianSteps = 300;
// The local search rounds of the covers from the root's prices.
constexpr int kHeuristicRounds = 1000;

// The group as a covering problem: a row for each column and function of the group, of the
// pool pairs (term, function) that a candidate of the column puts at or inside its term.
struct GroupCover {
  std::size_t width = 1;
  std::vector<std::int32_t> id;  // id[At(b, f)]: the covering column of a pool pair, or -1
  std::int32_t columns = 0;
  CoverRows rows;
  std::vector<std::int32_t> first;  // the pairs of the first choice
  std::size_t entries = 0;
  [[nodiscard]] std::size_t At(std::int32_t term, int f) const { return Ix(term) * width + Ix(f); }
};

// nullopt past kMaxPoolPairs or kMaxEntries.
std::optional<GroupCover> CoverOfGroup(const SearchProblem& problem, const Ids& group) {
  GroupCover gc;
  gc.width = Ix(std::max(problem.width, 1));
  const std::size_t width = gc.width;
  if (problem.terms.size() > kMaxPoolPairs / width) return std::nullopt;
  const auto at = [&gc](std::int32_t term, int f) { return gc.At(term, f); };
  std::vector<std::uint8_t> pool(problem.terms.size() * width, 0);
  for (const std::int32_t c : group)
    for (const std::int32_t a : problem.cols[Ix(c)].terms)
      for (FuncSet s = problem.cols[Ix(c)].funcs; s != 0; s &= s - 1)
        pool[at(a, std::countr_zero(s))] = 1;
  // Columns numbered as met.
  gc.id.assign(pool.size(), -1);
  for (const std::int32_t c : group) {
    const Column& col = problem.cols[Ix(c)];
    for (FuncSet s = col.funcs; s != 0; s &= s - 1) {
      const int f = std::countr_zero(s);
      std::vector<std::int32_t> row;
      const auto add = [&](std::int32_t b) {
        if (!pool[at(b, f)]) return;
        std::int32_t& x = gc.id[at(b, f)];
        if (x < 0) x = gc.columns++;
        row.push_back(x);
      };
      for (const std::int32_t a : col.terms) {
        add(a);
        for (const std::int32_t b : problem.sub[Ix(a)]) add(b);
      }
      std::ranges::sort(row);
      row.erase(std::ranges::unique(row).begin(), row.end());
      gc.entries += row.size();
      if (gc.entries > kMaxEntries) return std::nullopt;
      gc.first.push_back(gc.id[at(col.terms[0], f)]);
      gc.rows.push_back(std::move(row));
    }
  }
  std::ranges::sort(gc.first);
  gc.first.erase(std::ranges::unique(gc.first).begin(), gc.first.end());
  return gc;
}

// Each column takes the candidate with most of its pairs in the cover, the first on a tie.
Ids ChoiceFromCover(const SearchProblem& problem, const Ids& group, const GroupCover& gc,
                    const std::vector<std::int32_t>& cover) {
  std::vector<std::uint8_t> inCover(Ix(gc.columns), 0);
  for (const std::int32_t x : cover) inCover[Ix(x)] = 1;
  Ids choice(problem.cols.size(), 0);
  for (const std::int32_t c : group) {
    const Column& col = problem.cols[Ix(c)];
    int most = -1;
    for (std::size_t k = 0; k < col.terms.size(); ++k) {
      int held = 0;
      for (FuncSet s = col.funcs; s != 0; s &= s - 1) {
        const std::int32_t x = gc.id[gc.At(col.terms[k], std::countr_zero(s))];
        held += x >= 0 && inCover[Ix(x)] ? 1 : 0;
      }
      if (held > most) {
        most = held;
        choice[Ix(c)] = static_cast<std::int32_t>(k);
      }
    }
  }
  return choice;
}

}  // namespace

CoverViewOutcome SearchCoverView(const SearchProblem& problem, CostBound& bound, const Ids& group,
                                 SearchControl& control, std::uint64_t nodeBudget, double seconds,
                                 std::size_t heuristicFrom) {
  const auto start = std::chrono::steady_clock::now();
  CoverViewOutcome out;
  std::optional<GroupCover> gc = CoverOfGroup(problem, group);
  if (!gc) return out;
  const std::vector<std::int64_t> cost(Ix(gc->columns), 1);
  CoverSearchParams ps;
  ps.rootLagrangianSteps = kRootLagrangianSteps;
  if (gc->entries >= heuristicFrom) {
    ps.rootHeuristic = true;
    ps.heuristicRounds = kHeuristicRounds;
    // At most half of the covering problem's time, the rest for its search.
    if (seconds > 0) ps.heuristicTime = std::chrono::duration<double>(seconds / 2);
  }
  const auto startCost = static_cast<std::int64_t>(gc->first.size());
  const CoverSearchPoll poll = [&](std::int64_t best, std::int64_t rootBound, std::uint64_t nodes) {
    if (control.Poll(std::min(best, startCost), rootBound)) return true;
    if (nodeBudget > 0 && nodes > nodeBudget) return true;
    return seconds > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
               seconds;
  };
  const CoverSearchResult found = SearchCover(std::move(gc->rows), cost, gc->first, poll, ps);
  out.nodes = found.nodes;
  out.heuristic = found.heuristicCost >= 0;
  if (control.Stopped()) return out;
  out.choice = ChoiceFromCover(problem, group, *gc, found.cover);
  // Then one column at a time to a cheaper candidate (the cover's pairs are a relaxation of the
  // choice: reading a choice from them can leave single moves that pay).
  PolishChoice(problem, group, out.choice, [&] { return control.Poll(startCost, found.bound); });
  for (const std::int32_t c : group) bound.Assign(c, out.choice[Ix(c)]);
  out.cost = bound.Bound(INT64_MAX);
  for (auto it = group.rbegin(); it != group.rend(); ++it) bound.Unassign(*it);
  out.bound = std::min(found.bound, out.cost);
  out.searched = true;
  return out;
}

}  // namespace velmor::engine::detail
