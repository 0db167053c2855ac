// engine/result_export.h — the method's result written out as a file: plain text, LaTeX,
// Verilog, JSON, or a PLA cover; the window's "Экспорт…" and velmor-cli --format use it.
//
// Every format writes the shown system (shown_system.h) with the truth table's names:
//   text     the title ("Минимальная ДНФ системы:" / "Минимальная КНФ системы:") and one line
//            per function "f1 = x2·¬x1 ∨ ¬x2·x1", exactly as the result text starts.
//   latex    export_latex.h      verilog  export_verilog.h      json  export_json.h
//   pla      the cover (CoverOf) as WriteCoverPla writes it, over the truth table's values.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/optimum.h"
#include "engine/shown_system.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::engine {

enum class ExportFormat { kText, kLatex, kVerilog, kJson, kPla };

// "text", "latex", "verilog", "json", "pla"; nullopt for anything else.
[[nodiscard]] std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
// By a file name's extension, case-insensitive: .txt, .tex, .v, .json, .pla; nullopt otherwise.
[[nodiscard]] std::optional<ExportFormat> ExportFormatOfFile(std::string_view fileName);
// ".txt", ".tex", ".v", ".json", ".pla".
[[nodiscard]] const char* ExportExtension(ExportFormat format);

// What an export reads. `optimum`: the exact minimum when it was computed (JSON only).
struct ExportSource {
  const Workspace& ws;
  const Sheet& truthTable;
  const Sheet& resultSheet;
  const ShownSystem& system;
  const SystemNames& names;
  const OptimumCover* optimum = nullptr;
};

void WriteExport(std::ostream& out, ExportFormat format, const ExportSource& source);

// How a formula is written: the operators "and" and "or", a literal of a variable (plain, or
// its complement), the constants, and whether a DNF term of several literals is bracketed too
// (a CNF sum of several literals always is, when the formula has more than one sum).
struct FormulaNotation {
  std::string_view conj, disj;
  std::string (*literal)(const std::string& var, bool plain);
  std::string_view one, zero;
  bool bracketTerms = false;
};
// One function's formula, and one part of it (unbracketed), in that notation.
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

// Where a place in the result text falls: the formula of `function` and its part `part` (the
// index into its parts, or 0 for a constant formula's "0" or "1").
struct FormulaPlace {
  int function = 0, part = 0;
};
// `line` counts the text's lines from 0, `byte` the bytes of that line; the formulas are the m
// lines after the title line "Минимальная ДНФ системы:" / "Минимальная КНФ системы:", each
// "name = formula". nullopt outside a part (the name, a separator, another line).
[[nodiscard]] std::optional<FormulaPlace> FormulaPlaceAt(std::string_view text,
                                                         const ShownSystem& s, int line,
                                                         std::size_t byte);

// The plain-text export: the title line and "name = formula" per function.
void WriteSystemText(std::ostream& out, const ShownSystem& s, const SystemNames& names);

// A PLA file of type fr: ".i n", ".o m", ".ilb" and ".ob" with `names` (the layout's names
// "x<n>" … "f<m>" instead when any name is empty or holds a blank), ".type fr", ".p P", one line
// per cover term (the cube, x<n> first, '-' for no literal), then one line per truth-table line
// with a value the cover does not state, ".e". DNF: a term has '1' in the columns of its
// functions and '~' (no meaning) elsewhere, and the table's 0 lines follow with '0' where a
// function is 0: ON-set = the cover, OFF-set = the table's 0 lines. CNF: the cover is the
// OFF-set (each term the cube of one sum's 0 lines, '0' in its functions' columns) and the
// table's 1 lines follow with '1'.
void WriteCoverPla(std::ostream& out, const FunctionTable& table, Method method,
                   const std::vector<CoverTerm>& cover, const SystemNames& names);

}  // namespace velmor::engine
