/*
 * Picks an export format by name or file extension and passes the result on to that format's
 * writer. The lookups share one table of formats, while WriteExport has its own switch, so a new
 * format needs a row in the table and a case in the switch.
 */
#include "export/result_export.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "export/cover_pla.h"
#include "export/export_json.h"
#include "export/export_latex.h"
#include "export/export_verilog.h"
#include "report/formula_text.h"
#include "workspace/index.h"

namespace velmor::engine {
namespace {

struct FormatName {
  ExportFormat format;
  const char* name;
  const char* extension;
};
// Extensions are stored in lower case with their dot, the form ExportFormatOfFile compares with.
constexpr FormatName kFormats[] = {{ExportFormat::kText, "text", ".txt"},
                                   {ExportFormat::kLatex, "latex", ".tex"},
                                   {ExportFormat::kVerilog, "verilog", ".v"},
                                   {ExportFormat::kJson, "json", ".json"},
                                   {ExportFormat::kPla, "pla", ".pla"}};

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const FormatName& f : kFormats)
    if (name == f.name) return f.format;
  return std::nullopt;
}

std::optional<ExportFormat> ExportFormatOfFile(std::string_view fileName) {
  // Only the last dot counts, and a slash after it means the dot belongs to a directory: "a.b.PLA"
  // is a PLA file, "out.v/result" has no extension.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string ext(fileName.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatName& f : kFormats)
    if (ext == f.extension) return f.format;
  return std::nullopt;
}

const char* ExportExtension(ExportFormat format) {
  for (const FormatName& f : kFormats)
    if (f.format == format) return f.extension;
  // Reached only for a format that has no row in kFormats.
  return "";
}

void WriteExport(std::ostream& out, ExportFormat format, const ExportSource& source) {
  // A result the search did not prove says so at the top, as a comment of the format (the text's
  // title and the JSON's "unproven" say it themselves).
  if (source.system.unproven) {
    // JSON has no comment syntax, so a line put before it would make the file invalid.
    const char* comment = format == ExportFormat::kVerilog ? "// "
                          : format == ExportFormat::kPla   ? "# "
                          : format == ExportFormat::kLatex ? "% "
                                                           : nullptr;
    if (comment != nullptr) out << comment << "ВНИМАНИЕ: " << kUnprovenNote << ".\n";
  }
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
      // Unlike the other formats, PLA also reads the function values again from the workspace and
      // the truth table; the system supplies the method and the cover.
      WriteCoverPla(out, ReadFunctionTable(source.ws, source.truthTable), source.system.method,
                    CoverOf(source.system), source.names);
      break;
  }
}

}  // namespace velmor::engine
