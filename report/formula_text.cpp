/*
 * Writes formulas by joining literals into parts and parts into a formula, with every symbol taken
 * from a FormulaNotation, so that one pair of routines serves all notations. The overloads for a
 * shown system or bare parts pass through to that pair. FormulaPlaceAt goes the opposite way: it
 * scans finished text and finds which function and part a byte belongs to. It therefore depends on
 * the title, the " = " and the separators being exactly those the writers put out.
 */
#include "report/formula_text.h"

#include "workspace/index.h"

namespace velmor::engine {

std::string WritePart(Method method, int n, const std::vector<std::string>& vars, Term part,
                      const FormulaNotation& notation) {
  const bool dnf = method == Method::kDnf;
  std::string piece;
  for (int p = 0; p < n; ++p) {
    if (part.At(p) == kAbsent) continue;
    if (!piece.empty()) piece += dnf ? notation.conj : notation.disj;
    piece += notation.literal(vars[Ix(p)], part.At(p) == 1);
  }
  // With no literals left, a product is true everywhere and a sum false everywhere.
  if (piece.empty()) piece = dnf ? notation.one : notation.zero;
  return piece;
}

std::string WriteParts(Method method, int n, const std::vector<std::string>& vars,
                       std::span<const Term> parts, const FormulaNotation& notation) {
  const bool dnf = method == Method::kDnf;
  if (parts.empty()) return std::string(dnf ? notation.zero : notation.one);
  std::string text;
  for (const Term part : parts) {
    std::string piece = WritePart(method, n, vars, part, notation);
    // A sum standing alone stays bare, since no operator binds to it; with two or more parts, a
    // sum of several literals needs parentheses to keep its "or" inside the "and".
    if ((!dnf || notation.bracketTerms) && parts.size() > 1 && LiteralCount(part) > 1) {
      piece.insert(0, "(");
      piece += ")";
    }
    if (!text.empty()) text += dnf ? notation.disj : notation.conj;
    text += piece;
  }
  return text;
}

std::string WritePart(const ShownSystem& s, const std::vector<std::string>& vars, Term part,
                      const FormulaNotation& notation) {
  return WritePart(s.method, s.n, vars, part, notation);
}

std::string WriteFormula(const ShownSystem& s, const std::vector<std::string>& vars, int k,
                         const FormulaNotation& notation) {
  const ShownFormula& f = s.formulas[Ix(k)];
  // A constant is settled before its parts are looked at.
  if (f.constant) return std::string(f.value ? notation.one : notation.zero);
  return WriteParts(s.method, s.n, vars, f.parts, notation);
}

namespace {

std::string TextLiteral(const std::string& var, bool plain) { return (plain ? "" : "¬") + var; }
// The two operators are spelled out again in FormulaPlaceAt, so a change here has to be made there
// too.
constexpr FormulaNotation kTextNotation{"·", " ∨ ", TextLiteral, "1", "0"};

}  // namespace

std::string PartText(const ShownSystem& s, const SystemNames& names, Term part) {
  return WritePart(s, names.vars, part, kTextNotation);
}

std::string FormulaText(const ShownSystem& s, const SystemNames& names, int k) {
  return WriteFormula(s, names.vars, k, kTextNotation);
}

std::string PartText(Method method, const SystemNames& names, Term part) {
  // The variable count is the number of names, so names.vars must hold one name for each position
  // of the term.
  return WritePart(method, static_cast<int>(names.vars.size()), names.vars, part, kTextNotation);
}

std::string PartsText(Method method, const SystemNames& names, std::span<const Term> parts) {
  return WriteParts(method, static_cast<int>(names.vars.size()), names.vars, parts, kTextNotation);
}

std::string SystemTitle(const ShownSystem& s) {
  std::string title = s.method == Method::kDnf ? "ДНФ системы по методу" : "КНФ системы по методу";
  if (s.unproven) title += std::string(" (") + kUnprovenNote + ")";
  return title;
}

std::optional<FormulaPlace> FormulaPlaceAt(std::string_view text, const ShownSystem& s, int line,
                                           std::size_t byte) {
  const bool dnf = s.method == Method::kDnf;
  const std::string title = SystemTitle(s) + ":";
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    // The last line has no line break; find then gives npos, which is cut to the text's length,
    // and the next start lies past the end and stops the loop.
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
  // Offsets are bytes, not characters; the formula starts three bytes after the place where " = "
  // was found.
  if (equals == std::string_view::npos || byte < equals + 3 || byte >= formula.size())
    return std::nullopt;
  // The parts' spans: DNF split at " ∨ ", CNF at "·" outside parentheses.
  const std::string_view separator = dnf ? " ∨ " : "·";
  int part = 0, depth = 0;
  // In "y1 = a ∨ b" the scan starts at byte 5. Byte 5 is part 0, bytes 6 to 10 are the separator
  // (the sign takes three bytes in UTF-8) and give nullopt, and byte 11 is part 1.
  for (std::size_t i = equals + 3; i < formula.size();) {
    if (formula[i] == '(') ++depth;
    if (formula[i] == ')') --depth;
    if (depth == 0 && formula.substr(i, separator.size()) == separator) {
      if (byte >= i && byte < i + separator.size()) return std::nullopt;
      // A separator beyond the wanted byte ends the part that holds it, so the count is final.
      if (byte < i) break;
      ++part;
      i += separator.size();
      continue;
    }
    ++i;
  }
  const ShownFormula& f = s.formulas[Ix(function)];
  // A constant is written as a single digit and counts as one part, whatever its parts list holds.
  const int parts = f.constant ? 1 : static_cast<int>(f.parts.size());
  if (part >= parts) return std::nullopt;
  return FormulaPlace{function, part};
}

void WriteSystemText(std::ostream& out, const ShownSystem& s, const SystemNames& names) {
  out << SystemTitle(s) << ":\n";
  for (int k = 0; k < s.m; ++k)
    out << names.funcs[Ix(k)] << " = " << FormulaText(s, names, k) << '\n';
}

}  // namespace velmor::engine
