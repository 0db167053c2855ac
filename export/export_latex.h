// export/export_latex.h — the shown system and the result sheet as a LaTeX document.
//
// A complete document (article; amsmath for \text, T2A and utf8 for the Cyrillic titles): the
// title, one display per function "f_{1} = \overline{x_{2}} \cdot x_{1} \lor x_{2} \cdot
// \overline{x_{1}}" (CNF: "(x_{2} \lor x_{1}) \cdot (\overline{x_{2}} \lor \overline{x_{1}})";
// constants 0 and 1), then the result sheet as one tabular with a column per sheet column, a
// rule under the fixed row. A name of letters followed by digits is written with the digits as
// its index (x3 -> x_{3}), any other inside \text{} with LaTeX's special characters escaped.
// Sheet cells are escaped the same way; "×" becomes $\times$.
// A sheet of more than kLatexMaxCells cells is left out: the document says so in its place.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "report/shown_system.h"
#include "workspace/sheet.h"

namespace velmor::engine {

inline constexpr std::int64_t kLatexMaxCells = 20'000;

// Text-mode escapes: \ # $ % & _ { } ~ ^ as \textbackslash{}, \#, \$, \%, \&, \_, \{, \},
// \textasciitilde{}, \textasciicircum{}.
[[nodiscard]] std::string LatexEscaped(const std::string& text);
// x3 -> "x_{3}", a -> "a", anything else -> "\text{…}" (escaped).
[[nodiscard]] std::string LatexName(const std::string& name);

void WriteLatex(std::ostream& out, const ShownSystem& s, const SystemNames& names,
                const Sheet& resultSheet);

}  // namespace velmor::engine
