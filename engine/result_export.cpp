/*
 * Turns a minimized system into one of five output files and finds its way back from a byte of the
 * text form to the formula part written there. One table of formats serves the lookups by name, by
 * file extension and by format. Formulas are built part by part by a writer that takes its
 * operators from a notation, and the plain-text notation is defined here. The PLA form works from
 * a cover and the table's values instead of formulas. The place lookup re-reads the text form, so
 * its title lines and separators must stay equal to those the text writer uses.
 */
#include "engine/result_export.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/export_json.h"
#include "engine/export_latex.h"
#include "engine/export_verilog.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::engine {
namespace {

struct FormatName {
  ExportFormat format;
  const char* name;
  const char* extension;
};
constexpr FormatName kFormats[] = {{ExportFormat::kText, "text", ".txt"},
                                   {ExportFormat::kLatex, "latex", ".tex"},
                                   {ExportFormat::kVerilog, "verilog", ".v"},
                                   {ExportFormat::kJson, "json", ".json"},
                                   {ExportFormat::kPla, "pla", ".pla"}};

// The layout's names: a PLA header line is split at blanks, so a name with one cannot be kept.
SystemNames PlaNames(const SystemNames& names, int n, int m) {
  const auto fits = [](const std::string& name) {
    // In a PLA file '#' starts a comment, so a name holding it would cut off the rest of the
    // header line.
    return IsPrintableWord(name) && name.find('#') == std::string::npos;
  };
  // The choice is all or nothing: one unfit name, or a count other than n or m, replaces both
  // lists, so given names and layout names are never mixed in a file.
  if (std::ranges::all_of(names.vars, fits) && std::ranges::all_of(names.funcs, fits) &&
      static_cast<int>(names.vars.size()) == n && static_cast<int>(names.funcs.size()) == m)
    return names;
  return LayoutNames(n, m);
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const FormatName& f : kFormats)
    if (name == f.name) return f.format;
  return std::nullopt;
}

std::optional<ExportFormat> ExportFormatOfFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  // A '/' after the last dot means the dot belongs to a directory: "out.v/result" has no
  // extension, while "out/result.v" gives ".v".
  if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string ext(fileName.substr(dot));
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of a UTF-8 name can be where char is signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatName& f : kFormats)
    if (ext == f.extension) return f.format;
  return std::nullopt;
}

const char* ExportExtension(ExportFormat format) {
  for (const FormatName& f : kFormats)
    if (f.format == format) return f.extension;
  return "";
}

std::string WritePart(const ShownSystem& s, const std::vector<std::string>& vars, Term part,
                      const FormulaNotation& notation) {
  const bool dnf = s.method == Method::kDnf;
  std::string piece;
  // Position p is written with vars[p], so `vars` needs n entries in position order. With names
  // x3, x2, x1, digits 1, absent, 0 give "x3·¬x1" as a DNF term and "x3 ∨ ¬x1" as a CNF sum.
  for (int p = 0; p < s.n; ++p) {
    if (part.At(p) == kAbsent) continue;
    if (!piece.empty()) piece += dnf ? notation.conj : notation.disj;
    piece += notation.literal(vars[Ix(p)], part.At(p) == 1);
  }
  // With no literal left, a product is true on every line and a sum on none, hence 1 and 0.
  if (piece.empty()) piece = dnf ? notation.one : notation.zero;
  return piece;
}

std::string WriteFormula(const ShownSystem& s, const std::vector<std::string>& vars, int k,
                         const FormulaNotation& notation) {
  const ShownFormula& f = s.formulas[Ix(k)];
  const bool dnf = s.method == Method::kDnf;
  // The flag decides before the parts are looked at; a formula that has no parts and is not
  // flagged constant comes out as an empty string.
  if (f.constant) return std::string(f.value ? notation.one : notation.zero);
  std::string text;
  for (const Term part : f.parts) {
    std::string piece = WritePart(s, vars, part, notation);
    // Multiplication binds tighter than "∨", so only CNF sums need brackets to keep their meaning;
    // a lone part or a single literal stays bare in either method.
    if ((!dnf || notation.bracketTerms) && f.parts.size() > 1 && LiteralCount(part) > 1) {
      piece.insert(0, "(");
      piece += ")";
    }
    if (!text.empty()) text += dnf ? notation.disj : notation.conj;
    text += piece;
  }
  return text;
}

namespace {

std::string TextLiteral(const std::string& var, bool plain) { return (plain ? "" : "¬") + var; }
constexpr FormulaNotation kTextNotation{"·", " ∨ ", TextLiteral, "1", "0"};

}  // namespace

std::string PartText(const ShownSystem& s, const SystemNames& names, Term part) {
  return WritePart(s, names.vars, part, kTextNotation);
}

std::string FormulaText(const ShownSystem& s, const SystemNames& names, int k) {
  return WriteFormula(s, names.vars, k, kTextNotation);
}

std::optional<FormulaPlace> FormulaPlaceAt(std::string_view text, const ShownSystem& s, int line,
                                           std::size_t byte) {
  const bool dnf = s.method == Method::kDnf;
  const std::string_view title = dnf ? "Минимальная ДНФ системы:" : "Минимальная КНФ системы:";
  std::vector<std::string_view> lines;
  // The `<=` makes the text after a final '\n' count as one last, empty line; min() turns "not
  // found" into the end of the text.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const auto header = std::ranges::find(lines, title);
  if (header == lines.end()) return std::nullopt;
  const int function = line - static_cast<int>(header - lines.begin()) - 1;
  if (function < 0 || function >= s.m || function >= static_cast<int>(s.formulas.size()))
    return std::nullopt;
  const std::string_view formula = lines[Ix(line)];
  const std::size_t equals = formula.find(" = ");
  if (equals == std::string_view::npos || byte < equals + 3 || byte >= formula.size())
    return std::nullopt;
  // The parts' spans: DNF split at " ∨ ", CNF at "·" outside parentheses.
  const std::string_view separator = dnf ? " ∨ " : "·";
  int part = 0, depth = 0;
  // Offsets are bytes: " ∨ " takes 5 and "·" takes 2. In "f1 = x2·¬x1 ∨ ¬x2·x1" the formula starts
  // at byte 5 and the separator fills 13 to 17, so byte 6 is part 0, byte 14 is no part and byte
  // 19 is part 1. Stepping by single bytes cannot match inside another character, because UTF-8
  // sequences do not overlap.
  for (std::size_t i = equals + 3; i < formula.size();) {
    if (formula[i] == '(') ++depth;
    if (formula[i] == ')') --depth;
    if (depth == 0 && formula.substr(i, separator.size()) == separator) {
      if (byte >= i && byte < i + separator.size()) return std::nullopt;
      if (byte < i) break;
      ++part;
      i += separator.size();
      continue;
    }
    ++i;
  }
  const ShownFormula& f = s.formulas[Ix(function)];
  // A constant has no parts but is written as one character, so it counts as one part. The test
  // below also rejects text that shows more parts than `s` holds.
  const int parts = f.constant ? 1 : static_cast<int>(f.parts.size());
  if (part >= parts) return std::nullopt;
  return FormulaPlace{function, part};
}

void WriteSystemText(std::ostream& out, const ShownSystem& s, const SystemNames& names) {
  out << (s.method == Method::kDnf ? "Минимальная ДНФ системы:\n" : "Минимальная КНФ системы:\n");
  for (int k = 0; k < s.m; ++k)
    out << names.funcs[Ix(k)] << " = " << FormulaText(s, names, k) << '\n';
}

void WriteCoverPla(std::ostream& out, const FunctionTable& table, Method method,
                   const std::vector<CoverTerm>& cover, const SystemNames& names) {
  const bool dnf = method == Method::kDnf;
  const SystemNames shown = PlaNames(names, table.n, table.m);
  const auto& stated = dnf ? table.zeros : table.ones;  // the other side, line by line
  std::int64_t lines = static_cast<std::int64_t>(cover.size());
  // The ".p" count must equal the rows written below, so lines with an empty set are left out here
  // exactly as the second loop skips them: 2 cover terms and stated sets {1, 0, 0, 3} give 4.
  for (const FuncSet s : stated) lines += s != 0 ? 1 : 0;
  out << ".i " << table.n << "\n.o " << table.m << "\n.ilb";
  for (const std::string& name : shown.vars) out << ' ' << name;
  out << "\n.ob";
  for (const std::string& name : shown.funcs) out << ' ' << name;
  out << "\n.type fr\n.p " << lines << '\n';
  const char mark = dnf ? '1' : '0', other = dnf ? '0' : '1';
  for (const CoverTerm& t : cover) {
    out << ToText(t.cube, table.n, TermStyle::kDiff) << ' ';
    // Bit k of the set is output column k, lowest bit first: with m = 3, functions 0 and 1 give
    // "11~" in DNF and "00~" in CNF.
    for (int k = 0; k < table.m; ++k) out << ((t.funcs >> k & 1u) ? mark : '~');
    out << '\n';
  }
  for (std::size_t line = 0; line < stated.size(); ++line) {
    if (stated[line] == 0) continue;
    out << ToText(LineTerm(static_cast<std::uint32_t>(line), table.n), table.n, TermStyle::kDiff)
        << ' ';
    for (int k = 0; k < table.m; ++k) out << ((stated[line] >> k & 1u) ? other : '~');
    out << '\n';
  }
  out << ".e\n";
}

void WriteExport(std::ostream& out, ExportFormat format, const ExportSource& source) {
  switch (format) {
    case ExportFormat::kText:
      WriteSystemText(out, source.system, source.names);
      break;
    case ExportFormat::kLatex:
      WriteLatex(out, source.system, source.names, source.resultSheet);
      break;
    case ExportFormat::kVerilog:
      WriteVerilog(out, source.system, source.names);
      break;
    case ExportFormat::kJson:
      WriteJson(out, source);
      break;
    case ExportFormat::kPla:
      // The cover comes from the shown system but the opposite side is read from the truth-table
      // sheet, so both must belong to the same pass.
      WriteCoverPla(out, ReadFunctionTable(source.ws, source.truthTable), source.system.method,
                    CoverOf(source.system), source.names);
      break;
  }
}

}  // namespace velmor::engine
