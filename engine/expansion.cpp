#include "engine/expansion.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/limits.h"
#include "workspace/index.h"

namespace velmor::engine {

namespace {

constexpr const char* kPhase = "Раскрытие скобок";

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint32_t LowestBit(std::uint32_t mask) { return mask & (~mask + 1u); }

// The products of one column's clauses, as sets of positions (bit p = position p). Reports
// progress as `done` of `total` (0 of 0: unknown).
class ProductSearch {
 public:
  ProductSearch(std::span<const Ttabl> clauses, int n, ProgressReporter& progress,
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

  [[nodiscard]] ProductSummary Summarize() {
    if (!hasProducts_) return {n_, 0};
    const int minLits = Fewest(0, 0);
    std::unordered_map<std::uint32_t, std::uint64_t> layer{{0u, 1u}}, next;
    for (std::size_t i = 0; i < masks_.size(); ++i) {
      next.clear();
      for (const auto& [term, ways] : layer) {
        for (std::uint32_t rest = masks_[i]; rest != 0; rest &= rest - 1) {
          Tick();
          const std::uint32_t grown = term | LowestBit(rest);
          if (Viable(grown, i + 1, minLits)) next[grown] = SaturatingAdd(next[grown], ways);
        }
      }
      std::swap(layer, next);
    }
    std::uint64_t count = 0;
    for (const auto& entry : layer) count = SaturatingAdd(count, entry.second);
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

 private:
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

  void Tick() { progress_.Tick(kPhase, done_, total_); }

  int n_;
  ProgressReporter& progress_;
  std::uint64_t done_, total_;
  std::vector<std::uint32_t> masks_;
  std::uint32_t value_ = 0;
  bool hasProducts_ = true;
  std::vector<std::int8_t> fewest_;  // -1 = not known yet
};

std::span<const Ttabl> SurvivingClauses(const Workspace& ws, int col) {
  const auto& list = ws.clauseTable.Column(col);
  const auto count =
      std::min(list.size(), static_cast<std::size_t>(std::max(ws.clauseCount[Ix(col)], 0)));
  return std::span<const Ttabl>(list).first(count);
}

}  // namespace

ProductSummary SummarizeProducts(std::span<const Ttabl> clauses, int n,
                                 ProgressReporter& progress) {
  return ProductSearch(clauses, n, progress).Summarize();
}

void ForEachMinimalProduct(std::span<const Ttabl> clauses, int n, int minLits,
                           const std::function<void(Term)>& visit, ProgressReporter& progress) {
  ProductSearch(clauses, n, progress).Visit(minLits, visit);
}

void ExpandColumns(Workspace& ws, Sheet& result, Orientation orientation,
                   ProgressReporter& progress, ExpansionStats* st) {
  const int cols = std::min(ColumnCount(ws, orientation), static_cast<int>(ws.clauseCount.size()));
  const int rows = RowCount(ws, orientation);
  const int n = ws.varCount;
  SheetLines lines(result, orientation);
  progress.Report(kPhase, 0, 2 * Ix(cols));

  ws.minLits.resize(Ix(cols));
  ws.minCount.assign(Ix(cols), 0);
  ws.minTable.Reset(cols);
  ws.minRows = 0;

  std::uint64_t total = 0, most = 0;
  for (int col = 0; col < cols; ++col) {
    if (ws.clauseCount[Ix(col)] <= 0) continue;
    const ProductSummary s =
        ProductSearch(SurvivingClauses(ws, col), n, progress, Ix(col), 2 * Ix(cols)).Summarize();
    ws.minLits[Ix(col)] = s.minLits;
    total = SaturatingAdd(total, s.count);
    most = std::max(most, s.count);
  }
  CheckMinimalTerms(total);
  CheckResultCells(cols + 2,
                   std::int64_t{rows} + ws.clauseRows + static_cast<std::int64_t>(most) + 2, n);

  for (int col = 0; col < cols; ++col) {
    if (ws.clauseCount[Ix(col)] <= 0) continue;
    const int minLits = ws.minLits[Ix(col)];
    auto& list = ws.minTable.Column(col);
    std::int32_t& count = ws.minCount[Ix(col)];
    ProductSearch(SurvivingClauses(ws, col), n, progress, Ix(cols + col), 2 * Ix(cols))
        .Visit(minLits, [&](Term term) {
          const int t = ++count;
          if (lines.Extent() < rows + ws.clauseRows + t + 2) {
            lines.SetExtent(rows + ws.clauseRows + t + 2);
            ws.minRows = t;
          }
          lines.Write(col, rows + ws.clauseRows + t + 1, ToText(term, n, TermStyle::kList));
          list.push_back(Ttabl{term, minLits, 1});
        });
    if (st != nullptr) st->listed += static_cast<std::uint64_t>(count);
  }
}

}  // namespace velmor::engine
