// tests/reference/literal_search.h — the DNF variant search done the plain way, for differential
// tests of engine/variant_search.
//
// Every variant is materialized in the method's order (one-term 0 fastest), terms as byte arrays
// of n entries (0, 1, 3) and function sets as byte arrays of m flags; each is merged by the
// sharing rule transcribed position by position and flag by flag; the first variant of least
// cost wins. Nothing is skipped, so the cost grows with the number of variants: callers give a
// cap and get nothing back beyond it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/workspace.h"

namespace velmor::reference {

struct LiteralSearchResult {
  BigCount variantCount = 0;
  BigCount bestVariant = 0;
  std::int64_t bestCost = 0;
  Tpereb chosen;  // the best variant's terms and merged sets (empty when there is no variant)
};

// Reads ws.minTable, ws.minCount, ws.ones, ws.onesCount, varCount, funcCount.
// std::nullopt when the number of variants exceeds maxVariants.
[[nodiscard]] std::optional<LiteralSearchResult> LiteralSearch(const Workspace& ws,
                                                               std::uint64_t maxVariants);

// The sharing rule on one row of terms and sets, n positions and m flags, sets changed in place.
void LiteralMerge(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n, int m);

}  // namespace velmor::reference
