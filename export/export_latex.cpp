#include "export/export_latex.h"

#include <cctype>
#include <string_view>

#include "export/result_export.h"
#include "report/formula_text.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::engine {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Literal(const std::string& var, bool plain) {
  return plain ? var : "\\overline{" + var + "}";
}

std::string Formula(const ShownSystem& s, const std::vector<std::string>& vars, int k) {
  static constexpr FormulaNotation kLatex{" \\cdot ", " \\lor ", Literal, "1", "0"};
  return WriteFormula(s, vars, k, kLatex);
}

std::string CellText(const std::string& cell) {
  static constexpr std::string_view kTimes = "×";
  std::string text;
  for (std::size_t at = 0; at < cell.size();) {
    const std::size_t times = cell.find(kTimes, at);
    text +=
        LatexEscaped(cell.substr(at, times == std::string::npos ? std::string::npos : times - at));
    if (times == std::string::npos) break;
    text += "$\\times$";
    at = times + kTimes.size();
  }
  return text;
}

void WriteSheet(std::ostream& out, const Sheet& sheet) {
  const int rows = sheet.RowCount(), cols = sheet.ColCount();
  const std::int64_t cells = std::int64_t{rows} * cols;
  if (cells > kLatexMaxCells) {
    out << "% The result sheet has " << cells << " cells, more than " << kLatexMaxCells << ".\n"
        << "\\noindent Таблица результата (" << rows << " строк, " << cols
        << " столбцов) не выведена: в ней больше " << kLatexMaxCells << " ячеек.\n";
    return;
  }
  out << "\\noindent\\begin{tabular}{|";
  for (int c = 0; c < cols; ++c) out << "l|";
  out << "}\n\\hline\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) out << (c ? " & " : "") << CellText(sheet.Cell(c, r));
    out << " \\\\\n";
    if (r + 1 == sheet.FixedRows() || r + 1 == rows) out << "\\hline\n";
  }
  out << "\\end{tabular}\n";
}

}  // namespace

std::string LatexEscaped(const std::string& raw) {
  // The document is UTF-8: a byte outside it would stop LaTeX.
  const std::string text = ValidUtf8(raw);
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        break;
      case '~':
        out += "\\textasciitilde{}";
        break;
      case '^':
        out += "\\textasciicircum{}";
        break;
      case '#':
      case '$':
      case '%':
      case '&':
      case '_':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      default:
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
  }
  return out;
}

std::string LatexName(const std::string& name) {
  std::size_t letters = 0;
  while (letters < name.size() && IsAsciiLetter(name[letters])) ++letters;
  std::size_t digits = letters;
  while (digits < name.size() && IsDigit(name[digits])) ++digits;
  if (letters > 0 && digits == name.size()) {
    const std::string stem = name.substr(0, letters);
    const std::string word = letters == 1 ? stem : "\\mathit{" + stem + "}";
    return digits == letters ? word : word + "_{" + name.substr(letters) + "}";
  }
  return "\\text{" + LatexEscaped(name) + "}";
}

void WriteLatex(std::ostream& out, const ShownSystem& s, const SystemNames& names,
                const Sheet& resultSheet) {
  std::vector<std::string> vars;
  for (const std::string& v : names.vars) vars.push_back(LatexName(v));
  out << "\\documentclass{article}\n"
         "\\usepackage[T2A]{fontenc}\n"
         "\\usepackage[utf8]{inputenc}\n"
         "\\usepackage[russian]{babel}\n"
         "\\usepackage{amsmath}\n"
         "\\begin{document}\n\n"
      << "\\section*{" << SystemTitle(s) << "}\n";
  for (int k = 0; k < s.m; ++k)
    out << "\\[ " << LatexName(names.funcs[Ix(k)]) << " = " << Formula(s, vars, k) << " \\]\n";
  out << "\n\\section*{Таблица результата}\n";
  WriteSheet(out, resultSheet);
  out << "\n\\end{document}\n";
}

}  // namespace velmor::engine
