#include "engine/variant_search.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/merge_shared_terms.h"
#include "workspace/app_error.h"

namespace velmor::engine {
namespace {

constexpr std::string_view kPhase = "Поиск варианта";
constexpr std::size_t kMaxRemembered = std::size_t{1} << 20;  // states kept, about 60 MB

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
      const bool seen = distinctOnly && std::ranges::any_of(cols[i].picks, [&](std::int32_t p) {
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

// The closed-form search. Terms are numbered (ids) over all candidates of all columns; a column
// is "assigned" while a choice of it is in effect.
class BoundedSearch {
 public:
  BoundedSearch(const ColumnLists& lists, std::vector<Column>& cols, int m,
                const VariantSearchParams& ps, ProgressReporter& progress, VariantSearchStats& st)
      : cols_(cols), m_(m), ps_(ps), progress_(progress), st_(st) {
    NumberTerms(lists);
    if (static_cast<std::int64_t>(terms_.size()) * m_ > kMaxSearchCells)
      throw AppError("Слишком много различных минимальных термов для поиска варианта: " +
                     std::to_string(terms_.size()) + " термов на " + std::to_string(m_) +
                     " функций, больше " + std::to_string(kMaxSearchCells) + " пар");
    FindContainment();
    FindPlaces();
  }

  // Fills bestPicks (list indices per column) and returns the least cost.
  std::int64_t Run(Ids& bestPicks) {
    std::int64_t total = 0;
    for (const Ids& group : MakeGroups()) total += SearchGroup(group, bestPicks);
    return total;
  }

 private:
  struct Item {
    int f;
    std::int32_t col;
    Ids down;  // pool terms of f at or inside the column's candidates
  };
  // 128 bits that name a search state: the terms present per function and the columns
  // assigned (zobrist keys).
  struct StateKey {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const StateKey&, const StateKey&) = default;
    StateKey& operator^=(const StateKey& o) {
      a ^= o.a;
      b ^= o.b;
      return *this;
    }
  };
  struct StateKeyHash {
    std::size_t operator()(const StateKey& k) const { return static_cast<std::size_t>(k.a); }
  };
  std::size_t At(std::int32_t term, int f) const { return Ix(term) * Ix(m_) + Ix(f); }
  static std::uint64_t Key(Term t) { return std::uint64_t{t.care} << 32 | t.value; }

  void NumberTerms(const ColumnLists& lists) {
    for (std::size_t i = 0; i < cols_.size(); ++i) {
      for (const std::int32_t p : cols_[i].picks) {
        const Term t = lists.Column(static_cast<int>(i))[Ix(p)].lits;
        const auto [it, added] = ids_.try_emplace(Key(t), static_cast<std::int32_t>(terms_.size()));
        if (added) terms_.push_back(t);
        cols_[i].terms.push_back(it->second);
      }
    }
  }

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
          if (b != a && IsContainedIn(terms_[b], ta))
            sub_[a].push_back(static_cast<std::int32_t>(b));
      }
      std::ranges::sort(sub_[a]);
      for (const std::int32_t b : sub_[a]) sup_[Ix(b)].push_back(static_cast<std::int32_t>(a));
    }
  }

  // pool (a, f): a is a candidate of a column holding f; every minimal chosen term is one.
  // poolDown_ (a, f): a and the pool terms inside it. items_[j]: per function f of column j,
  // the pool terms of f at or inside its candidates. inside_ (a, f): unassigned columns holding f
  // with a candidate strictly inside a. A term inside a candidate of a column holding f links the
  // two columns, so these global sets equal those of each group.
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
    items_.assign(cols_.size(), {});
    groupItems_.assign(Ix(m_), {});
    share_.assign(Ix(m_), 0);
    colSup_.assign(cols_.size(), {});
    inside_.assign(k * Ix(m_), 0);
    for (std::size_t j = 0; j < cols_.size(); ++j) {
      for (FuncSet s = cols_[j].funcs; s != 0; s &= s - 1) {
        Item item{std::countr_zero(s), static_cast<std::int32_t>(j), {}};
        for (const std::int32_t a : cols_[j].terms) {
          const Ids& d = poolDown_[At(a, item.f)];
          item.down.insert(item.down.end(), d.begin(), d.end());
        }
        std::ranges::sort(item.down);
        item.down.erase(std::ranges::unique(item.down).begin(), item.down.end());
        items_[j].push_back(std::move(item));
      }
      Ids& up = colSup_[j];
      for (const std::int32_t b : cols_[j].terms)
        up.insert(up.end(), sup_[Ix(b)].begin(), sup_[Ix(b)].end());
      std::ranges::sort(up);
      up.erase(std::ranges::unique(up).begin(), up.end());
      for (const std::int32_t a : up)
        for (FuncSet s = cols_[j].funcs; s != 0; s &= s - 1) ++inside_[At(a, std::countr_zero(s))];
    }
    count_.assign(k * Ix(m_), 0);
    present_.assign(Ix(m_), {});
    mark_.assign(k, 0);
    assigned_.assign(cols_.size(), -1);
    std::uint64_t seed = 0x9e3779b97f4a7c15u;
    const auto random = [&seed] {  // splitmix64
      std::uint64_t z = (seed += 0x9e3779b97f4a7c15u);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
      return z ^ (z >> 31);
    };
    termKey_.resize(k * Ix(m_));
    for (StateKey& key : termKey_) key = {random(), random()};
    colKey_.resize(cols_.size());
    for (StateKey& key : colKey_) key = {random(), random()};

    removed_.resize(cols_.size());
    for (std::size_t j = 0; j < cols_.size(); ++j) removed_[j].assign(cols_[j].picks.size(), 0);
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
      byRoot[Ix(groups.Find(static_cast<std::int32_t>(i)))].push_back(static_cast<std::int32_t>(i));
    std::vector<Ids> result;
    for (Ids& g : byRoot)
      if (!g.empty()) result.push_back(std::move(g));
    return result;
  }

  void Assign(std::int32_t col, std::int32_t pick) {
    Column& c = cols_[Ix(col)];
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
  // Undoes the latest Assign still in effect (assignments are undone in reverse order).
  void Unassign(std::int32_t col) {
    Column& c = cols_[Ix(col)];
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
  void AssignOnTrail(std::int32_t col, std::int32_t pick) {
    Assign(col, pick);
    assignTrail_.push_back(col);
  }
  void UndoTo(std::size_t assignMark, std::size_t removedMark) {
    while (assignTrail_.size() > assignMark) {
      Unassign(assignTrail_.back());
      assignTrail_.pop_back();
    }
    while (removedTrail_.size() > removedMark) {
      const auto [col, pick] = removedTrail_.back();
      removed_[Ix(col)][Ix(pick)] = 0;
      removedTrail_.pop_back();
    }
  }

  // A lower bound of the cost of every completion of the assigned columns of the group; exact
  // when all are assigned. Stops early once it reaches `stop`.
  std::int64_t Bound(std::int64_t stop) {
    std::int64_t total = 0;
    for (const int f : funcs_) {
      total += Part(f);
      if (total >= stop) return total;
    }
    return total;
  }

  // The share of function f in Bound: the kept minimal terms and the places taken.
  std::int64_t Part(int f) {
    std::int64_t part = 0;
    ++stamp_;
    unsafe_.clear();
    for (const std::int32_t a : present_[Ix(f)]) {
      const bool minimal =
          std::ranges::none_of(sub_[Ix(a)], [&](std::int32_t b) { return count_[At(b, f)] != 0; });
      if (!minimal) continue;
      // A minimal term stays one unless an unassigned column chooses a term inside it; until
      // then it only marks a place that needs some minimal term at or below it.
      if (inside_[At(a, f)] > 0) {
        unsafe_.push_back(a);
      } else {
        ++part;
        mark_[Ix(a)] = stamp_;
      }
    }
    for (const std::int32_t a : unsafe_) part += TakeIfFree(poolDown_[At(a, f)]);
    for (const Item* item : groupItems_[Ix(f)])
      if (assigned_[Ix(item->col)] < 0) part += TakeIfFree(item->down);
    return part;
  }

  // 1 and marks `down` when none of its terms is marked yet: such a place needs a minimal term
  // that no kept term and no place taken before can supply.
  int TakeIfFree(const Ids& down) {
    for (const std::int32_t b : down)
      if (mark_[Ix(b)] == stamp_) return 0;
    for (const std::int32_t b : down) mark_[Ix(b)] = stamp_;
    return 1;
  }

  // Below the current state: drops every candidate of an unassigned column whose choice alone
  // lifts the bound to limit_, and assigns a column left with one candidate, until nothing
  // changes. Then names the column to branch on: the one with fewest candidates left (ties: the
  // first in the group's order), its candidates by increasing bound. col = -1 when every column
  // is assigned. False when some column has no candidate left: no completion beats limit_.
  bool Choose(std::int32_t& col, std::vector<std::pair<std::int64_t, std::int32_t>>& picks) {
    col = -1;
    if (!ps_.lookAhead) {
      for (const std::int32_t c : order_) {
        if (assigned_[Ix(c)] >= 0) continue;
        col = c;
        const auto count = static_cast<std::int32_t>(cols_[Ix(c)].picks.size());
        for (std::int32_t p = 0; p < count; ++p)
          if (!removed_[Ix(c)][Ix(p)]) picks.emplace_back(0, p);
        return true;
      }
      return true;
    }
    std::vector<std::pair<std::int64_t, std::int32_t>> viable;
    for (bool changed = true; changed;) {
      changed = false;
      col = -1;
      // A choice changes only the shares of the column's own functions.
      std::int64_t base = 0;
      for (const int f : funcs_) base += share_[Ix(f)] = Part(f);
      for (const std::int32_t c : order_) {
        if (assigned_[Ix(c)] >= 0) continue;
        viable.clear();
        const auto count = static_cast<std::int32_t>(cols_[Ix(c)].picks.size());
        for (std::int32_t p = 0; p < count; ++p) {
          if (removed_[Ix(c)][Ix(p)]) continue;
          Assign(c, p);
          std::int64_t bound = base;
          for (FuncSet s = cols_[Ix(c)].funcs; s != 0; s &= s - 1) {
            const int f = std::countr_zero(s);
            bound += Part(f) - share_[Ix(f)];
          }
          Unassign(c);
          if (bound >= limit_) {
            removed_[Ix(c)][Ix(p)] = 1;
            removedTrail_.emplace_back(c, p);
          } else {
            viable.emplace_back(bound, p);
          }
        }
        if (viable.empty()) return false;
        if (viable.size() == 1) {
          AssignOnTrail(c, viable[0].second);
          base = 0;
          for (const int f : funcs_) base += share_[Ix(f)] = Part(f);
          if (base >= limit_) return false;
          changed = true;
        } else if (col < 0 || viable.size() < picks.size()) {
          col = c;
          picks = viable;
        }
      }
    }
    std::ranges::sort(picks);
    return true;
  }

  // Searches the completions of the current state for one costing less than limit_. With
  // firstOnly it stops at the first one found; otherwise limit_ drops to each one found. The
  // last one found is in found_. The state is as before on return.
  bool Solve(const Ids& group, bool firstOnly) {
    struct Frame {
      std::int32_t col = -1;
      std::vector<std::pair<std::int64_t, std::int32_t>> picks;  // (bound, pick), in try order
      std::size_t next = 0;
      std::size_t assignMark = 0, removedMark = 0;  // trail sizes below the node's own changes
      StateKey key;
    };
    const std::size_t baseAssign = assignTrail_.size(), baseRemoved = removedTrail_.size();
    std::vector<Frame> frames;
    bool found = false, stop = false;
    // Takes the current state as a node: cuts it, or notes a complete choice, or pushes a level.
    const auto visit = [&] {
      ++st_.nodes;
      progress_.Tick(kPhase, st_.nodes, 0);
      if (Bound(limit_) >= limit_) return;
      StateKey key = presentKey_;
      key ^= assignedKey_;
      if (ps_.remember) {
        // Completions depend only on the terms present and on which columns are assigned.
        const auto it = searched_.find(key);
        if (it != searched_.end() && it->second >= limit_) return;
      }
      Frame fr;
      if (!Choose(fr.col, fr.picks)) return;
      if (fr.col < 0) {
        ++st_.visited;
        found = true;
        for (const std::int32_t i : group) found_[Ix(i)] = assigned_[Ix(i)];
        if (firstOnly)
          stop = true;
        else
          limit_ = Bound(limit_);
        return;
      }
      fr.assignMark = assignTrail_.size();
      fr.removedMark = removedTrail_.size();
      fr.key = key;
      frames.push_back(std::move(fr));
    };
    visit();
    while (!stop && !frames.empty()) {
      Frame& fr = frames.back();
      UndoTo(fr.assignMark, fr.removedMark);
      while (fr.next < fr.picks.size() && removed_[Ix(fr.col)][Ix(fr.picks[fr.next].second)])
        ++fr.next;
      if (fr.next == fr.picks.size()) {
        // Every completion of the node was cut or costed: none costs less than limit_.
        if (ps_.remember) {
          if (searched_.size() >= kMaxRemembered) searched_.clear();
          std::int64_t& known = searched_[fr.key];
          known = std::max(known, limit_);
        }
        frames.pop_back();
        continue;
      }
      AssignOnTrail(fr.col, fr.picks[fr.next++].second);
      visit();
    }
    UndoTo(baseAssign, baseRemoved);
    return found;
  }

  // Every choice in increasing variant number, no bound: the reference for the bounded search.
  // The first one is the starting best, already counted.
  std::int64_t Enumerate(const Ids& group, std::int64_t best, Ids& bestChoice) {
    --st_.visited;
    Ids choice(order_.size(), -1);
    std::size_t level = 0;
    while (true) {
      const std::int32_t col = order_[level];
      if (choice[level] >= 0) Unassign(col);
      if (++choice[level] == static_cast<std::int32_t>(cols_[Ix(col)].picks.size())) {
        choice[level] = -1;
        if (level == 0) return best;
        --level;
        continue;
      }
      Assign(col, choice[level]);
      ++st_.nodes;
      progress_.Tick(kPhase, st_.nodes, 0);
      if (level + 1 < order_.size()) {
        ++level;
        continue;
      }
      ++st_.visited;
      const std::int64_t cost = Bound(best);
      if (cost < best) {
        best = cost;
        for (const std::int32_t i : group) bestChoice[Ix(i)] = assigned_[Ix(i)];
      }
    }
  }

  std::int64_t SearchGroup(const Ids& group, Ids& bestPicks) {
    FuncSet groupFuncs = 0;
    for (const std::int32_t i : group) groupFuncs |= cols_[Ix(i)].funcs;
    funcs_.clear();
    for (FuncSet s = groupFuncs; s != 0; s &= s - 1) funcs_.push_back(std::countr_zero(s));
    for (const int f : funcs_) groupItems_[Ix(f)].clear();
    for (const std::int32_t i : group)
      for (const Item& item : items_[Ix(i)]) groupItems_[Ix(item.f)].push_back(&item);
    // A greedy packing takes small places first.
    for (const int f : funcs_)
      std::ranges::stable_sort(groupItems_[Ix(f)], {},
                               [](const Item* it) { return it->down.size(); });

    // Columns with one candidate take it for good; the others are searched, order_ in
    // decreasing column index: the most significant digit of the variant number first.
    order_.clear();
    for (const std::int32_t i : group) {
      if (cols_[Ix(i)].picks.size() == 1)
        AssignOnTrail(i, 0);
      else
        order_.push_back(i);
    }
    const std::size_t fixedMark = assignTrail_.size();

    // The first complete choice is the starting best, as the method's first variant.
    for (const std::int32_t i : order_) AssignOnTrail(i, 0);
    std::int64_t best = Bound(INT64_MAX);
    Ids bestChoice(cols_.size(), 0);
    UndoTo(fixedMark, 0);

    if (!order_.empty() && !ps_.prune) {
      best = Enumerate(group, best, bestChoice);
    } else if (!order_.empty()) {
      // Least cost first, by any order of choices. If the first variant does not have it, the
      // first variant that does is built digit by digit, most significant first: each digit
      // takes its smallest pick that still completes at that cost.
      limit_ = best;
      found_.assign(cols_.size(), 0);
      if (Solve(group, false)) {
        best = limit_;
        limit_ = best + 1;
        for (const std::int32_t col : order_) {
          const auto count = static_cast<std::int32_t>(cols_[Ix(col)].picks.size());
          for (std::int32_t p = 0; p < count; ++p) {
            const bool known = p == found_[Ix(col)];  // found_ agrees with every digit fixed
            AssignOnTrail(col, p);
            if (known || Solve(group, true)) break;
            UndoTo(assignTrail_.size() - 1, removedTrail_.size());
          }
        }
        for (const std::int32_t i : group) bestChoice[Ix(i)] = assigned_[Ix(i)];
      }
    }
    UndoTo(0, 0);
    for (const std::int32_t i : group) bestPicks[Ix(i)] = cols_[Ix(i)].picks[Ix(bestChoice[Ix(i)])];
    return best;
  }

  std::vector<Column>& cols_;
  const int m_;
  const VariantSearchParams& ps_;
  ProgressReporter& progress_;
  VariantSearchStats& st_;

  std::vector<Term> terms_;
  std::unordered_map<std::uint64_t, std::int32_t> ids_;
  std::vector<Ids> sub_, sup_, colSup_;
  std::vector<Ids> poolDown_;             // (a, f): a and the pool terms of f inside it
  std::vector<std::vector<Item>> items_;  // column: one per function it holds
  std::vector<std::int32_t> inside_;      // (a, f)
  std::vector<std::int32_t> count_;       // (a, f): assigned columns holding f that chose a
  std::vector<Ids> present_;              // f: terms with count > 0, in the order they came
  std::vector<std::uint64_t> mark_;
  std::uint64_t stamp_ = 0;
  Ids unsafe_;

  std::vector<int> funcs_;                            // functions of the group being searched
  std::vector<std::vector<const Item*>> groupItems_;  // f: the group's items, smaller first
  std::vector<std::int64_t> share_;  // f: Part(f) at the state Choose is looking from
  Ids order_;                        // the group's columns with several candidates
  std::int64_t limit_ = 0;           // Solve looks for a cost below it
  Ids found_;                        // per column: the pick of the last solution found
  Ids assigned_;                     // per column: the pick in effect, -1 when none
  std::vector<std::vector<std::uint8_t>> removed_;  // per column and pick: dropped by look-ahead
  Ids assignTrail_;
  std::vector<std::pair<std::int32_t, std::int32_t>> removedTrail_;

  // Zobrist keys of the search state, and per state searched through a cost that none of its
  // completions goes below.
  std::vector<StateKey> termKey_, colKey_;
  StateKey presentKey_, assignedKey_;
  std::unordered_map<StateKey, std::int64_t, StateKeyHash> searched_;
};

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
  r.variantCount = 1;
  for (const std::int32_t c : minCount) r.variantCount *= std::max(c, 0);
  r.bestCost = static_cast<std::int64_t>(count) * m;
  if (r.variantCount != 0) {
    std::vector<Column> cols = ReadColumns(lists, minCount, funcs, ps.distinctOnly);
    r.picks.assign(count, 0);
    if (ps.closedForm && ClosedFormHolds(lists, cols, n)) {
      // Counts the first variant once; each group counts the complete choices it costs beyond
      // its first, each of which stands for one more variant.
      stats.visited = 1;
      // Tables span the functions the sets hold, whatever m says.
      FuncSet held = 0;
      for (const FuncSet f : funcs) held |= f;
      const auto width = static_cast<int>(std::bit_width(held));
      r.bestCost = BoundedSearch(lists, cols, width, ps, progress, stats).Run(r.picks);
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
  // The method's starting point stays if the search is cancelled.
  ws.variantCount = 1;
  for (std::size_t i = 0; i < count; ++i) ws.variantCount *= std::max(ws.minCount[i], 0);
  ws.bestCost = static_cast<std::int64_t>(count) * ws.funcCount;
  ws.bestVariant = 0;
  ws.chosen = {};
  ws.variantsExamined = 0;
  VariantSearchResult r = FindBestVariant(ws.minTable, std::span(ws.minCount).first(count), funcs,
                                          ws.varCount, ws.funcCount, progress, ps, st);
  ws.variantCount = std::move(r.variantCount);
  ws.bestVariant = std::move(r.bestVariant);
  ws.bestCost = r.bestCost;
  ws.chosen = std::move(r.chosen);
  ws.variantsExamined = r.examined;
}

}  // namespace velmor::engine
