/*
 * Turns a shown system and its result sheet into one LaTeX document: the preamble, a formula
 * paragraph per function, then the sheet as tables. WriteLatex fixes the order, since the preamble
 * opens the document and defines the command the formula paragraphs use. For the sheet, column
 * widths are estimated in points from character counts, the columns are packed into blocks that
 * fit beside the fixed ones, and each block becomes a longtable. The estimates hold only while the
 * width constants agree with the lengths the preamble sets.
 */
#include "export/export_latex.h"

#include <algorithm>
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

constexpr std::string_view kTimes = "×";
// Space a table column takes beyond its text: \tabcolsep (3 pt) on either side and one rule.
constexpr double kColumnPaddingPt = 2 * 3.0 + 0.4;
// Kept free of the text width: TeX's rounding and the first rule.
constexpr double kWidthSlackPt = 4.0;

// The bar spans the whole name, index included: x_{3} becomes \overline{x_{3}}.
std::string Literal(const std::string& var, bool plain) {
  return plain ? var : "\\overline{" + var + "}";
}

// The length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t CodePointLength(char lead) {
  // Bytes below 0xC0 are ASCII or continuation bytes; both count as one, so a walk over the text
  // moves forward even from a stray continuation byte. A lead of 0xC3 gives 2, 0xE2 gives 3.
  const auto b = static_cast<unsigned char>(lead);
  return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// The text's code points, each as its bytes.
std::vector<std::string> CodePoints(const std::string& text) {
  std::vector<std::string> points;
  for (std::size_t at = 0; at < text.size();) {
    // A sequence cut off by the end of the text is shortened to the bytes that are left.
    const std::size_t len = std::min(CodePointLength(text[at]), text.size() - at);
    points.push_back(text.substr(at, len));
    at += len;
  }
  return points;
}

// The formula of function k with each part as a group of its own: TeX may break a line after
// an operator between groups, never inside one.
std::string Formula(const ShownSystem& s, const std::vector<std::string>& vars, int k) {
  static constexpr FormulaNotation kLatex{" \\cdot ", " \\lor ", Literal, "1", "0"};
  const ShownFormula& f = s.formulas[Ix(k)];
  const bool dnf = s.method == Method::kDnf;
  if (f.constant) return f.value ? "1" : "0";
  // An empty disjunction is false and an empty conjunction is true.
  if (f.parts.empty()) return dnf ? "0" : "1";
  std::string text;
  for (const Term part : f.parts) {
    std::string piece = WritePart(s, vars, part, kLatex);
    // Only a CNF sum of several literals standing beside other sums needs parentheses; a DNF
    // product already binds tighter than the disjunction around it.
    if (!dnf && f.parts.size() > 1 && LiteralCount(part) > 1) piece = "(" + piece + ")";
    if (!text.empty()) text += dnf ? kLatex.disj : kLatex.conj;
    text += "{" + piece + "}";
  }
  return text;
}

// Column widths in points, fixed columns included.
std::vector<double> ColumnWidths(const Sheet& sheet) {
  std::vector<double> widths(Ix(sheet.ColCount()), 0.0);
  for (int c = 0; c < sheet.ColCount(); ++c)
    for (int r = 0; r < sheet.RowCount(); ++r)
      widths[Ix(c)] = std::max(widths[Ix(c)], LatexCellWidth(sheet.Cell(c, r)));
  // Ten characters give 10 * 4.2 + 6.4 = 48.4 pt. Even a column of empty cells keeps its 6.4 pt,
  // so no width is zero.
  for (double& w : widths) w += kColumnPaddingPt;
  return widths;
}

double RowHeaderWidth(const Sheet& sheet, const std::vector<double>& widths) {
  double width = 0;
  for (int c = 0; c < sheet.FixedCols(); ++c) width += widths[Ix(c)];
  return width;
}

// The widest a column may be beside the row headers.
double ColumnRoom(const Sheet& sheet, const std::vector<double>& widths) {
  // Row headers of 27.4 pt (five characters) leave 483.69 - 4 - 27.4 = 452.29 pt. Very wide
  // headers could leave a negative figure, so the room never drops below ten characters with
  // padding, 48.4 pt.
  return std::max(kLatexTextWidthPt - kWidthSlackPt - RowHeaderWidth(sheet, widths),
                  10 * kLatexCellCharPt + kColumnPaddingPt);
}

void WriteBlock(std::ostream& out, const Sheet& sheet, const std::vector<int>& block,
                const std::vector<double>& widths, double room) {
  std::vector<int> columns;
  for (int c = 0; c < sheet.FixedCols(); ++c) columns.push_back(c);
  columns.insert(columns.end(), block.begin(), block.end());
  std::vector<bool> wraps;
  out << "\\begin{longtable}{|";
  for (const int c : columns) {
    const bool wrap = widths[Ix(c)] > room;
    wraps.push_back(wrap);
    if (wrap)
      out << ">{\\raggedright\\arraybackslash}p{" << static_cast<int>(room - kColumnPaddingPt)
          << "pt}|";
    else
      out << "l|";
  }
  out << "}\n\\hline\n";
  const auto row = [&](int r) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string& cell = sheet.Cell(columns[i], r);
      if (i > 0) out << " & ";
      if (!wraps[i]) {
        out << LatexCell(cell);
        continue;
      }
      // TeX finds no break inside an unspaced text, so one is offered after each character.
      // Cutting by code points keeps Cyrillic letters whole and leaves "×" in one piece for
      // LatexCell to recognize.
      for (const std::string& point : CodePoints(cell)) out << LatexCell(point) << "\\allowbreak{}";
    }
    out << " \\\\\n";
  };
  const int fixedRows = std::min(sheet.FixedRows(), sheet.RowCount());
  for (int r = 0; r < fixedRows; ++r) row(r);
  if (fixedRows > 0) out << "\\hline\n";
  // Longtable repeats what stands before \endhead at the top of each page, so the fixed rows have
  // to be written first. The rule before \endfoot closes the table at the foot of each page.
  out << "\\endhead\n\\hline\n\\endfoot\n";
  for (int r = fixedRows; r < sheet.RowCount(); ++r) row(r);
  out << "\\end{longtable}\n";
}

}  // namespace

// Goes byte by byte, which works for UTF-8 because the bytes of a multi-byte character are all
// 0x80 or above and match no case here. "a_1%" becomes "a\_1\%".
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
        // Line breaks and tabs become spaces too; an empty line in the output would start a new
        // paragraph.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
  }
  return out;
}

// Cuts the cell at each "×" and escapes only the text between, so the dollar signs around \times
// stay maths. "--1×" becomes "-{}-{}1$\times$".
std::string LatexCell(const std::string& cell) {
  static constexpr std::string_view kLigatureChars = "-,'`<>!?";
  std::string text;
  for (std::size_t at = 0; at < cell.size();) {
    const std::size_t times = cell.find(kTimes, at);
    const std::string plain =
        cell.substr(at, times == std::string::npos ? std::string::npos : times - at);
    // No escape sequence holds one of these characters.
    for (const char c : LatexEscaped(plain)) {
      text += c;
      if (kLigatureChars.find(c) != std::string_view::npos) text += "{}";
    }
    if (times == std::string::npos) break;
    text += "$\\times$";
    at = times + kTimes.size();
  }
  return text;
}

// Counts code points of the raw cell, not bytes or escapes, since an escape prints as one
// character. "1×0" counts 1 + 2 + 1 = 4 characters, 16.8 pt.
double LatexCellWidth(const std::string& cell) {
  double chars = 0;
  for (const std::string& point : CodePoints(cell)) chars += point == kTimes ? 2 : 1;
  return chars * kLatexCellCharPt;
}

// Fills the blocks greedily from left to right. With 452.29 pt of room and columns of 48.4 pt,
// nine columns fit (435.6 pt) and the tenth opens a new block.
std::vector<std::vector<int>> LatexColumnBlocks(const Sheet& sheet) {
  const std::vector<double> widths = ColumnWidths(sheet);
  const double room = ColumnRoom(sheet, widths);
  std::vector<std::vector<int>> blocks;
  double used = room;  // a full block: the first column starts a new one
  for (int c = sheet.FixedCols(); c < sheet.ColCount(); ++c) {
    // WriteBlock wraps a wider column to the room, so it counts as exactly the room and ends up
    // alone in its block.
    const double width = std::min(widths[Ix(c)], room);
    // Every width is above zero, so the first column always passes this test and blocks.back() has
    // a block to return.
    if (used + width > room) {
      blocks.emplace_back();
      used = 0;
    }
    blocks.back().push_back(c);
    used += width;
  }
  if (blocks.empty()) blocks.emplace_back();  // the fixed columns alone
  return blocks;
}

std::string LatexName(const std::string& name) {
  std::size_t letters = 0;
  while (letters < name.size() && IsAsciiLetter(name[letters])) ++letters;
  std::size_t digits = letters;
  while (digits < name.size() && IsDigit(name[digits])) ++digits;
  // The whole name must be ASCII letters and then optional digits. "in2" gives \mathit{in}_{2},
  // which sets the stem as one word and not as a product of letters; "x_1", "12" and an empty name
  // go to \text.
  if (letters > 0 && digits == name.size()) {
    const std::string stem = name.substr(0, letters);
    const std::string word = letters == 1 ? stem : "\\mathit{" + stem + "}";
    return digits == letters ? word : word + "_{" + name.substr(letters) + "}";
  }
  return "\\text{" + LatexEscaped(name) + "}";
}

// The margins leave 210 - 2 * 20 = 170 mm, the width behind kLatexTextWidthPt, and \tabcolsep is
// the 3 pt in kColumnPaddingPt. Change them together, or the blocks no longer fit the page as
// computed.
void WriteLatexPreamble(std::ostream& out) {
  out << "\\documentclass[a4paper]{article}\n"
         "\\usepackage[T2A]{fontenc}\n"
         "\\usepackage[utf8]{inputenc}\n"
         "\\usepackage[russian]{babel}\n"
         "\\usepackage[margin=20mm]{geometry}\n"
         "\\usepackage{amsmath}\n"
         "\\usepackage{array}\n"
         "\\usepackage{longtable}\n"
         "\\setlength{\\LTleft}{0pt}\n"
         "\\setlength{\\tabcolsep}{3pt}\n"
         "% One function's formula: a ragged paragraph that breaks between the formula's parts.\n"
         "\\newcommand{\\formula}[1]{{\\raggedright\\noindent\\hangindent=2em\\hangafter=1 "
         "$#1$\\par}}\n"
         "\\begin{document}\n\n";
}

void WriteLatexFormulas(std::ostream& out, const ShownSystem& s, const SystemNames& names) {
  std::vector<std::string> vars;
  for (const std::string& v : names.vars) vars.push_back(LatexName(v));
  for (int k = 0; k < s.m; ++k)
    out << "\\formula{" << LatexName(names.funcs[Ix(k)]) << " = " << Formula(s, vars, k) << "}\n";
}

void WriteLatexSheet(std::ostream& out, const Sheet& sheet, const std::string& what) {
  const int rows = sheet.RowCount(), cols = sheet.ColCount();
  // Multiplied in 64 bits, so the limit also holds for counts whose product would overflow an int.
  const std::int64_t cells = std::int64_t{rows} * cols;
  if (cells > kLatexMaxCells) {
    out << "\\noindent " << what << " (" << rows << " строк, " << cols
        << " столбцов) не выведена: в ней больше " << kLatexMaxCells << " ячеек.\n";
    return;
  }
  const std::vector<double> widths = ColumnWidths(sheet);
  const double room = ColumnRoom(sheet, widths);
  const std::vector<std::vector<int>> blocks = LatexColumnBlocks(sheet);
  out << "{\\footnotesize\\ttfamily\n";
  for (const std::vector<int>& block : blocks) {
    // Numbers count from 1 over all sheet columns, fixed ones included: a block of columns 3 to 5
    // is announced as 4--6. With more than one block none is empty, so front() and back() are
    // valid.
    if (blocks.size() > 1)
      out << "\\noindent\\textrm{Столбцы " << block.front() + 1 << "--" << block.back() + 1
          << " из " << cols << "}\n";
    WriteBlock(out, sheet, block, widths, room);
  }
  out << "}\n";
}

void WriteLatex(std::ostream& out, const ShownSystem& s, const SystemNames& names,
                const Sheet& resultSheet) {
  WriteLatexPreamble(out);
  out << "\\section*{" << LatexEscaped(SystemTitle(s)) << "}\n";
  WriteLatexFormulas(out, s, names);
  out << "\n\\section*{Таблица результата}\n";
  WriteLatexSheet(out, resultSheet, "Таблица результата");
  out << "\n\\end{document}\n";
}

}  // namespace velmor::engine
