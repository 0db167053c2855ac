// export/cover_pla.h — a two-level cover written as a PLA file, for the method's result and for
// the exact minimum.
#pragma once

#include <ostream>
#include <vector>

#include "optimum/optimum.h"
#include "report/shown_system.h"
#include "workspace/function_table.h"
#include "workspace/method.h"

namespace velmor::engine {

// A PLA file of type fr: ".i n", ".o m", ".ilb" and ".ob" with `names` (the layout's names
// "x<n>" … "f<m>" instead when any name is empty or holds a blank), ".type fr", ".p P", one line
// per cover term (the cube, x<n> first, '-' for no literal), then one line per truth-table line
// with a value the cover does not state, ".e". DNF: a term has '1' in the columns of its
// functions and '~' (no meaning) elsewhere, and the table's 0 lines follow with '0' where a
// function is 0: ON-set = the cover, OFF-set = the table's 0 lines. CNF: the cover is the
// OFF-set (each term the cube of one sum's 0 lines, '0' in its functions' columns) and the
// table's 1 lines follow with '1'.
void WriteCoverPla(std::ostream& out, const FunctionTable& table, Method method,
                   const std::vector<CoverTerm>& cover, const SystemNames& names);

// The exact minimum's cover as a PLA file (WriteCoverPla) named ".ilb x<n> … x1", ".ob f1 …
// f<m>".
void WriteOptimumPla(std::ostream& out, const FunctionTable& table, Method method,
                     const OptimumCover& cover);

}  // namespace velmor::engine
