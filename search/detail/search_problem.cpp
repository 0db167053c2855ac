/*
 * Turns the columns' minimal-term lists into a problem over distinct term ids, then answers
 * questions about it. MakeSearchProblem gives each column parallel lists of list positions and
 * term ids, and builds the containment relation between terms. ClosedFormHolds goes back through
 * those positions to the records, so it needs the same lists; ChoiceCost relies on the formula it
 * checks. SplitGroups reads only ids, function sets and containment to partition the columns.
 */
#include "search/detail/search_problem.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <unordered_map>

#include "engine/term_containment.h"
#include "workspace/index.h"

namespace velmor::engine::detail {

namespace {

std::uint64_t Key(Term t) { return std::uint64_t{t.care} << 32 | t.value; }

// Disjoint sets over column indices.
class Links {
 public:
  explicit Links(std::size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), std::int32_t{0});
  }
  // Halves the path on the way up: each visited entry is pointed at its grandparent. With parents
  // 0→1→2→3, Find(0) sets 0→2, steps to 2 and returns 3.
  std::int32_t Find(std::int32_t x) {
    while (parent_[Ix(x)] != x) x = parent_[Ix(x)] = parent_[Ix(parent_[Ix(x)])];
    return x;
  }
  // The root of b wins, so a set's root need not be its smallest column. Joining two members of
  // one set just rewrites the root with itself.
  void Join(std::int32_t a, std::int32_t b) { parent_[Ix(Find(a))] = Find(b); }

 private:
  Ids parent_;
};

}  // namespace

SearchProblem MakeSearchProblem(const ColumnLists& lists, std::span<const std::int32_t> minCount,
                                std::span<const FuncSet> funcs, bool distinctOnly,
                                ProgressReporter* progress) {
  static constexpr std::string_view kPhase = "Поиск варианта";
  SearchProblem p;
  p.cols.resize(funcs.size());
  std::unordered_map<std::uint64_t, std::int32_t> ids;
  FuncSet held = 0;
  for (std::size_t i = 0; i < funcs.size(); ++i) {
    if (progress != nullptr && progress->PollStop(kPhase, i, funcs.size())) return p;
    Column& col = p.cols[i];
    col.funcs = funcs[i];
    held |= funcs[i];
    const auto& list = lists.Column(static_cast<int>(i));
    // First occurrences: a later equal record gives the same variant cost at a larger number.
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> seen;
    // A compact list holds each distinct term once already; its entries are the candidates.
    const std::int32_t entries =
        lists.Compact(static_cast<int>(i)) ? static_cast<std::int32_t>(list.size()) : minCount[i];
    for (std::int32_t t = 0; t < entries; ++t) {
      const Ttabl& rec = list[Ix(t)];
      if (distinctOnly) {
        // The key covers only the literals, so records sharing it are still compared whole: one
        // that differs in another field stays a candidate.
        auto& same = seen[Key(rec.lits)];
        if (std::ranges::any_of(same, [&](std::int32_t q) { return list[Ix(q)] == rec; })) continue;
        same.push_back(t);
      }
      col.picks.push_back(t);
      // The next free id is the current size of terms, so ids stay dense and index terms directly.
      // A term already met, in this column or an earlier one, keeps its id.
      const auto [it, added] =
          ids.try_emplace(Key(rec.lits), static_cast<std::int32_t>(p.terms.size()));
      if (added) p.terms.push_back(rec.lits);
      col.terms.push_back(it->second);
    }
  }
  // The highest function held sets the width, gaps included: a union of 0b1010 gives 4.
  p.width = static_cast<int>(std::bit_width(held));
  p.sub = StrictSubterms(p.terms, progress, kPhase);
  if (progress != nullptr && progress->StopRequested()) return p;
  p.sup.assign(p.terms.size(), {});
  for (std::size_t a = 0; a < p.terms.size(); ++a)
    for (const std::int32_t b : p.sub[a]) p.sup[Ix(b)].push_back(static_cast<std::int32_t>(a));
  return p;
}

bool ClosedFormHolds(const ColumnLists& lists, const SearchProblem& problem, int n) {
  for (std::size_t i = 0; i < problem.cols.size(); ++i)
    for (const std::int32_t t : problem.cols[i].picks) {
      const Ttabl& rec = lists.Column(static_cast<int>(i))[Ix(t)];
      if (rec.active == 0 || rec.rank != LiteralCount(rec.lits) || rec.rank < 1 || rec.rank > n)
        return false;
    }
  return true;
}

std::int64_t ChoiceCost(const SearchProblem& problem, std::span<const std::int32_t> choice) {
  std::int64_t cost = 0;
  std::vector<std::uint8_t> chosen(problem.terms.size());
  for (int f = 0; f < problem.width; ++f) {
    std::ranges::fill(chosen, 0);
    // Flags rather than counts, so a term chosen by several columns holding f is counted once.
    // With x, xy and yz chosen, xy contains x and drops out, leaving a cost of 2.
    for (std::size_t i = 0; i < problem.cols.size(); ++i)
      if (problem.cols[i].funcs >> f & 1u) chosen[Ix(problem.cols[i].terms[Ix(choice[i])])] = 1;
    for (std::size_t a = 0; a < chosen.size(); ++a)
      if (chosen[a] &&
          std::ranges::none_of(problem.sub[a], [&](std::int32_t b) { return chosen[Ix(b)] != 0; }))
        ++cost;
  }
  return cost;
}

std::vector<Ids> SplitGroups(const SearchProblem& problem, bool split) {
  const std::size_t count = problem.cols.size();
  const std::size_t width = Ix(problem.width);
  Links links(count);
  if (split) {
    // holder[(a, f)]: the first column with candidate a and function f; the others join it.
    Ids holder(problem.terms.size() * width, -1);
    for (std::size_t i = 0; i < count; ++i)
      for (const std::int32_t a : problem.cols[i].terms)
        for (FuncSet s = problem.cols[i].funcs; s != 0; s &= s - 1) {
          std::int32_t& h = holder[Ix(a) * width + Ix(std::countr_zero(s))];
          if (h < 0)
            h = static_cast<std::int32_t>(i);
          else
            links.Join(h, static_cast<std::int32_t>(i));
        }
    // Needs the complete holder table, since a contained term's holder may be a later column.
    // Joining the two first holders is enough, because every other column with that term and
    // function is already in their sets.
    for (std::size_t a = 0; a < problem.terms.size(); ++a)
      for (const std::int32_t b : problem.sub[a])
        for (std::size_t f = 0; f < width; ++f) {
          const std::int32_t ha = holder[a * width + f], hb = holder[Ix(b) * width + f];
          if (ha >= 0 && hb >= 0) links.Join(ha, hb);
        }
  } else {
    for (std::size_t i = 1; i < count; ++i) links.Join(static_cast<std::int32_t>(i), 0);
  }
  std::vector<Ids> byRoot(count);
  for (std::size_t i = 0; i < count; ++i)
    byRoot[Ix(links.Find(static_cast<std::int32_t>(i)))].push_back(static_cast<std::int32_t>(i));
  std::vector<Ids> groups;
  for (Ids& g : byRoot)
    if (!g.empty()) groups.push_back(std::move(g));
  // Groups come out in root order, not column order: if 0 joined 2 under root 2, {1} precedes {0,
  // 2}. Each group was filled in increasing order, so its front is its smallest column.
  std::ranges::sort(groups, {}, [](const Ids& g) { return g.front(); });
  return groups;
}

}  // namespace velmor::engine::detail
