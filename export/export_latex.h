// export/export_latex.h — the shown system and the result sheet as a LaTeX document that prints
// every cell and every term exactly, inside the page.
//
// A complete document (article on A4 with 20 mm margins, so the text is 170 mm wide; T2A and
// utf8 for the Cyrillic texts; amsmath, array, longtable): the title, one paragraph per function
// "f_{1} = {\overline{x_{2}} \cdot x_{1}} \lor {x_{2} \cdot \overline{x_{1}}}" in inline maths
// (CNF: "{(x_{2} \lor x_{1})} \cdot {(\overline{x_{2}} \lor \overline{x_{1}})}"; constants 0 and
// 1). Each part is a group of its own, so TeX breaks a long formula between parts only, never
// inside one; the paragraph is ragged right with its further lines indented.
// The result sheet follows as tables in \footnotesize typewriter type: the sheet's columns are
// split into blocks that fit the text width (kLatexTextWidthPt), each block a longtable that
// repeats the sheet's fixed columns (the row headers) on its left and its fixed rows on every
// page, so a tall sheet runs on across pages. A cell text that alone is wider than the room left
// beside the row headers wraps between its characters in a column of that width.
// Cells are written by LatexCell: TeX prints exactly their characters ("--1-" never becomes a
// dash). A name of letters followed by digits is written with the digits as its index
// (x3 -> x_{3}), any other inside \text{} with LaTeX's special characters escaped.
// A sheet of more than kLatexMaxCells cells is left out: the document gives its counts in its
// place and says why.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "report/shown_system.h"
#include "workspace/sheet.h"

namespace velmor::engine {

inline constexpr std::int64_t kLatexMaxCells = 20'000;
// The text width the document sets (170 mm), and the width of one character of the tables'
// type (\footnotesize \ttfamily: 0.525 em of 8 pt), in TeX points.
inline constexpr double kLatexTextWidthPt = 483.69;
inline constexpr double kLatexCellCharPt = 4.2;

// Text-mode escapes: \ # $ % & _ { } ~ ^ as \textbackslash{}, \#, \$, \%, \&, \_, \{, \},
// \textasciitilde{}, \textasciicircum{}.
[[nodiscard]] std::string LatexEscaped(const std::string& text);
// x3 -> "x_{3}", a -> "a", anything else -> "\text{…}" (escaped).
[[nodiscard]] std::string LatexName(const std::string& name);
// A cell's text for text mode that prints exactly its characters: escaped as LatexEscaped,
// an empty group after every character that could join the next one into a ligature
// (- , ' ` < > ! ?), "×" as $\times$.
[[nodiscard]] std::string LatexCell(const std::string& cell);
// The width in points `cell` takes in the tables' type (× counts as two characters).
[[nodiscard]] double LatexCellWidth(const std::string& cell);

// The blocks of columns the sheet is printed in: each block lists its sheet columns after the
// fixed ones, in order; together they hold every column that is not fixed, each once. Each
// block's columns fit kLatexTextWidthPt beside the fixed columns (a block holds at least one).
[[nodiscard]] std::vector<std::vector<int>> LatexColumnBlocks(const Sheet& sheet);

// The document's preamble up to and including \begin{document}.
void WriteLatexPreamble(std::ostream& out);
// The formulas of the shown system, one paragraph per function.
void WriteLatexFormulas(std::ostream& out, const ShownSystem& s, const SystemNames& names);
// `sheet` as blocks of longtables, or its counts when it has more than kLatexMaxCells cells;
// `what` names it in that note ("Таблица результата").
void WriteLatexSheet(std::ostream& out, const Sheet& sheet, const std::string& what);

void WriteLatex(std::ostream& out, const ShownSystem& s, const SystemNames& names,
                const Sheet& resultSheet);

}  // namespace velmor::engine
