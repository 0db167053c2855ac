// search/detail/search_problem.h — the variant search as a problem over distinct terms.
//
// Every one-term (column) has a list of candidates: the indices into its minimal-term list that
// the search tries (only the first occurrence of each distinct term, or all of them), and the id
// of each candidate's term among the distinct terms of all columns. Terms are numbered in the
// order they are first met, column 0 first.
//
// Closed form of the cost. When every listed term has rank = literal count, rank in 1..n and is
// active (as the expansion lists them), MergeSharedTerms leaves function f counted once for every
// distinct chosen term, among the columns holding f, that contains no strictly shorter chosen
// term of those columns. ChoiceCost is that sum over the functions.
//
// Groups. Columns are linked when they hold a common function and a candidate of one is equal
// to, or contained in, a candidate of the other. Linked columns form groups; a choice in one
// group never changes the cost of another, so each group can be searched alone, and the first
// cheapest choices of the groups together make the first cheapest variant.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "workspace/progress.h"
#include "workspace/tables.h"
#include "workspace/term.h"

namespace velmor::engine::detail {

using Ids = std::vector<std::int32_t>;

// The candidates of one column.
struct Column {
  Ids picks;  // indices into the column's minimal-term list as stored, increasing (a compact
              // list: its entries, ColumnLists::FullIndex gives the place in the full list)
  Ids terms;  // distinct-term id of each pick
  FuncSet funcs = 0;
};

struct SearchProblem {
  std::vector<Column> cols;
  std::vector<Term> terms;  // distinct terms, by id
  int width = 0;            // functions spanned: bit_width of the union of the sets
  // sub[a]: ids of the terms strictly contained in term a (fewer literals, every one of them in
  // a), increasing; sup is the inverse relation.
  std::vector<Ids> sub, sup;
};

// REQUIRES: minCount.size() == funcs.size() <= lists.Cols(), each list that is not compact at
// least minCount[i] long, every minCount[i] >= 1.
// With `progress`, a stop or the time limit ends the work early (PollStop): the problem is then
// incomplete, to be dropped, and progress->StopRequested() is true.
[[nodiscard]] SearchProblem MakeSearchProblem(const ColumnLists& lists,
                                              std::span<const std::int32_t> minCount,
                                              std::span<const FuncSet> funcs, bool distinctOnly,
                                              ProgressReporter* progress = nullptr);

// True when the closed form of the cost holds for every candidate.
[[nodiscard]] bool ClosedFormHolds(const ColumnLists& lists, const SearchProblem& problem, int n);

// The cost of a complete choice by the closed form; choice[i] indexes cols[i].picks.
[[nodiscard]] std::int64_t ChoiceCost(const SearchProblem& problem,
                                      std::span<const std::int32_t> choice);

// The groups of linked columns, each in increasing column order, ordered by their first column.
// Without `split`, one group of every column.
[[nodiscard]] std::vector<Ids> SplitGroups(const SearchProblem& problem, bool split);

}  // namespace velmor::engine::detail
