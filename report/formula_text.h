// report/formula_text.h — one function's formula written out in a notation: the result text's
// ("x2·¬x1 ∨ ¬x2·x1"), LaTeX's and Verilog's differ only in their operators, literals, constants
// and brackets. Also where a place in the result text falls, and the system's plain text.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/shown_system.h"
#include "workspace/method.h"
#include "workspace/term.h"

namespace velmor::engine {

// How a formula is written: the operators "and" and "or", a literal of a variable (plain, or
// its complement), the constants, and whether a DNF term of several literals is bracketed too
// (a CNF sum of several literals always is, when the formula has more than one sum).
struct FormulaNotation {
  std::string_view conj, disj;
  std::string (*literal)(const std::string& var, bool plain);
  std::string_view one, zero;
  bool bracketTerms = false;
};
// A formula given by its parts (DNF terms, CNF sums packed as ShownFormula holds them) over n
// variables, and one part (unbracketed), in that notation; no part at all is the constant 0
// (DNF) or 1 (CNF). The result text, every export and the exact minimum's report write their
// formulas with these.
[[nodiscard]] std::string WriteParts(Method method, int n, const std::vector<std::string>& vars,
                                     std::span<const Term> parts, const FormulaNotation& notation);
[[nodiscard]] std::string WritePart(Method method, int n, const std::vector<std::string>& vars,
                                    Term part, const FormulaNotation& notation);
// One function of the shown system, and one part of it (unbracketed), in that notation.
[[nodiscard]] std::string WriteFormula(const ShownSystem& s, const std::vector<std::string>& vars,
                                       int k, const FormulaNotation& notation);
[[nodiscard]] std::string WritePart(const ShownSystem& s, const std::vector<std::string>& vars,
                                    Term part, const FormulaNotation& notation);

// One function's formula as the result text writes it ("x2·¬x1 ∨ ¬x2·x1", "(x2 ∨ x1)·¬x3",
// "0", "1").
[[nodiscard]] std::string FormulaText(const ShownSystem& s, const SystemNames& names, int k);
// One part of it: a DNF term "x2·¬x1" (the empty term "1"), a CNF sum "x2 ∨ ¬x1" (the empty
// sum "0"), without the parentheses the formula puts around a sum of several literals.
[[nodiscard]] std::string PartText(const ShownSystem& s, const SystemNames& names, Term part);
// The same in the result text's notation for parts given alone, over names.vars.
[[nodiscard]] std::string PartsText(Method method, const SystemNames& names,
                                    std::span<const Term> parts);
[[nodiscard]] std::string PartText(Method method, const SystemNames& names, Term part);

// Where a place in the result text falls: the formula of `function` and its part `part` (the
// index into its parts, or 0 for a constant formula's "0" or "1").
struct FormulaPlace {
  int function = 0, part = 0;
};
// What a stopped search leaves unproven, as the title and every export say it.
inline constexpr const char* kUnprovenNote =
    "поиск остановлен досрочно, результат не доказан самым дешёвым";
// The title of the system: "ДНФ системы по методу" / "КНФ системы по методу", followed by
// " (" kUnprovenNote ")" when the variant search was stopped before it proved its variant.
[[nodiscard]] std::string SystemTitle(const ShownSystem& s);

// `line` counts the text's lines from 0, `byte` the bytes of that line; the formulas are the m
// lines after the title line (SystemTitle and ":"), each
// "name = formula". nullopt outside a part (the name, a separator, another line).
[[nodiscard]] std::optional<FormulaPlace> FormulaPlaceAt(std::string_view text,
                                                         const ShownSystem& s, int line,
                                                         std::size_t byte);

// The plain-text export: the title line and "name = formula" per function.
void WriteSystemText(std::ostream& out, const ShownSystem& s, const SystemNames& names);

}  // namespace velmor::engine
