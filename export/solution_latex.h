// export/solution_latex.h — the worked solution (solution.h) as a LaTeX document for pdflatex,
// laid out as export_latex.h lays out the result: every stage a \section* with its sentence,
// its tables as blocks of longtables that fit the page (or their counts past kLatexMaxCells),
// the formulas as paragraphs that break between terms, the texts ragged right with the
// result text's ¬ · ∨ × written as maths. A Karnaugh map is a table of its cells under its axis
// codes, with the formula's terms listed below it (the frames in colour are the HTML's).
#pragma once

#include <ostream>
#include <string>

#include "export/result_export.h"

namespace velmor::engine {

// A text line of the result or the exact minimum for LaTeX's text mode: escaped, its symbols
// as maths.
[[nodiscard]] std::string LatexTextLine(const std::string& line);

void WriteSolutionLatex(std::ostream& out, const ExportSource& source,
                        const std::string& optimumText);

}  // namespace velmor::engine
