// export/export_json.h — the whole result as one JSON object (UTF-8, keys in this order):
//   "method"   "dnf" | "cnf";   "n", "m";   "inputs", "outputs": the names, x<n> and f1 first
//   "sheet"    {"rows", "cols", "fixedRows", "fixedCols", "cells": [[row 0 texts], …]}; "cells"
//              is null past kJsonMaxCells cells (the sizes are still given)
//   "lists"    {"mode": "full"} or {"mode": "compact", "columns": C, "limit": kMaxFullList}
//   "counts"   {"minCount": [per column], then DNF "variantCount", "bestVariant" (decimal
//              strings: they can pass 64 bits), "cost", "examined", "stopped", "costBound",
//              "firstOfCost"; CNF "sums", "literals" of the shown system}
//   "chosen"   DNF: [{"oneTerm": i, "term": "1x0", "functions": [1, 3]}] per one-term of the
//              best variant (empty without variants); CNF: [{"zeroTerm": i, "term": first
//              minimal term or "", "functions": […]}] per zero-term
//   "mend"     DNF without variants only: {"lacking": [one-terms], "variantCount",
//              "examined", "cost"} of the search over the others
//   "system"   [{"name", "constant": null | 0 | 1, "parts": ["1x0", …], "formula": text}] per
//              function; a part's digit 1 is the variable, 0 its complement (in a sum too)
//   "optimum"  when computed: {"status": "proven" | "timeLimit" | "stopped" | "tooLarge",
//              "terms": [{"cube": "1x0", "functions": […]}], "termCount", "literalCount",
//              "connectionCount", "termBound", "matches"}
// Strings are escaped as JSON requires: '"', '\' and control characters.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "export/result_export.h"

namespace velmor::engine {

inline constexpr std::int64_t kJsonMaxCells = 2'000'000;

void WriteJsonString(std::ostream& out, std::string_view text);
void WriteJson(std::ostream& out, const ExportSource& source);

}  // namespace velmor::engine
