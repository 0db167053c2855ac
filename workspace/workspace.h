// workspace/workspace.h — the one minimization workspace, every variable by its method name.
//
// Counts and sizes follow the method; storage is packed (see term.h, tables.h). Method:
// in the DNF path a column of diffTable is a one-term and a row a zero-term; in the CNF path,
// after the transposition, a column is a zero-term and a row a one-term.
// Deliberately absent: the expansion levels (`levels`, `levelLast`, `dashTerm`) and the array
// of all variants, which the depth-first expansion and the lazy variant search never build.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "workspace/tables.h"
#include "workspace/term.h"

namespace velmor {

struct Workspace {
  std::int32_t step = 0;
  std::int32_t varCount = 0;   // n
  std::int32_t funcCount = 0;  // m
  std::int32_t lineCount = 0;  // N = 2^n, 0 for a negative n

  std::vector<Tkon> ones, zeros;  // N entries; the first onesCount / zerosCount are valid
  std::int32_t onesCount = 0, zerosCount = 0;

  DiffTable diffTable;                    // (row, column): computed from the terms when read
  ColumnLists clauseTable;                // per column: its surviving clauses, in row order
  ColumnLists minTable;                   // per column: its minimal terms, in listing order
  std::vector<std::int32_t> clauseCount;  // per column
  std::vector<std::int32_t> minLits;      // per column
  std::vector<std::int32_t> minCount;     // per column
  std::int32_t clauseRows = 0, minRows = 0;

  BigCount variantCount = 0;  // product of minCount over the one-terms
  std::int64_t bestCost = 0;
  BigCount bestVariant = 0;
  Tpereb chosen;  // terms and merged sets of variant bestVariant (empty when there is none)
  // Complete choices whose cost the search computed; every other variant was excluded exactly
  // (equal terms, bound, independent groups). Shown with the result.
  std::uint64_t variantsExamined = 0;
  // Set when the user stopped the search: the variant above is the best found by then, the
  // least cost is at least costBound, and firstOfCost tells whether no earlier variant can
  // have the same cost. Without a stop: false, bestCost, true.
  bool searchStopped = false;
  std::int64_t costBound = 0;
  bool firstOfCost = true;

  std::string fileName;
};

}  // namespace velmor
