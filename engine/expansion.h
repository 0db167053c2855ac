// engine/expansion.h — multiplies out each column's surviving clauses and lists the products
// with the fewest literals (the column's minimal terms), for both methods.
//
// A product takes one literal from every surviving clause of the column, in clause order. The
// products are ordered lexicographically by their choices, the first clause's choice most
// significant and a clause's literals in position order; equal products are listed each time
// they occur. With n = 3 and the clauses 11x then 1x1 the products are 1xx, 1x1, 11x, x11
// (fewest literals 1, one minimal term: 1xx). Every product counts, whatever the number of
// clauses: n = 4, clauses 11xx, 1x1x, x1x1, xx11 list 1xx1 and x11x. (How the listing is found
// fast: expansion.cpp.)
//
// Sheet places (sheet_lines.h), R rows: minimal term t = 1..minCount[col] (of a full list) at
// position R + clauseRows + t + 1 of the column's line, text "1x0"; the extent grows to
// R + clauseRows + t + 2 whenever a column has more minimal terms than every column before it,
// and minRows follows it (ends as the largest minCount, 0 when there is none).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/limits.h"
#include "engine/sheet_lines.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

struct ProductSummary {
  int minLits = 0;          // fewest literals of any product; n when there is no product
  std::uint64_t count = 0;  // products with minLits literals; saturates at UINT64_MAX
};

// A clause without any literal leaves no product. No clause at all makes one empty product.
// REQUIRES: the clauses' literals agree at shared positions; n <= kMaxVars.
[[nodiscard]] ProductSummary SummarizeProducts(std::span<const Ttabl> clauses, int n,
                                               ProgressReporter& progress);

// Calls `visit` with every product of exactly `minLits` literals, in listing order.
void ForEachMinimalProduct(std::span<const Ttabl> clauses, int n, int minLits,
                           const std::function<void(Term)>& visit, ProgressReporter& progress);

struct ExpansionStats {
  std::uint64_t listed = 0;          // minimal terms stored over all columns
  std::uint64_t compactColumns = 0;  // columns listed compact
};

// Starts minCount, minTable and minRows afresh (minLits is resized, its entries of columns
// without clauses keep what they held), then lists every column's minimal terms on the sheet
// and in minTable (rank = minLits, active = 1). A column without surviving clauses gets
// nothing. A column with more than `fullListLimit` minimal terms is listed compact: each
// distinct term once, in the order of its first occurrence, shown as "x01x ×12" and stored once
// in minTable with its repeats (ColumnLists::SetCompact); minCount stays the full count (up to
// kMinCountSaturated; ColumnLists::FullCount has it in 64 bits).
// Counts are exact at any size (big integers where 64 bits would not do). Throws AppError past
// kMaxMinimalTerms (terms stored) or kMaxCompactBytes (partial products kept while a compact
// column is counted) before storing what passes it.
void ExpandColumns(Workspace& ws, Sheet& result, Method orientation, ProgressReporter& progress,
                   ExpansionStats* st = nullptr, std::int64_t fullListLimit = kMaxFullList);

}  // namespace velmor::engine
