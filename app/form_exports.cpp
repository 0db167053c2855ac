/*
 * Exports the form's truth table, result, exact minimum and worked solution to files the user
 * picks. Each menu action checks the step and the counts or menu flag, runs its save dialog,
 * settles the file extension, and gives the finished text to SaveExport, which asks before
 * replacing a file. ResultExport, SolutionExport and OptimumExport check the state again
 * themselves and throw AppError, so they can also be called without a dialog.
 */
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "app/form.h"
#include "export/cover_pla.h"
#include "export/solution_html.h"
#include "export/solution_latex.h"
#include "io/pla.h"
#include "io/vlm_file.h"
#include "pipeline/minimize.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/progress.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace velmor::app {

void Form::ExportPla() {
  if (ws.step < 2 || ws.varCount < 1 || ws.funcCount < 1) return;
  if (!host_.ExecuteSaveDialog(PlaDialog)) return;
  if (!IsPla(PlaDialog.fileName)) PlaDialog.fileName += ".pla";
  io::PlaTable t;
  t.inputs = ws.varCount;
  t.outputs = ws.funcCount;
  for (int c = 0; c < t.inputs + t.outputs; ++c)
    (c < t.inputs ? t.inputNames : t.outputNames).push_back(StringGrid1.Cell(c, 0));
  // Every output starts as '-', so the loop below only has to write the cells that hold 0 or 1.
  t.values.assign(Ix(ws.lineCount), std::string(Ix(t.outputs), '-'));
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < t.outputs; ++k) {
      // The fallback 3 is neither 0 nor 1, so a cell that is not a number keeps its '-'. Row 0 of
      // the grid holds the names, hence r + 1.
      const std::int32_t v = TextToIntDef(StringGrid1.Cell(t.inputs + k, r + 1), 3);
      if (v == 0 || v == 1) t.values[Ix(r)][Ix(k)] = v == 1 ? '1' : '0';
    }
  // Names a PLA cannot carry (none, with blanks, or that do not show) are left out.
  for (auto* names : {&t.inputNames, &t.outputNames})
    for (const std::string& name : *names)
      if (!IsPrintableWord(name) || name.find('#') != std::string::npos) names->clear();
  SaveExport(PlaDialog.fileName, io::WritePla(t));
}

std::string Form::ResultExport(engine::ExportFormat format) const {
  if (!shown_ || !menexportres.enabled) throw AppError("Нет результата для экспорта");
  std::ostringstream out;
  // The optimum is passed only while its menu item is enabled: MinimizeStep keeps optimum_ but
  // disables the item when the search reports kTooLarge.
  engine::WriteExport(out, format,
                      {ws, StringGrid1, StringGrid2, *shown_, names_,
                       optimum_ && menexportopt.enabled ? &*optimum_ : nullptr});
  return out.str();
}

std::string Form::OptimumExport() const {
  if (!optimum_ || !shown_ || !menexportopt.enabled) throw AppError("Точный минимум не вычислен");
  std::ostringstream out;
  engine::WriteOptimumPla(out, ReadFunctionTable(ws, StringGrid1), shown_->method, *optimum_);
  return out.str();
}

void Form::ExportResult() {
  if (ws.step != 4 || !menexportres.enabled) return;
  if (!host_.ExecuteSaveDialog(ExportDialog)) return;
  // A file name with a known extension decides the format; the dialog's filter counts only without
  // one.
  std::optional<engine::ExportFormat> format = engine::ExportFormatOfFile(ExportDialog.fileName);
  if (!format) {
    static constexpr engine::ExportFormat kByFilter[] = {
        engine::ExportFormat::kText, engine::ExportFormat::kLatex, engine::ExportFormat::kVerilog,
        engine::ExportFormat::kJson, engine::ExportFormat::kPla};
    // filterIndex counts from 1 and is clamped first, so a value out of range cannot index past
    // the array: 3 gives kVerilog, 0 gives kText, 9 gives kPla.
    format = kByFilter[std::clamp(ExportDialog.filterIndex, 1, 5) - 1];
    ExportDialog.fileName += engine::ExportExtension(*format);
  }
  SaveExport(ExportDialog.fileName, ResultExport(*format));
}

std::string Form::SolutionExport(bool html) const {
  if (!shown_ || !menexportsol.enabled) throw AppError("Нет результата для экспорта");
  std::ostringstream out;
  const engine::ExportSource source{ws, StringGrid1, StringGrid2, *shown_, names_, nullptr};
  // Memo2 may hold text while hidden; only what is on screen goes into the solution.
  const std::string optimumText = Memo2.visible ? Memo2.text : std::string();
  if (html)
    engine::WriteSolutionHtml(out, source, optimumText);
  else
    engine::WriteSolutionLatex(out, source, optimumText);
  return out.str();
}

void Form::ExportSolution() {
  if (ws.step != 4 || !menexportsol.enabled) return;
  if (!host_.ExecuteSaveDialog(SolutionDialog)) return;
  std::string ext;
  const std::string& name = SolutionDialog.fileName;
  // A dot followed by a slash belongs to a folder: "v1.2/out" has no extension, while "out.HTML"
  // gives ".html".
  if (const std::size_t dot = name.rfind('.');
      dot != std::string::npos && name.find('/', dot) == std::string::npos)
    for (const char c : name.substr(dot))
      ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool html = ext == ".html" || ext == ".htm";
  if (!html && ext != ".tex") {
    // Only the second filter means LaTeX. An unknown extension is kept and added to: "a.txt"
    // becomes "a.txt.html" under filter 1.
    html = SolutionDialog.filterIndex != 2;
    SolutionDialog.fileName += html ? ".html" : ".tex";
  }
  SaveExport(SolutionDialog.fileName, SolutionExport(html));
}

void Form::ExportOptimum() {
  if (ws.step != 4 || !menexportopt.enabled) return;
  if (!host_.ExecuteSaveDialog(OptimumDialog)) return;
  if (!IsPla(OptimumDialog.fileName)) OptimumDialog.fileName += ".pla";
  SaveExport(OptimumDialog.fileName, OptimumExport());
}

}  // namespace velmor::app
