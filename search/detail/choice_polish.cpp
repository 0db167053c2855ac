/*
 * Lowers the cost of a group's choice by local search, moving one column at a time to another
 * candidate. The pairs of all the group's columns are loaded first, then passes over the columns
 * repeat until one moves nothing. A pair (term, function) costs 1 while it is chosen and no chosen
 * term of the same function lies strictly inside it. The result is a choice no single column move
 * can improve, which need not be the cheapest.
 */
#include "search/detail/choice_polish.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

// Columns moved between two asks of the stop.
constexpr int kColumnsPerAsk = 256;

// The closed-form cost of a set of chosen (term, function) pairs, kept as they come and go.
class ChosenPairs {
 public:
  explicit ChosenPairs(const SearchProblem& problem)
      : p_(problem),
        width_(Ix(std::max(problem.width, 1))),
        count_(problem.terms.size() * width_, 0),
        inside_(problem.terms.size() * width_, 0) {}

  void Add(std::int32_t a, int f) {
    // Only the first column to choose a for f changes the cost, so inside_ counts distinct terms,
    // not columns.
    if (count_[At(a, f)]++ > 0) return;
    if (inside_[At(a, f)] == 0) ++cost_;
    for (const std::int32_t t : p_.sup[Ix(a)])
      if (inside_[At(t, f)]++ == 0 && count_[At(t, f)] > 0) --cost_;  // t no longer counts
  }
  void Remove(std::int32_t a, int f) {
    if (--count_[At(a, f)] > 0) return;
    if (inside_[At(a, f)] == 0) --cost_;
    for (const std::int32_t t : p_.sup[Ix(a)])
      if (--inside_[At(t, f)] == 0 && count_[At(t, f)] > 0) ++cost_;  // t counts again
  }
  // What Add(a, f) would change the cost by.
  [[nodiscard]] std::int64_t AddDelta(std::int32_t a, int f) const {
    if (count_[At(a, f)] > 0) return 0;
    std::int64_t delta = inside_[At(a, f)] == 0 ? 1 : 0;
    // Can go below zero: a new term inside two counting terms gives 1 - 2 = -1.
    for (const std::int32_t t : p_.sup[Ix(a)])
      if (inside_[At(t, f)] == 0 && count_[At(t, f)] > 0) --delta;
    return delta;
  }
  [[nodiscard]] std::int64_t Cost() const { return cost_; }

 private:
  [[nodiscard]] std::size_t At(std::int32_t term, int f) const {
    return Ix(term) * width_ + static_cast<std::size_t>(f);
  }

  const SearchProblem& p_;
  const std::size_t width_;
  std::vector<std::int32_t> count_;   // (a, f): columns holding f that chose a
  std::vector<std::int32_t> inside_;  // (a, f): distinct chosen terms of f strictly inside a
  std::int64_t cost_ = 0;
};

}  // namespace

std::int64_t PolishChoice(const SearchProblem& problem, const Ids& group, Ids& choice,
                          const std::function<bool()>& stop) {
  ChosenPairs pairs(problem);
  const auto forFuncs = [&](std::int32_t c, auto&& fn) {
    for (FuncSet s = problem.cols[Ix(c)].funcs; s != 0; s &= s - 1) fn(std::countr_zero(s));
  };
  for (const std::int32_t c : group) {
    const std::int32_t a = problem.cols[Ix(c)].terms[Ix(choice[Ix(c)])];
    forFuncs(c, [&](int f) { pairs.Add(a, f); });
  }
  int sinceAsk = 0;
  for (bool moved = true; moved;) {
    moved = false;
    for (const std::int32_t c : group) {
      const Column& col = problem.cols[Ix(c)];
      if (col.terms.size() < 2) continue;
      if (++sinceAsk == kColumnsPerAsk) {
        sinceAsk = 0;
        // Asked before the column's pairs are taken out, so the cost returned matches choice.
        if (stop && stop()) return pairs.Cost();
      }
      const std::int32_t now = choice[Ix(c)];
      // With the column's own pairs out, every candidate, the present one included, is measured
      // from the same state.
      forFuncs(c, [&](int f) { pairs.Remove(col.terms[Ix(now)], f); });
      const auto deltaOf = [&](std::size_t k) {
        std::int64_t delta = 0;
        forFuncs(c, [&](int f) { delta += pairs.AddDelta(col.terms[k], f); });
        return delta;
      };
      std::size_t best = Ix(now);
      std::int64_t bestDelta = deltaOf(best);
      // Only a strictly smaller delta moves the column. Each move thus lowers the cost by at least
      // 1, which ends the passes; moving on ties could cycle forever.
      for (std::size_t k = 0; k < col.terms.size(); ++k)
        if (k != Ix(now))
          if (const std::int64_t delta = deltaOf(k); delta < bestDelta) {
            best = k;
            bestDelta = delta;
          }
      forFuncs(c, [&](int f) { pairs.Add(col.terms[best], f); });
      if (best != Ix(now)) {
        choice[Ix(c)] = static_cast<std::int32_t>(best);
        moved = true;
      }
    }
  }
  return pairs.Cost();
}

}  // namespace velmor::engine::detail
