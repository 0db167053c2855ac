#include "engine/variant_search.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/merge_shared_terms.h"

namespace velmor::engine {
namespace {

constexpr std::string_view kPhase = "Поиск варианта";

using Ids = std::vector<std::int32_t>;

std::size_t Ix(std::int64_t i) { return static_cast<std::size_t>(i); }

// The choices tried for one column: indices into its list, first occurrences only or all.
struct Column {
  Ids picks;
  Ids terms;  // term id of each pick (closed-form search only)
  FuncSet funcs = 0;
};

std::vector<Column> ReadColumns(const ColumnLists& lists, std::span<const std::int32_t> minCount,
                                std::span<const FuncSet> funcs, bool distinctOnly) {
  std::vector<Column> cols(funcs.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const auto& list = lists.Column(static_cast<int>(i));
    cols[i].funcs = funcs[i];
    for (std::int32_t t = 0; t < minCount[i]; ++t) {
      const Ttabl& rec = list[Ix(t)];
      const bool seen =
          distinctOnly && std::ranges::any_of(cols[i].picks, [&](std::int32_t p) {
            return list[Ix(p)] == rec;
          });
      if (!seen) cols[i].picks.push_back(t);
    }
  }
  return cols;
}

// The closed form of the cost needs every term at rank = literal count, active, rank in 1..n.
bool ClosedFormHolds(const ColumnLists& lists, const std::vector<Column>& cols, int n) {
  for (std::size_t i = 0; i < cols.size(); ++i) {
    for (const std::int32_t p : cols[i].picks) {
      const Ttabl& rec = lists.Column(static_cast<int>(i))[Ix(p)];
      if (rec.active == 0 || rec.rank != LiteralCount(rec.lits) || rec.rank < 1 || rec.rank > n)
        return false;
    }
  }
  return true;
}

std::int64_t MergedCost(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n) {
  MergeSharedTerms(terms, sets, n);
  std::int64_t cost = 0;
  for (const FuncSet s : sets) cost += FlagCount(s);
  return cost;
}

// Every choice in increasing variant number, each merged. For lists the closed form does not
// cover; `best` comes in as the method's starting point (cost, all first picks).
void SearchByMerging(const ColumnLists& lists, const std::vector<Column>& cols, int n,
                     ProgressReporter& progress, std::int64_t& bestCost, Ids& bestPicks,
                     VariantSearchStats& st) {
  const std::size_t count = cols.size();
  Ids digit(count, 0);
  std::vector<Ttabl> terms(count);
  std::vector<FuncSet> sets(count);
  for (;;) {
    for (std::size_t i = 0; i < count; ++i) {
      terms[i] = lists.Column(static_cast<int>(i))[Ix(cols[i].picks[Ix(digit[i])])];
      sets[i] = cols[i].funcs;
    }
    ++st.visited;
    ++st.nodes;
    progress.Tick(kPhase, st.nodes, 0);
    const std::int64_t cost = MergedCost(terms, sets, n);
    if (cost < bestCost) {
      bestCost = cost;
      for (std::size_t i = 0; i < count; ++i) bestPicks[i] = cols[i].picks[Ix(digit[i])];
    }
    std::size_t i = 0;
    while (i < count && ++digit[i] == static_cast<std::int32_t>(cols[i].picks.size()))
      digit[i++] = 0;
    if (i == count) return;
  }
}

// Disjoint sets over column indices.
class Groups {
 public:
  explicit Groups(std::size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), std::int32_t{0});
  }
  std::int32_t Find(std::int32_t x) {
    while (parent_[Ix(x)] != x) x = parent_[Ix(x)] = parent_[Ix(parent_[Ix(x)])];
    return x;
  }
  void Join(std::int32_t a, std::int32_t b) { parent_[Ix(Find(a))] = Find(b); }

 private:
  Ids parent_;
};

// The closed-form search. Terms are numbered (ids) over all candidates of all columns.
class BoundedSearch {
 public:
  BoundedSearch(const ColumnLists& lists, std::vector<Column>& cols, int m,
                const VariantSearchParams& ps, ProgressReporter& progress,
                VariantSearchStats& st)
      : cols_(cols), m_(m), ps_(ps), progress_(progress), st_(st) {
    NumberTerms(lists);
    FindContainment();
  }

  // Fills bestPicks (list indices per column) and returns the least cost.
  std::int64_t Run(Ids& bestPicks) {
    std::vector<Ids> groups = MakeGroups();
    SetPositions(groups);
    FindPlaces();
    std::int64_t total = 0;
    for (const Ids& group : groups) total += SearchGroup(group, bestPicks);
    return total;
  }

 private:
  struct Item {
    int f;
    std::int32_t pos;  // the column's place in its group's order
    Ids down;          // terms (holding the function) contained in or equal to a candidate
  };

  std::size_t At(std::int32_t term, int f) const { return Ix(term) * Ix(m_) + Ix(f); }

  void NumberTerms(const ColumnLists& lists) {
    std::unordered_map<std::uint64_t, std::int32_t> ids;
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      for (const std::int32_t p : cols_[i].picks) {
        const Term t = lists.Column(static_cast<int>(i))[Ix(p)].lits;
        const auto [it, added] = ids.try_emplace(Key(t), static_cast<std::int32_t>(terms_.size()));
        if (added) terms_.push_back(t);
        cols_[i].terms.push_back(it->second);
      }
    }
    ids_ = std::move(ids);
  }

  static std::uint64_t Key(Term t) { return std::uint64_t{t.care} << 32 | t.value; }

  // sub_[a]: the terms strictly contained in a (fewer literals, all of them in a); sup_ inverse.
  void FindContainment() {
    const std::size_t k = terms_.size();
    sub_.assign(k, {});
    sup_.assign(k, {});
    for (std::size_t a = 0; a < k; ++a) {
      const Term ta = terms_[a];
      if ((std::size_t{1} << LiteralCount(ta)) < k) {
        // Fewer proper sub-terms than terms: look each one up.
        for (std::uint32_t s = (ta.care - 1) & ta.care; s != 0; s = (s - 1) & ta.care) {
          const auto it = ids_.find(Key(Term{s, ta.value & s}));
          if (it != ids_.end()) sub_[a].push_back(it->second);
        }
      } else {
        for (std::size_t b = 0; b < k; ++b)
          if (b != a && IsContainedIn(terms_[b], ta)) sub_[a].push_back(static_cast<std::int32_t>(b));
      }
      std::ranges::sort(sub_[a]);
      for (const std::int32_t b : sub_[a]) sup_[Ix(b)].push_back(static_cast<std::int32_t>(a));
    }
  }

  // Groups of linked columns, each in search order (decreasing column index).
  std::vector<Ids> MakeGroups() {
    const std::size_t count = cols_.size();
    Groups groups(count);
    if (ps_.split) {
      // holder[(a, f)]: some column with candidate a and function f; all such are joined.
      Ids holder(terms_.size() * Ix(m_), -1);
      for (std::size_t i = 0; i < count; ++i) {
        for (const std::int32_t a : cols_[i].terms) {
          for (FuncSet s = cols_[i].funcs; s != 0; s &= s - 1) {
            std::int32_t& h = holder[At(a, std::countr_zero(s))];
            if (h < 0)
              h = static_cast<std::int32_t>(i);
            else
              groups.Join(h, static_cast<std::int32_t>(i));
          }
        }
      }
      for (std::size_t a = 0; a < terms_.size(); ++a)
        for (const std::int32_t b : sub_[a])
          for (int f = 0; f < m_; ++f) {
            const std::int32_t ha = holder[At(static_cast<std::int32_t>(a), f)];
            const std::int32_t hb = holder[At(b, f)];
            if (ha >= 0 && hb >= 0) groups.Join(ha, hb);
          }
    } else {
      for (std::size_t i = 1; i < count; ++i) groups.Join(static_cast<std::int32_t>(i), 0);
    }
    std::vector<Ids> byRoot(count);
    for (std::size_t i = count; i-- > 0;)
      byRoot[Ix(groups.Find(static_cast<std::int32_t>(i)))].push_back(
          static_cast<std::int32_t>(i));
    std::vector<Ids> result;
    for (Ids& g : byRoot)
      if (!g.empty()) result.push_back(std::move(g));
    return result;
  }

  // pos_[i]: place of column i in its group; lastPos_[(a, f)]: the last place, in a's group, of
  // a column holding f with a candidate strictly inside a (-1: none).
  void SetPositions(const std::vector<Ids>& groups) {
    pos_.assign(cols_.size(), 0);
    for (const Ids& g : groups)
      for (std::size_t p = 0; p < g.size(); ++p) pos_[Ix(g[p])] = static_cast<std::int32_t>(p);
    lastPos_.assign(terms_.size() * Ix(m_), -1);
    for (std::size_t j = 0; j < cols_.size(); ++j)
      for (const std::int32_t b : cols_[j].terms)
        for (const std::int32_t a : sup_[Ix(b)])
          for (FuncSet s = cols_[j].funcs; s != 0; s &= s - 1) {
            std::int32_t& last = lastPos_[At(a, std::countr_zero(s))];
            last = std::max(last, pos_[j]);
          }
  }

  // pool (a, f): a is a candidate of a column holding f; every minimal chosen term is one.
  // poolDown_ (a, f): a and the pool terms inside it. colItems_[j]: per function of column j,
  // the pool terms at or inside its candidates. A term inside a candidate of a column holding f
  // is linked to it, so these global sets equal those of each group.
  void FindPlaces() {
    const std::size_t k = terms_.size();
    std::vector<std::uint8_t> pool(k * Ix(m_), 0);
    for (const Column& col : cols_)
      for (const std::int32_t a : col.terms)
        for (FuncSet s = col.funcs; s != 0; s &= s - 1) pool[At(a, std::countr_zero(s))] = 1;
    poolDown_.assign(k * Ix(m_), {});
    for (std::size_t a = 0; a < k; ++a)
      for (int f = 0; f < m_; ++f) {
        if (!pool[At(static_cast<std::int32_t>(a), f)]) continue;
        Ids& d = poolDown_[At(static_cast<std::int32_t>(a), f)];
        d.push_back(static_cast<std::int32_t>(a));
        for (const std::int32_t b : sub_[a])
          if (pool[At(b, f)]) d.push_back(b);
      }
    colItems_.assign(cols_.size(), {});
    for (std::size_t j = 0; j < cols_.size(); ++j)
      for (FuncSet s = cols_[j].funcs; s != 0; s &= s - 1) {
        Item item{std::countr_zero(s), pos_[j], {}};
        for (const std::int32_t a : cols_[j].terms) {
          const Ids& d = poolDown_[At(a, item.f)];
          item.down.insert(item.down.end(), d.begin(), d.end());
        }
        std::ranges::sort(item.down);
        item.down.erase(std::ranges::unique(item.down).begin(), item.down.end());
        colItems_[j].push_back(std::move(item));
      }
    count_.assign(k * Ix(m_), 0);
    present_.assign(Ix(m_), {});
    items_.assign(Ix(m_), {});
    mark_.assign(k, 0);
  }

  std::int64_t SearchGroup(const Ids& group, Ids& bestPicks) {
    const std::int32_t last = static_cast<std::int32_t>(group.size()) - 1;
    FuncSet groupFuncs = 0;
    for (const std::int32_t i : group) groupFuncs |= cols_[Ix(i)].funcs;
    funcs_.clear();
    for (FuncSet s = groupFuncs; s != 0; s &= s - 1) {
      const int f = std::countr_zero(s);
      funcs_.push_back(f);
      items_[Ix(f)].clear();
    }
    for (const std::int32_t i : group)
      for (const Item& item : colItems_[Ix(i)]) items_[Ix(item.f)].push_back(&item);
    for (const int f : funcs_)
      std::ranges::stable_sort(items_[Ix(f)], {}, [](const Item* it) { return it->down.size(); });

    // The first complete choice is the starting best, as the method's first variant.
    Ids choice(group.size(), 0);
    for (std::int32_t p = 0; p <= last; ++p) Assign(group[Ix(p)], 0);
    std::int64_t best = Bound(last, INT64_MAX);
    Ids bestChoice = choice;
    for (std::int32_t p = last; p >= 0; --p) Unassign(group[Ix(p)], 0);

    std::int32_t level = 0;
    choice[0] = -1;
    while (level >= 0) {
      const std::int32_t col = group[Ix(level)];
      std::int32_t& c = choice[Ix(level)];
      if (c >= 0) Unassign(col, c);
      if (++c == static_cast<std::int32_t>(cols_[Ix(col)].picks.size())) {
        --level;
        continue;
      }
      Assign(col, c);
      ++st_.nodes;
      progress_.Tick(kPhase, st_.nodes, 0);
      if (level == last) {
        ++st_.visited;
        const std::int64_t cost = Bound(level, best);
        if (cost < best) {
          best = cost;
          bestChoice = choice;
        }
        continue;
      }
      if (ps_.prune && Bound(level, best) >= best) continue;
      ++level;
      choice[Ix(level)] = -1;
    }
    for (std::size_t p = 0; p < group.size(); ++p)
      bestPicks[Ix(group[p])] = cols_[Ix(group[p])].picks[Ix(bestChoice[p])];
    return best;
  }

  void Assign(std::int32_t col, std::int32_t c) {
    const std::int32_t a = cols_[Ix(col)].terms[Ix(c)];
    for (FuncSet s = cols_[Ix(col)].funcs; s != 0; s &= s - 1) {
      const int f = std::countr_zero(s);
      if (count_[At(a, f)]++ == 0) present_[Ix(f)].push_back(a);
    }
  }
  // Undoes the latest Assign still in effect (choices are undone in reverse order).
  void Unassign(std::int32_t col, std::int32_t c) {
    const std::int32_t a = cols_[Ix(col)].terms[Ix(c)];
    for (FuncSet s = cols_[Ix(col)].funcs; s != 0; s &= s - 1) {
      const int f = std::countr_zero(s);
      if (--count_[At(a, f)] == 0) present_[Ix(f)].pop_back();
    }
  }

  // A lower bound of the cost of every completion of the choices at places 0..level of the
  // group; exact when level is the group's last place. Stops early once it reaches `stop`.
  std::int64_t Bound(std::int32_t level, std::int64_t stop) {
    std::int64_t total = 0;
    for (const int f : funcs_) {
      ++stamp_;
      unsafe_.clear();
      for (const std::int32_t a : present_[Ix(f)]) {
        const bool minimal = std::ranges::none_of(
            sub_[Ix(a)], [&](std::int32_t b) { return count_[At(b, f)] != 0; });
        if (!minimal) continue;
        // A remaining column may still choose a term inside a; until then a only marks a place
        // that needs some minimal term at or below it.
        if (lastPos_[At(a, f)] > level) {
          unsafe_.push_back(a);
        } else {
          ++total;
          mark_[Ix(a)] = stamp_;
        }
      }
      for (const std::int32_t a : unsafe_) total += TakeIfFree(poolDown_[At(a, f)]);
      for (const Item* item : items_[Ix(f)])
        if (item->pos > level) total += TakeIfFree(item->down);
      if (total >= stop) return total;
    }
    return total;
  }

  // 1 and marks `down` when none of its terms is marked yet: such a place needs a minimal term
  // that no kept term and no place taken before can supply.
  int TakeIfFree(const Ids& down) {
    for (const std::int32_t b : down)
      if (mark_[Ix(b)] == stamp_) return 0;
    for (const std::int32_t b : down) mark_[Ix(b)] = stamp_;
    return 1;
  }

  std::vector<Column>& cols_;
  const int m_;
  const VariantSearchParams& ps_;
  ProgressReporter& progress_;
  VariantSearchStats& st_;

  std::vector<Term> terms_;
  std::unordered_map<std::uint64_t, std::int32_t> ids_;
  std::vector<Ids> sub_, sup_;
  Ids pos_, lastPos_;

  std::vector<int> funcs_;           // functions of the group being searched
  std::vector<Ids> poolDown_;        // (a, f): a and the terms inside it that hold f somewhere
  std::vector<std::vector<Item>> colItems_;
  std::vector<std::vector<const Item*>> items_;  // f: the group's columns holding f, smaller first
  std::vector<std::int32_t> count_;  // (a, f): chosen columns holding f that chose a
  std::vector<Ids> present_;         // f: terms with count > 0, in the order they appeared
  std::vector<std::uint64_t> mark_;
  std::uint64_t stamp_ = 0;
  Ids unsafe_;
};

}  // namespace

VariantSearchResult FindBestVariant(const ColumnLists& lists, std::span<const std::int32_t> minCount,
                                    std::span<const FuncSet> funcs, int n, int m,
                                    ProgressReporter& progress, const VariantSearchParams& ps,
                                    VariantSearchStats* st) {
  const auto start = std::chrono::steady_clock::now();
  VariantSearchStats stats;
  VariantSearchResult r;
  const std::size_t count = funcs.size();
  r.variantCount = 1;
  for (const std::int32_t c : minCount) r.variantCount *= std::max(c, 0);
  r.bestCost = static_cast<std::int64_t>(count) * m;
  if (r.variantCount != 0) {
    std::vector<Column> cols = ReadColumns(lists, minCount, funcs, ps.distinctOnly);
    r.picks.assign(count, 0);
    if (ClosedFormHolds(lists, cols, n)) {
      r.bestCost = BoundedSearch(lists, cols, m, ps, progress, stats).Run(r.picks);
    } else {
      SearchByMerging(lists, cols, n, progress, r.bestCost, r.picks, stats);
    }
    BigCount place = 1;
    for (std::size_t i = 0; i < count; ++i) {
      r.bestVariant += place * r.picks[i];
      place *= minCount[i];
      r.chosen.terms.push_back(lists.Column(static_cast<int>(i))[Ix(r.picks[i])]);
      r.chosen.sets.push_back(funcs[i]);
    }
    MergeSharedTerms(r.chosen.terms, r.chosen.sets, n);
    if (count == 0) stats.visited = 1;  // the one empty variant
  }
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
  VariantSearchResult r =
      FindBestVariant(ws.minTable, std::span(ws.minCount).first(count), funcs, ws.varCount,
                      ws.funcCount, progress, ps, st);
  ws.variantCount = std::move(r.variantCount);
  ws.bestVariant = std::move(r.bestVariant);
  ws.bestCost = r.bestCost;
  ws.chosen = std::move(r.chosen);
  ws.variantsExamined = r.examined;
}

}  // namespace velmor::engine
