// export/result_export.h — the method's result written out as a file: plain text, LaTeX,
// Verilog, JSON, or a PLA cover; the window's "Экспорт…" and velmor-cli --format use it.
//
// Every format writes the shown system (shown_system.h) with the truth table's names:
//   text     the title ("ДНФ системы по методу:" / "КНФ системы по методу:", SystemTitle) and one
//            line per function "f1 = x2·¬x1 ∨ ¬x2·x1", exactly as the result text starts.
// A result whose variant search was stopped unproven (ShownSystem::unproven) starts with a
// comment that says so in Verilog ("// "), PLA ("# ") and LaTeX ("% "); the JSON has
// "unproven": true, the text the note in its title.
//   latex    export_latex.h      verilog  export_verilog.h      json  export_json.h
//   pla      the cover (CoverOf) as WriteCoverPla writes it, over the truth table's values.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "optimum/optimum.h"
#include "report/shown_system.h"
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

}  // namespace velmor::engine
