// Solve(rows, bound) returns the least cover of `rows` costing less than `bound` that its
// subtree holds, or nothing: the caller's bound shrinks as covers are found, so one function
// serves the branches, Gimpel's child (its cover mapped back) and the blocks (each solved
// against what the others must cost at least).
#include "covering/cover_search.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "covering/cover_heuristic.h"
#include "workspace/index.h"

namespace velmor::covering {

namespace {

struct Found {
  std::vector<std::int32_t> cover;  // increasing
  std::int64_t cost = 0;
};

std::int64_t Entries(const CoverRows& rows) {
  std::int64_t count = 0;
  for (const auto& row : rows) count += static_cast<std::int64_t>(row.size());
  return count;
}

void Add(Found& found, std::int32_t column, std::int64_t cost) {
  found.cover.insert(std::ranges::upper_bound(found.cover, column), column);
  found.cost += cost;
}

// The rows split by shared columns; one list of row numbers per block, the smallest first.
std::vector<std::vector<std::int32_t>> Blocks(const CoverRows& rows) {
  std::vector<std::int32_t> ids;
  for (const auto& row : rows) ids.insert(ids.end(), row.begin(), row.end());
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const auto local = [&](std::int32_t c) {
    return static_cast<std::size_t>(std::ranges::lower_bound(ids, c) - ids.begin());
  };
  std::vector<std::size_t> parent(ids.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  const auto find = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const auto& row : rows) {
    const std::size_t first = find(local(row[0]));
    for (const std::int32_t c : row) parent[find(local(c))] = first;
  }
  std::vector<std::int32_t> blockOf(ids.size(), -1);
  std::vector<std::vector<std::int32_t>> blocks;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t root = find(local(rows[r][0]));
    if (blockOf[root] < 0) {
      blockOf[root] = static_cast<std::int32_t>(blocks.size());
      blocks.emplace_back();
    }
    blocks[Ix(blockOf[root])].push_back(static_cast<std::int32_t>(r));
  }
  std::ranges::stable_sort(blocks,
                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
  return blocks;
}

class Search {
 public:
  Search(const std::vector<std::int64_t>& cost, const CoverSearchPoll& poll,
         const CoverSearchParams& ps, CoverSearchResult& out)
      : cost_(cost), poll_(poll), ps_(ps), out_(out) {}

  std::int64_t Cost(const std::vector<std::int32_t>& cover) const {
    std::int64_t sum = 0;
    for (const std::int32_t c : cover) sum += cost_[Ix(c)];
    return sum;
  }

  // `root` is true for the first call only: its bound is the search's bound.
  // `least` is a bound on every cover of `rows` known from above (a node's bound holds for all
  // its descendants, less what they have already paid).
  std::optional<Found> Solve(CoverRows rows, std::int64_t bound, std::int64_t least = 0,
                             bool root = false) {
    ++out_.nodes;
    if (stopped_ || (stopped_ = poll_(best_, rootBound_, out_.nodes))) return std::nullopt;
    Found here;
    if (!ReduceCover(rows, cost_, here.cover)) return std::nullopt;
    std::ranges::sort(here.cover);
    here.cost = Cost(here.cover);
    if (here.cost >= bound) return std::nullopt;
    if (rows.empty()) return here;
    const IndependentRows independent = FindIndependentRows(rows, cost_);
    std::int64_t nodeBound = independent.bound;
    // A core past the memory limit ends the search before the Lagrangian bound copies it.
    const std::int64_t entries = Entries(rows);
    const bool tooLarge = held_ + entries > ps_.maxHeldEntries;
    if (root && givenRootBound_ > 0) nodeBound = std::max(nodeBound, givenRootBound_ - here.cost);
    const int steps =
        root ? (givenRootBound_ > 0 ? 0 : ps_.rootLagrangianSteps) : ps_.lagrangianSteps;
    if (!tooLarge && steps > 0 && here.cost + nodeBound < bound) {
      // The steps ask the poll too: a stop or the time limit ends them with the bound so far.
      const std::int64_t lagrangian = LagrangianBound(rows, cost_, bound - here.cost, steps, [&] {
        return stopped_ = poll_(best_, rootBound_, out_.nodes);
      });
      if (lagrangian > nodeBound) {
        ++out_.lagrangian;
        nodeBound = lagrangian;
      }
    }
    if (root) rootBound_ = here.cost + nodeBound;
    if (stopped_ || here.cost + nodeBound >= bound) return std::nullopt;
    if (tooLarge) {
      stopped_ = true;
      return std::nullopt;
    }
    held_ += entries;
    const std::int64_t nodeLeast = std::max(least - here.cost, nodeBound);
    std::optional<Found> found = Inner(std::move(rows), bound - here.cost, nodeLeast, independent);
    held_ -= entries;
    if (!found) return std::nullopt;
    for (const std::int32_t c : here.cover) Add(*found, c, cost_[Ix(c)]);
    return found;
  }

  bool Stopped() const { return stopped_; }
  void SetBest(std::int64_t best) { best_ = best; }
  // A bound on every cover of the root's rows, found before the search (0: none).
  void SetRootBound(std::int64_t bound) { givenRootBound_ = rootBound_ = bound; }
  std::int64_t RootBound() const { return rootBound_; }

 private:
  std::optional<Found> Inner(CoverRows rows, std::int64_t bound, std::int64_t least,
                             const IndependentRows& independent) {
    GimpelStep step;
    if (ps_.gimpel && ApplyGimpel(rows, cost_, step)) {
      ++out_.gimpel;
      const std::int64_t paid = cost_[Ix(step.single)];
      std::optional<Found> found = Solve(std::move(rows), bound - paid, least - paid);
      if (!found) return std::nullopt;
      ExpandGimpel(step, found->cover);
      found->cost += paid;
      return found;
    }
    const auto blocks = Blocks(rows);
    if (blocks.size() > 1) {
      ++out_.blocks;
      std::vector<CoverRows> parts;
      std::vector<std::int64_t> blockLeast;
      std::int64_t rest = 0;
      for (const auto& block : blocks) {
        CoverRows part;
        for (const std::int32_t r : block) part.push_back(std::move(rows[Ix(r)]));
        blockLeast.push_back(FindIndependentRows(part, cost_).bound);
        rest += blockLeast.back();
        parts.push_back(std::move(part));
      }
      Found all;
      for (std::size_t b = 0; b < parts.size(); ++b) {
        rest -= blockLeast[b];
        std::optional<Found> found = Solve(std::move(parts[b]), bound - all.cost - rest);
        if (!found) return std::nullopt;
        for (const std::int32_t c : found->cover) Add(all, c, cost_[Ix(c)]);
      }
      return all;
    }
    if (ps_.branchOnColumn) return BranchOnColumn(rows, bound, least, independent);
    // Branch on the shortest row (the first independent row picked).
    const std::vector<std::int32_t> branch = rows[Ix(independent.rows.front())];
    std::vector<std::int32_t> ids;
    for (const auto& row : rows) ids.insert(ids.end(), row.begin(), row.end());
    std::ranges::sort(ids);
    std::vector<std::pair<std::int32_t, std::int64_t>> order;  // column, rows it covers
    for (const std::int32_t c : branch) {
      const auto range = std::ranges::equal_range(ids, c);
      order.emplace_back(c, static_cast<std::int64_t>(range.size()));
    }
    std::ranges::stable_sort(order, [&](const auto& a, const auto& b) {
      const std::int64_t ca = cost_[Ix(a.first)], cb = cost_[Ix(b.first)];
      return ca != cb ? ca < cb : a.second > b.second;
    });
    std::optional<Found> best;
    std::vector<std::int32_t> excluded;  // increasing
    for (const auto& [c, width] : order) {
      CoverRows child;
      bool feasible = true;
      for (const auto& row : rows) {
        if (std::ranges::binary_search(row, c)) continue;
        std::vector<std::int32_t> kept;
        kept.reserve(row.size());
        for (const std::int32_t x : row)
          if (!std::ranges::binary_search(excluded, x)) kept.push_back(x);
        if (kept.empty()) {
          feasible = false;
          break;
        }
        child.push_back(std::move(kept));
      }
      if (feasible) {
        const std::int64_t limit = best ? best->cost : bound;
        std::optional<Found> found =
            Solve(std::move(child), limit - cost_[Ix(c)], least - cost_[Ix(c)]);
        if (found) {
          Add(*found, c, cost_[Ix(c)]);
          best = std::move(found);
        }
      }
      // A cover as cheap as the node's bound cannot be beaten by the remaining branches.
      if (stopped_ || (best && best->cost <= least)) break;
      excluded.insert(std::ranges::upper_bound(excluded, c), c);
    }
    return best;
  }

  // Two children: with column c, then without it. c is, among the columns of the independent
  // rows, the one that covers most rows weighted by 1 / (the row's other columns), per cost:
  // taking it relieves the rows hardest to cover.
  std::optional<Found> BranchOnColumn(const CoverRows& rows, std::int64_t bound, std::int64_t least,
                                      const IndependentRows& independent) {
    std::vector<std::int32_t> candidates;
    for (const std::int32_t r : independent.rows)
      candidates.insert(candidates.end(), rows[Ix(r)].begin(), rows[Ix(r)].end());
    std::ranges::sort(candidates);
    std::vector<double> score(candidates.size(), 0.0);
    for (const auto& row : rows) {
      const double share = 1.0 / static_cast<double>(std::max<std::size_t>(row.size() - 1, 1));
      for (const std::int32_t c : row) {
        const auto it = std::ranges::lower_bound(candidates, c);
        if (it != candidates.end() && *it == c) score[Ix(it - candidates.begin())] += share;
      }
    }
    std::int32_t pick = -1;
    double pickValue = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const double value =
          score[i] / static_cast<double>(std::max<std::int64_t>(cost_[Ix(candidates[i])], 1));
      if (value > pickValue) {
        pickValue = value;
        pick = candidates[i];
      }
    }
    const std::int64_t paid = cost_[Ix(pick)];
    std::optional<Found> best;
    {
      CoverRows with;
      for (const auto& row : rows)
        if (!std::ranges::binary_search(row, pick)) with.push_back(row);
      best = Solve(std::move(with), bound - paid, least - paid);
      if (best) Add(*best, pick, paid);
    }
    if (stopped_ || (best && best->cost <= least)) return best;
    CoverRows without;
    for (const auto& row : rows) {
      std::vector<std::int32_t> kept = row;
      std::erase(kept, pick);
      if (kept.empty()) return best;
      without.push_back(std::move(kept));
    }
    std::optional<Found> other = Solve(std::move(without), best ? best->cost : bound, least);
    return other ? other : best;
  }

  const std::vector<std::int64_t>& cost_;
  const CoverSearchPoll& poll_;
  const CoverSearchParams& ps_;
  CoverSearchResult& out_;
  bool stopped_ = false;
  std::int64_t best_ = 0, rootBound_ = 0, held_ = 0, givenRootBound_ = 0;
};

}  // namespace

CoverSearchResult SearchCover(CoverRows rows, const std::vector<std::int64_t>& cost,
                              std::vector<std::int32_t> start, const CoverSearchPoll& poll,
                              const CoverSearchParams& ps) {
  CoverSearchResult out;
  Search search(cost, poll, ps, out);
  out.cover = std::move(start);
  out.cost = search.Cost(out.cover);
  search.SetBest(out.cost);
  if (ps.rootHeuristic && ps.rootLagrangianSteps > 0 && !rows.empty()) {
    bool stopped = false;
    const auto t0 = std::chrono::steady_clock::now();
    const LagrangianCoverResult h =
        LagrangianCover(rows, cost, out.cover,
                        {.steps = ps.rootLagrangianSteps, .rounds = ps.heuristicRounds}, [&] {
                          if (ps.heuristicTime.count() > 0 &&
                              std::chrono::steady_clock::now() - t0 > ps.heuristicTime)
                            return true;
                          return stopped = poll(out.cost, 0, 0);
                        });
    out.cover = h.cover;
    out.cost = h.cost;
    out.heuristicCost = h.cost;
    out.heuristicDropped = static_cast<std::int64_t>(h.dropped.size());
    search.SetBest(out.cost);
    if (h.optimal) {
      out.heuristicProved = true;
      out.proven = true;
      out.bound = out.cost;
      return out;
    }
    if (stopped) {
      out.bound = h.bound;
      return out;
    }
    // The dropped columns are in no cheaper cover: the search looks for cheaper ones only.
    for (auto& row : rows)
      std::erase_if(row, [&](std::int32_t c) { return std::ranges::binary_search(h.dropped, c); });
    search.SetRootBound(h.bound);
  }
  std::optional<Found> found = search.Solve(std::move(rows), out.cost, 0, true);
  if (found && found->cost < out.cost) {
    out.cover = std::move(found->cover);
    out.cost = found->cost;
  }
  out.proven = !search.Stopped();
  out.bound = out.proven ? out.cost : std::min(out.cost, search.RootBound());
  return out;
}

}  // namespace velmor::covering
