/*
 * Writes the solution to the stream piece by piece, between the preamble and the closing line. For
 * each stage WriteSolutionLatex prints the heading and sentence, then the tables, then the text
 * lines, and last the maps if the stage asks for them. Names and headings go through LatexEscaped,
 * and text lines through LatexTextLine, which also turns symbols into maths. A map is first made
 * into an ordinary sheet, so that WriteLatexSheet prints it like the other tables.
 */
#include "export/solution_latex.h"

#include <string_view>

#include "export/export_latex.h"
#include "export/solution.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "workspace/function_table.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

// The axis codes take row 0 and column 0, so map cell (r, c) lands in sheet cell (c + 1, r + 1);
// the corner is left unset.
Sheet MapSheet(const KarnaughMap& map) {
  Sheet sheet = HeadedSheet(map.cols + 1, map.rows + 1);
  for (int c = 0; c < map.cols; ++c)
    sheet.SetCell(c + 1, 0, AxisText(map.colCode[Ix(c)], map.colVars));
  for (int r = 0; r < map.rows; ++r) {
    sheet.SetCell(0, r + 1, AxisText(map.rowCode[Ix(r)], map.rowVars));
    for (int c = 0; c < map.cols; ++c) sheet.SetCell(c + 1, r + 1, std::string(1, map.At(r, c)));
  }
  return sheet;
}

// The braces keep the layout settings to one paragraph. The \par has to stand inside them: TeX
// applies these settings when the paragraph ends, and after the brace they would be gone. Lines
// after the first are indented by 2em.
void WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    out << "{\\raggedright\\noindent\\hangindent=2em\\hangafter=1 " << LatexTextLine(line)
        << "\\par}\n";
}

}  // namespace

std::string LatexTextLine(const std::string& line) {
  struct Symbol {
    std::string_view text, tex;
  };
  static constexpr Symbol kSymbols[] = {{"¬", "$\\neg$"},   {"·", "$\\cdot$"}, {"∨", "$\\vee$"},
                                        {"×", "$\\times$"}, {"≤", "$\\leq$"},  {"≥", "$\\geq$"},
                                        {"−", "$-$"},       {"…", "\\ldots{}"}};
  // Escaping comes first; done after the replacement, it would spoil the $ and backslashes that
  // the symbols bring in.
  const std::string escaped = LatexEscaped(line);
  std::string out;
  // Goes byte by byte, trying the symbols at each position. UTF-8 lead bytes differ from
  // continuation bytes, so no match can start in the middle of a character. A doubled hyphen comes
  // out as -{}-.
  for (std::size_t at = 0; at < escaped.size();) {
    bool replaced = false;
    for (const Symbol& s : kSymbols)
      if (escaped.compare(at, s.text.size(), s.text) == 0) {
        out += s.tex;
        at += s.text.size();
        replaced = true;
        break;
      }
    if (replaced) continue;
    out += escaped[at];
    // A hyphen or comma joins the next one into a dash or quotes: keep them apart.
    if ((escaped[at] == '-' || escaped[at] == ',') && at + 1 < escaped.size() &&
        escaped[at + 1] == escaped[at])
      out += "{}";
    ++at;
  }
  return out;
}

void WriteSolutionLatex(std::ostream& out, const ExportSource& source,
                        const std::string& optimumText) {
  const ShownSystem& s = source.system;
  WriteLatexPreamble(out);
  out << "\\section*{" << LatexEscaped(SolutionTitle(s)) << "}\n";
  if (s.unproven) out << "\\noindent\\textbf{ВНИМАНИЕ: " << LatexEscaped(kUnprovenNote) << ".}\n";
  const FunctionTable table = ReadFunctionTable(source.ws, source.truthTable);
  for (const SolutionStage& stage : SolutionStages(source, optimumText)) {
    out << "\n\\subsection*{" << LatexEscaped(stage.heading) << "}\n"
        << LatexEscaped(stage.sentence) << "\n\n";
    for (const SolutionTable& t : stage.tables) {
      if (!t.caption.empty()) out << "\\noindent " << LatexEscaped(t.caption) << "\n\n";
      WriteLatexSheet(out, t.sheet, "Таблица");
    }
    // The stage is recognised by its heading's number, so renumbering the headings means changing
    // this test. The first s.m text lines are skipped because the formulas are printed as maths
    // instead: with 3 functions and 5 lines, the last 2 remain. The minimum guards against a
    // shorter list.
    if (stage.heading.starts_with("7.")) {
      // The formulas in maths, then what follows them in the result text (the check).
      WriteLatexFormulas(out, s, source.names);
      WriteLines(
          out, {stage.lines.begin() +
                    std::min<std::ptrdiff_t>(s.m, static_cast<std::ptrdiff_t>(stage.lines.size())),
                stage.lines.end()});
    } else {
      WriteLines(out, stage.lines);
    }
    if (!stage.maps) continue;
    const bool cnf = s.method == Method::kCnf;
    for (int k = 0; k < s.m; ++k) {
      const KarnaughMap map = BuildKarnaugh(table, k);
      std::string axes;
      // The backslash stands before the first column variable. With no row variables the p == 0
      // case wins and none is printed.
      for (int p = 0; p < s.n; ++p)
        axes += (p == 0             ? ""
                 : p == map.rowVars ? " \\textbackslash{} "
                                    : " ") +
                LatexEscaped(source.names.vars[Ix(p)]);
      out << "\n\\noindent " << LatexEscaped(source.names.funcs[Ix(k)]) << ": " << axes << "\n\n";
      WriteLatexSheet(out, MapSheet(map), "Карта");
      const ShownFormula& f = s.formulas[Ix(k)];
      // Numbered from 1 in the order of the formula's parts. For a CNF the note tells the reader
      // to look for the term on the cells where its sum is 0.
      std::vector<std::string> terms;
      for (std::size_t i = 0; i < f.parts.size(); ++i)
        terms.push_back(std::to_string(i + 1) + ". " + PartText(s, source.names, f.parts[i]) +
                        (cnf ? " (нули суммы)" : ""));
      WriteLines(out, terms);
    }
  }
  out << "\n\\end{document}\n";
}

}  // namespace velmor::engine
