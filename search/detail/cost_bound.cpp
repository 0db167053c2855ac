// The bound, per function f:
// - Kept terms. A chosen term of f with no chosen term of f strictly inside it is minimal now.
//   It stays minimal in every completion unless an open column holding f can still choose a
//   term inside it; such a term counts 1 at once and marks itself.
// - Places. Every other minimal term (one that an open column could undercut) and every open
//   column holding f need some minimal term at or below them, among the pool terms of f (the
//   candidates of columns holding f). Places are taken greedily, smaller first: a place whose
//   terms are all unmarked needs a term that nothing counted so far supplies, so it counts 1 and
//   marks its terms. The places counted have pairwise disjoint term sets, so they need distinct
//   minimal terms: a packing bound.
// With every column assigned nothing is open: every minimal term is kept and the bound is the
// closed-form cost.
#include "search/detail/cost_bound.h"

#include <algorithm>
#include <bit>

namespace velmor::engine::detail {

CostBound::CostBound(const SearchProblem& problem, ProgressReporter* progress)
    : p_(problem), width_(std::max(problem.width, 1)) {
  static constexpr std::string_view kPhase = "Поиск варианта";
  const auto stop = [&](std::size_t done, std::size_t total) {
    return progress != nullptr && progress->PollStop(kPhase, done, total);
  };
  const std::size_t k = p_.terms.size();
  const std::size_t cells = k * Ix(width_);
  std::vector<std::uint8_t> pool(cells, 0);
  for (const Column& col : p_.cols)
    for (const std::int32_t a : col.terms)
      for (FuncSet s = col.funcs; s != 0; s &= s - 1) pool[At(a, std::countr_zero(s))] = 1;
  poolDown_.assign(cells, {});
  for (std::size_t a = 0; a < k; ++a) {
    if (stop(a, k)) return;
    for (int f = 0; f < width_; ++f) {
      const auto term = static_cast<std::int32_t>(a);
      if (!pool[At(term, f)]) continue;
      Ids& d = poolDown_[At(term, f)];
      d.push_back(term);
      for (const std::int32_t b : p_.sub[a])
        if (pool[At(b, f)]) d.push_back(b);
    }
  }
  places_.assign(p_.cols.size(), {});
  colSup_.assign(p_.cols.size(), {});
  inside_.assign(cells, 0);
  for (std::size_t j = 0; j < p_.cols.size(); ++j) {
    if (stop(j, p_.cols.size())) return;
    const Column& col = p_.cols[j];
    for (FuncSet s = col.funcs; s != 0; s &= s - 1) {
      Place place{std::countr_zero(s), static_cast<std::int32_t>(j), {}};
      for (const std::int32_t a : col.terms) {
        const Ids& d = poolDown_[At(a, place.f)];
        place.down.insert(place.down.end(), d.begin(), d.end());
      }
      std::ranges::sort(place.down);
      place.down.erase(std::ranges::unique(place.down).begin(), place.down.end());
      places_[j].push_back(std::move(place));
    }
    Ids& up = colSup_[j];
    for (const std::int32_t b : col.terms)
      up.insert(up.end(), p_.sup[Ix(b)].begin(), p_.sup[Ix(b)].end());
    std::ranges::sort(up);
    up.erase(std::ranges::unique(up).begin(), up.end());
    for (const std::int32_t a : up)
      for (FuncSet s = col.funcs; s != 0; s &= s - 1) ++inside_[At(a, std::countr_zero(s))];
  }
  count_.assign(cells, 0);
  present_.assign(Ix(width_), {});
  groupPlaces_.assign(Ix(width_), {});
  mark_.assign(k, 0);
  assigned_.assign(p_.cols.size(), -1);
  std::uint64_t seed = 0x9e3779b97f4a7c15u;
  const auto random = [&seed] {  // splitmix64
    std::uint64_t z = (seed += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  };
  termKey_.resize(cells);
  for (StateKey& key : termKey_) key = {random(), random()};
  colKey_.resize(p_.cols.size());
  for (StateKey& key : colKey_) key = {random(), random()};
}

void CostBound::BeginGroup(const Ids& group) {
  for (const int f : funcs_) groupPlaces_[Ix(f)].clear();
  FuncSet groupFuncs = 0;
  for (const std::int32_t i : group) groupFuncs |= p_.cols[Ix(i)].funcs;
  funcs_.clear();
  for (FuncSet s = groupFuncs; s != 0; s &= s - 1) funcs_.push_back(std::countr_zero(s));
  for (const std::int32_t i : group)
    for (const Place& place : places_[Ix(i)]) groupPlaces_[Ix(place.f)].push_back(&place);
  for (const int f : funcs_)
    std::ranges::stable_sort(groupPlaces_[Ix(f)], {},
                             [](const Place* place) { return place->down.size(); });
}

void CostBound::Assign(std::int32_t col, std::int32_t pick) {
  const Column& c = p_.cols[Ix(col)];
  const std::int32_t a = c.terms[Ix(pick)];
  assigned_[Ix(col)] = pick;
  assignedKey_ ^= colKey_[Ix(col)];
  for (FuncSet s = c.funcs; s != 0; s &= s - 1) {
    const int f = std::countr_zero(s);
    if (count_[At(a, f)]++ == 0) {
      present_[Ix(f)].push_back(a);
      presentKey_ ^= termKey_[At(a, f)];
    }
    for (const std::int32_t up : colSup_[Ix(col)]) --inside_[At(up, f)];
  }
}

void CostBound::Unassign(std::int32_t col) {
  const Column& c = p_.cols[Ix(col)];
  const std::int32_t a = c.terms[Ix(assigned_[Ix(col)])];
  assigned_[Ix(col)] = -1;
  assignedKey_ ^= colKey_[Ix(col)];
  for (FuncSet s = c.funcs; s != 0; s &= s - 1) {
    const int f = std::countr_zero(s);
    if (--count_[At(a, f)] == 0) {
      present_[Ix(f)].pop_back();
      presentKey_ ^= termKey_[At(a, f)];
    }
    for (const std::int32_t up : colSup_[Ix(col)]) ++inside_[At(up, f)];
  }
}

std::int64_t CostBound::Bound(std::int64_t stop) {
  std::int64_t total = 0;
  for (const int f : funcs_) {
    total += Share(f);
    if (total >= stop) return total;
  }
  return total;
}

std::int64_t CostBound::Share(int f) {
  std::int64_t share = 0;
  ++stamp_;
  unsafe_.clear();
  for (const std::int32_t a : present_[Ix(f)]) {
    const bool minimal =
        std::ranges::none_of(p_.sub[Ix(a)], [&](std::int32_t b) { return count_[At(b, f)] != 0; });
    if (!minimal) continue;
    if (inside_[At(a, f)] > 0) {
      unsafe_.push_back(a);
    } else {
      ++share;
      mark_[Ix(a)] = stamp_;
    }
  }
  for (const std::int32_t a : unsafe_) share += ClaimNeed(poolDown_[At(a, f)]);
  for (const Place* place : groupPlaces_[Ix(f)])
    if (assigned_[Ix(place->col)] < 0) share += ClaimNeed(place->down);
  return share;
}

int CostBound::ClaimNeed(const Ids& down) {
  for (const std::int32_t b : down)
    if (mark_[Ix(b)] == stamp_) return 0;
  for (const std::int32_t b : down) mark_[Ix(b)] = stamp_;
  return 1;
}

}  // namespace velmor::engine::detail
