#include "engine/expansion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "engine/result_cells.h"
#include "workspace/index.h"

namespace velmor::engine {

// How the listing works: the clauses of a column agree at every position two of them share (the
// one-term's bit in DNF, the complement of the zero-term's bit in CNF), so a product is a set of
// positions. The fewest literals still needed to hit every clause a partial product misses is
// memoized per position set (at most 2^n of them). A branch is entered only when it can still end
// at the fewest literals, so listing costs time in proportion to the list. A product with the
// fewest literals is a smallest set of positions hitting every clause, and every choice of one of
// its positions in each clause gives it again, so the list's length is counted from these distinct
// sets (at most C(n, n/2) of them) without enumerating repeats.

namespace {

constexpr const char* kPhase = "Раскрытие скобок";
// Progress steps within one column.
constexpr std::uint64_t kParts = 1000;

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}
// a += b, in place: 64-bit counts saturate, big ones grow.
void Accumulate(std::uint64_t& a, std::uint64_t b) { a = SaturatingAdd(a, b); }
void Accumulate(BigCount& a, const BigCount& b) { a += b; }

bool Saturated(std::uint64_t c) { return c == std::numeric_limits<std::uint64_t>::max(); }

std::uint32_t LowestBit(std::uint32_t mask) { return mask & (~mask + 1u); }

// A distinct product of a compact list: where it first occurs in the listing, and how often.
struct DistinctProduct {
  Term term;
  BigCount first = 0;  // index of its first occurrence among the products of minLits literals
  BigCount count = 0;  // its occurrences
};

// The products of one column's clauses, as sets of positions (bit p = position p). Reports
// progress as column `done` of `total` (0 of 0: unknown), each column split into kParts so that
// a single long column is seen to move. Counts products as Count: 64 bits that
// saturate, or exact big integers where those saturate.
template <class Count>
class ProductSearchOf {
 public:
  ProductSearchOf(std::span<const Ttabl> clauses, int n, ProgressReporter& progress,
                  std::uint64_t done = 0, std::uint64_t total = 0)
      : n_(n), progress_(progress), done_(done), total_(total) {
    const int width = std::clamp(n, 0, kMaxVars);
    const std::uint32_t used = (1u << width) - 1u;
    for (const Ttabl& c : clauses) {
      masks_.push_back(c.lits.care & used);
      value_ |= c.lits.value;
      hasProducts_ = hasProducts_ && (c.lits.care & used) != 0;
    }
    if (hasProducts_) fewest_.assign(std::size_t{1} << width, -1);
  }

  // The fewest literals of any product, and how many products have them: over the distinct
  // products S with the fewest literals, the sum of their repeats (Repeats).
  [[nodiscard]] std::pair<int, Count> Summarize() {
    if (!hasProducts_) return {n_, Count{0}};
    const int minLits = Fewest(0, 0);
    if (masks_.empty()) return {minLits, Count{1}};
    std::vector<std::uint32_t> sets;
    CollectSets(0, 0, 0, minLits, sets);
    Count count{0};
    for (std::size_t s = 0; s < sets.size(); ++s) {
      SetColumnProgress(s, sets.size(), 0, 1);
      Tick();
      Accumulate(count, Repeats(sets[s]));
    }
    return {minLits, count};
  }

  void Visit(int minLits, const std::function<void(Term)>& visit) {
    if (!hasProducts_) return;
    const std::size_t depth = masks_.size();
    if (depth == 0) {
      if (minLits == 0) visit(Term{});
      return;
    }
    // Iterative, since a column may have thousands of clauses: terms[d] is the partial product
    // of clauses 0..d-1, rest[d] the literals of clause d not yet tried on it.
    std::vector<std::uint32_t> terms(depth + 1, 0), rest(depth, 0);
    rest[0] = masks_[0];
    std::size_t d = 0;
    for (;;) {
      if (rest[d] == 0) {
        if (d == 0) return;
        --d;
        continue;
      }
      Tick();
      const std::uint32_t grown = terms[d] | LowestBit(rest[d]);
      rest[d] &= rest[d] - 1;
      if (!Viable(grown, d + 1, minLits)) continue;
      if (d + 1 == depth) {
        visit(Term{grown, value_ & grown});
        continue;
      }
      ++d;
      terms[d] = grown;
      rest[d] = masks_[d];
    }
  }

  // Every distinct product with the fewest literals once, in the order of its first occurrence
  // in the listing, with its number of occurrences and the index of its first one. With
  // Count = std::uint64_t, exact only when the column's count of products fits 64 bits.
  [[nodiscard]] std::vector<DistinctProduct> Distinct() {
    std::vector<DistinctProduct> out;
    if (!hasProducts_) return out;
    const int minLits = Fewest(0, 0);
    if (masks_.empty()) {
      if (minLits == 0) out.push_back({Term{}, 0, 1});
      return out;
    }
    std::vector<std::uint32_t> sets;
    CollectSets(0, 0, 0, minLits, sets);
    CountCompletions(minLits);
    const std::vector<Count> firsts = Locate(sets);
    out.reserve(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s)
      out.push_back(
          {Term{sets[s], value_ & sets[s]}, BigCount(firsts[s]), BigCount(Repeats(sets[s]))});
    std::ranges::sort(out, {}, &DistinctProduct::first);
    return out;
  }

 private:
  // Every set of positions with minLits literals that hits every clause, once: at the first
  // clause the partial set misses, branch on its positions in order, and keep the positions
  // tried before out of the later branches, so the branches split the sets between them.
  void CollectSets(std::uint32_t term, std::uint32_t excluded, std::size_t from, int minLits,
                   std::vector<std::uint32_t>& sets) {
    Tick();
    std::size_t i = from;
    while (i < masks_.size() && (masks_[i] & term) != 0) ++i;
    if (i == masks_.size()) {
      sets.push_back(term);
      return;
    }
    std::uint32_t tried = 0;
    for (std::uint32_t rest = masks_[i] & ~excluded; rest != 0; rest &= rest - 1) {
      const std::uint32_t bit = LowestBit(rest);
      const std::uint32_t grown = term | bit;
      if (Viable(grown, i + 1, minLits)) CollectSets(grown, excluded | tried, i + 1, minLits, sets);
      tried |= bit;
    }
  }

  // The index in the listing of the first product equal to each set, each a product with the
  // fewest literals. Such a set is the product of every way of choosing, in each clause, one of
  // its positions in the set: a product whose choices all lie in the set is the set itself, since
  // a smaller union would hit every clause with fewer. The first of them takes each clause's
  // lowest such position. Every product the listing has before it branches off at some clause to
  // a lower position (outside the set), and there counts all the ways to end with the fewest
  // literals. The sets go clause by clause together, so that one layer of completions is looked
  // up at a time. Exact in Count; with 64-bit counts, exact when the column's count of products
  // fits.
  std::vector<Count> Locate(const std::vector<std::uint32_t>& sets) {
    std::vector<Count> firsts(sets.size(), Count{0});
    std::vector<std::uint32_t> terms(sets.size(), 0);  // each set's choices in the clauses so far
    for (std::size_t i = 0; i < masks_.size(); ++i) {
      SetColumnProgress(i, masks_.size(), 2, 3);
      IndexLayer(i + 1);
      for (std::size_t s = 0; s < sets.size(); ++s) {
        Tick();
        for (std::uint32_t rest = masks_[i]; rest != 0; rest &= rest - 1) {
          const std::uint32_t bit = LowestBit(rest);
          if ((sets[s] & bit) != 0) {
            terms[s] |= bit;
            break;
          }
          Accumulate(firsts[s], Completions(i + 1, terms[s] | bit));
        }
      }
    }
    return firsts;
  }

  // The products equal to `set`, a product with the fewest literals: the product over the
  // clauses of their positions in `set` (see Locate). 64-bit counts saturate.
  Count Repeats(std::uint32_t set) const {
    // meeting[s]: clauses with s positions in `set`.
    std::array<unsigned, kMaxVars + 1> meeting{};
    for (const std::uint32_t mask : masks_) ++meeting[Ix(std::popcount(mask & set))];
    Count count{1};
    for (std::size_t size = 2; size < meeting.size(); ++size)
      if (meeting[size] != 0 && !MultiplyByPower(count, static_cast<unsigned>(size), meeting[size]))
        break;
    return count;
  }

  // count *= base^times; false once a 64-bit count has saturated.
  static bool MultiplyByPower(BigCount& count, unsigned base, unsigned times) {
    count *= boost::multiprecision::pow(BigCount(base), times);
    return true;
  }
  static bool MultiplyByPower(std::uint64_t& count, unsigned base, unsigned times) {
    for (; times != 0; --times)
      if (__builtin_mul_overflow(count, std::uint64_t{base}, &count)) {
        count = std::numeric_limits<std::uint64_t>::max();
        return false;
      }
    return true;
  }

  // The ways for clauses i.. to complete `term`, a partial product of the clauses before i, to
  // a product of minLits literals; 0 for a term that cannot end so. REQUIRES: IndexLayer(i).
  const Count& Completions(std::size_t i, std::uint32_t term) const {
    static const Count kNone{0};
    const std::int32_t entry = where_[term];
    return entry >= 0 ? completions_[i].counts[static_cast<std::size_t>(entry)] : kNone;
  }

  // Makes where_ give the entries of layer i (and no other layer's).
  void IndexLayer(std::size_t i) {
    if (indexed_ == i) return;
    if (indexed_ < completions_.size())
      for (const std::uint32_t term : completions_[indexed_].terms) where_[term] = kNowhere;
    const auto& terms = completions_[i].terms;
    for (std::size_t e = 0; e < terms.size(); ++e) where_[terms[e]] = static_cast<std::int32_t>(e);
    indexed_ = i;
  }

  // completions_[i]: every partial product of clauses 0..i-1 that can still end with minLits
  // literals, with its number of completions; a forward pass finds them, a backward pass counts.
  // Checks their memory against kMaxCompactBytes as they grow.
  void CountCompletions(int minLits) {
    const std::size_t k = masks_.size();
    completions_.assign(k + 1, {});
    completions_[0].terms.push_back(0u);
    completions_[0].counts.emplace_back(0);
    // Every term is a set of the n positions, so a look-up is one index of 2^n entries; while
    // a layer grows, the index marks the terms it has.
    where_.assign(fewest_.size(), kNowhere);
    indexed_ = kNoLayer;
    std::uint64_t bytes = kEntryBytes;
    std::vector<std::uint32_t> grown;
    for (std::size_t i = 0; i < k; ++i) {
      SetColumnProgress(i, k, 0, 3);
      grown.clear();
      // The limit counts every viable product as it is found, repeats included, as it has
      // always counted them; a repeat is no longer stored.
      std::uint64_t found = 0;
      for (const std::uint32_t partial : completions_[i].terms)
        for (std::uint32_t rest = masks_[i]; rest != 0; rest &= rest - 1) {
          Tick();
          const std::uint32_t term = partial | LowestBit(rest);
          if (!Viable(term, i + 1, minLits)) continue;
          CheckCompactBytes(bytes + ++found * sizeof(std::uint32_t));
          if (where_[term] == kGrown) continue;
          where_[term] = kGrown;
          grown.push_back(term);
        }
      for (const std::uint32_t term : grown) where_[term] = kNowhere;
      std::ranges::sort(grown);
      bytes += grown.size() * kEntryBytes;
      CheckCompactBytes(bytes);
      Layer& next = completions_[i + 1];
      next.terms = grown;
      next.counts.assign(grown.size(), Count{0});
    }
    completions_[k].counts.assign(completions_[k].terms.size(), Count{1});
    for (std::size_t i = k; i-- > 0;) {
      SetColumnProgress(k - 1 - i, k, 1, 3);
      IndexLayer(i + 1);
      Layer& layer = completions_[i];
      for (std::size_t e = 0; e < layer.terms.size(); ++e) {
        Tick();
        Count sum{0};
        for (std::uint32_t rest = masks_[i]; rest != 0; rest &= rest - 1)
          Accumulate(sum, Completions(i + 1, layer.terms[e] | LowestBit(rest)));
        if constexpr (!std::is_same_v<Count, std::uint64_t>) {
          bytes += sum.backend().size() * sizeof(boost::multiprecision::limb_type);
          CheckCompactBytes(bytes);
        }
        layer.counts[e] = std::move(sum);
      }
    }
  }

  // Whether `term`, a partial product of clauses 0..next-1, can still end with minLits literals.
  bool Viable(std::uint32_t term, std::size_t next, int minLits) {
    return std::popcount(term) + Fewest(term, next) == minLits;
  }

  // The fewest literals to add to `term` so that it hits every clause; the result depends on
  // `term` alone. REQUIRES: `term` hits every clause before `from`. Recursion depth <= n.
  int Fewest(std::uint32_t term, std::size_t from) {
    if (fewest_[term] >= 0) return fewest_[term];
    Tick();
    std::size_t i = from;
    while (i < masks_.size() && (masks_[i] & term) != 0) ++i;
    int best = 0;
    if (i < masks_.size()) {
      best = INT_MAX;
      for (std::uint32_t rest = masks_[i]; rest != 0; rest &= rest - 1)
        best = std::min(best, 1 + Fewest(term | LowestBit(rest), i + 1));
    }
    fewest_[term] = static_cast<std::int8_t>(best);
    return best;
  }

  void Tick() { progress_.Tick(kPhase, total_ == 0 ? 0 : done_ * kParts + part_, total_ * kParts); }

  // Step `step` of `steps` in the stage `stage` of `stages` of the column's work.
  void SetColumnProgress(std::size_t step, std::size_t steps, unsigned stage, unsigned stages) {
    const double within = steps == 0 ? 0.0 : static_cast<double>(step) / static_cast<double>(steps);
    part_ = static_cast<std::uint64_t>((stage + within) / stages * (kParts - 1));
  }

  int n_;
  ProgressReporter& progress_;
  std::uint64_t done_, total_;
  std::uint64_t part_ = 0;  // of kParts, within the column
  std::vector<std::uint32_t> masks_;
  std::uint32_t value_ = 0;
  bool hasProducts_ = true;
  std::vector<std::int8_t> fewest_;  // -1 = not known yet
  // Partial products by increasing term, and their counts of completions. Kept apart so that the
  // look-ups search a dense array of terms.
  struct Layer {
    std::vector<std::uint32_t> terms;
    std::vector<Count> counts;
  };
  // The memory an entry is counted with against kMaxCompactBytes (a term and its count).
  static constexpr std::uint64_t kEntryBytes = sizeof(std::pair<std::uint32_t, Count>);
  std::vector<Layer> completions_;
  // where_[term]: the entry of `term` in layer indexed_, or kNowhere (kGrown: a term found for
  // the layer being grown).
  static constexpr std::int32_t kNowhere = -1, kGrown = -2;
  static constexpr std::size_t kNoLayer = std::numeric_limits<std::size_t>::max();
  std::vector<std::int32_t> where_;
  std::size_t indexed_ = kNoLayer;
};

using ProductSearch = ProductSearchOf<std::uint64_t>;

// `fits`: the column's count of products fits 64 bits.
std::vector<DistinctProduct> ExactDistinct(std::span<const Ttabl> clauses, int n, bool fits,
                                           ProgressReporter& progress, std::uint64_t done = 0,
                                           std::uint64_t total = 0) {
  if (fits) return ProductSearch(clauses, n, progress, done, total).Distinct();
  return ProductSearchOf<BigCount>(clauses, n, progress, done, total).Distinct();
}

std::span<const Ttabl> SurvivingClauses(const Workspace& ws, int col) {
  const auto& list = ws.clauseTable.Column(col);
  const auto count =
      std::min(list.size(), static_cast<std::size_t>(std::max(ws.clauseCount[Ix(col)], 0)));
  return std::span<const Ttabl>(list).first(count);
}

}  // namespace

ProductSummary SummarizeProducts(std::span<const Ttabl> clauses, int n,
                                 ProgressReporter& progress) {
  const auto [minLits, count] = ProductSearch(clauses, n, progress).Summarize();
  return {minLits, count};
}

void ForEachMinimalProduct(std::span<const Ttabl> clauses, int n, int minLits,
                           const std::function<void(Term)>& visit, ProgressReporter& progress) {
  ProductSearch(clauses, n, progress).Visit(minLits, visit);
}

void ExpandColumns(Workspace& ws, Sheet& result, Method orientation, ProgressReporter& progress,
                   ExpansionStats* st, std::int64_t fullListLimit) {
  const int cols = std::min(ColumnCount(ws, orientation), static_cast<int>(ws.clauseCount.size()));
  const int rows = RowCount(ws, orientation);
  const int n = ws.varCount;
  SheetLines lines(result, orientation);
  progress.Report(kPhase, 0, 2 * Ix(cols) * kParts);

  ws.minLits.resize(Ix(cols));
  ws.minCount.assign(Ix(cols), 0);
  ws.minTable.Reset(cols);
  ws.minRows = 0;

  std::vector<BigCount> counts(Ix(cols), 0);
  for (int col = 0; col < cols; ++col) {
    if (ws.clauseCount[Ix(col)] <= 0) continue;
    const auto [minLits, count] =
        ProductSearch(SurvivingClauses(ws, col), n, progress, Ix(col), 2 * Ix(cols)).Summarize();
    ws.minLits[Ix(col)] = minLits;
    // Counted again in big integers where 64 bits saturate.
    counts[Ix(col)] = Saturated(count) ? ProductSearchOf<BigCount>(SurvivingClauses(ws, col), n,
                                                                   progress, Ix(col), 2 * Ix(cols))
                                             .Summarize()
                                             .second
                                       : BigCount(count);
  }

  const int first = rows + ws.clauseRows + 2;  // position of a column's first minimal term
  auto cells = std::make_shared<ListCells>(orientation, cols, first, n);
  result.AddSource(cells);
  std::uint64_t stored = 0;
  auto grow = [&](int t) {
    if (lines.Extent() < first + t) {
      lines.SetExtent(first + t);
      ws.minRows = t;
    }
  };
  for (int col = 0; col < cols; ++col) {
    if (ws.clauseCount[Ix(col)] <= 0) continue;
    const int minLits = ws.minLits[Ix(col)];
    auto& list = ws.minTable.Column(col);
    auto& entries = cells->Column(col);
    std::int32_t& count = ws.minCount[Ix(col)];
    if (counts[Ix(col)] <= std::max<std::int64_t>(fullListLimit, 0)) {
      // The length is known: no room past it.
      const auto length = static_cast<std::size_t>(counts[Ix(col)]);
      // Checked before the room is taken; the terms already listed stay on the sheet.
      CheckMinimalTerms(stored + length);
      list.reserve(length);
      entries.reserve(length);
      ProductSearch(SurvivingClauses(ws, col), n, progress, Ix(cols + col), 2 * Ix(cols))
          .Visit(minLits, [&](Term term) {
            ++stored;
            const int t = ++count;
            grow(t);
            entries.push_back(term);
            list.push_back(Ttabl{term, minLits, 1});
          });
    } else {
      const bool fits = counts[Ix(col)] < std::numeric_limits<std::uint64_t>::max();
      const std::vector<DistinctProduct> distinct =
          ExactDistinct(SurvivingClauses(ws, col), n, fits, progress, Ix(cols + col), 2 * Ix(cols));
      CheckMinimalTerms(stored + static_cast<std::uint64_t>(kCompactTermWeight) * distinct.size());
      std::vector<Repeats> repeats;
      std::vector<BigCount> shown;
      repeats.reserve(distinct.size());
      shown.reserve(distinct.size());
      for (const DistinctProduct& d : distinct) shown.push_back(d.count);
      cells->SetRepeats(col, std::move(shown));
      list.reserve(distinct.size());
      entries.reserve(distinct.size());
      for (const DistinctProduct& d : distinct) {
        stored += static_cast<std::uint64_t>(kCompactTermWeight);
        grow(static_cast<int>(list.size()) + 1);
        entries.push_back(d.term);
        list.push_back(Ttabl{d.term, minLits, 1});
        repeats.push_back({d.first, d.count});
      }
      count = counts[Ix(col)] < kMinCountSaturated ? static_cast<std::int32_t>(counts[Ix(col)])
                                                   : kMinCountSaturated;
      ws.minTable.SetCompact(col, std::move(repeats));
      if (st != nullptr) ++st->compactColumns;
    }
    if (st != nullptr) st->listed += list.size();
  }
  result.SourceGrew();
}

}  // namespace velmor::engine
