/*
 * Opens and saves the truth table as .vlm, reads PLA files, and keeps the file name, the title,
 * the recent files and the saved mark in step. Every way of opening first asks
 * ConfirmDiscardEdits, then puts the path in OpenDialog1.fileName, where LoadChosenFile expects
 * it. The loaders read the whole file, let TruthTableStep build an empty table of the right size,
 * fill its cells, and only then call EndOpen and MarkSaved. Saving the table ends in SaveTableTo,
 * whichever command started it.
 */
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/work_scope.h"
#include "engine/truth_table.h"
#include "io/pla.h"
#include "io/safe_file.h"
#include "io/vlm_file.h"
#include "io/vlm_shape.h"
#include "pipeline/minimize.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/progress.h"
#include "workspace/quoted_text.h"
#include "workspace/term.h"
#include "workspace/text_int.h"

namespace velmor::app {

namespace {

constexpr const char* kPlaPhase = "Чтение PLA";

}  // namespace

std::string InPlaceQuestion(std::string_view fileName) {
  return "Папка файла «" + QuotedText(std::filesystem::path(fileName).filename().string()) +
         "» не позволяет сохранить его безопасно (через новый файл), либо файл принадлежит "
         "другому пользователю. Файл будет перезаписан на месте; если запись прервётся, файл "
         "нельзя будет открыть. Перезаписать?";
}

std::string OverwriteQuestion(std::string_view fileName) {
  return "Файл «" + QuotedText(std::filesystem::path(fileName).filename().string()) +
         "» уже существует. Заменить его?";
}

bool Form::MayOverwrite(const std::string& path) {
  // Anything at the name counts, a link that leads nowhere too: the save would write there.
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, error));
  return !exists || host_.AskOverwrite(OverwriteQuestion(path));
}

// Refusing the overwrite returns quietly with nothing written. The second question is passed as a
// callback, so it is put only if SaveTextFile asks for it.
void Form::SaveExport(const std::string& path, std::string_view text) {
  if (!MayOverwrite(path)) return;
  io::SaveTextFile(path, text, [&] { return host_.AskSaveInPlace(InPlaceQuestion(path)); });
}

// The check and the write come before any change of state, so if either throws, the name, the
// title and the saved mark stay as they were.
void Form::SaveTableTo(const std::string& path) {
  io::CheckVlmSheet(StringGrid1, ws.varCount, ws.funcCount, ws.lineCount);
  io::SaveVlm(path, StringGrid1, ws.varCount, ws.funcCount, ws.lineCount,
              [&] { return host_.AskSaveInPlace(InPlaceQuestion(path)); });
  // Action2Execute passes ws.fileName itself, so this can be a self-assignment, which std::string
  // allows.
  ws.fileName = path;
  shownName_ = ws.fileName;
  mens.enabled = false;
  MarkSaved();
  RememberFile(ws.fileName);
}

void Form::Action2Execute() { SaveTableTo(ws.fileName); }

void Form::Action3Execute() {
  if (!ConfirmDiscardEdits()) return;
  if (!host_.ExecuteOpenDialog(OpenDialog1)) return;
  LoadChosenFile();
}

void Form::OpenNamedFile(const std::string& path) {
  if (!ConfirmDiscardEdits()) return;
  OpenDialog1.fileName = path;
  LoadChosenFile();
}

void Form::OpenRecentFile(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= recentFiles.size()) return;
  // A copy is needed: ConfirmDiscardEdits may save the current table, and RememberFile then
  // reorders recentFiles before the path is used. A reference to entry 1 could by then name
  // another file.
  OpenNamedFile(std::string(recentFiles[static_cast<std::size_t>(index)]));
}

void Form::RememberFile(const std::string& path) {
  // Erasing first keeps each path in the list once: opening c with the list a, b, c gives c, a, b.
  // The resize then drops the oldest entries.
  std::erase(recentFiles, path);
  recentFiles.insert(recentFiles.begin(), path);
  if (recentFiles.size() > kRecentFiles) recentFiles.resize(kRecentFiles);
  menrecent.enabled = true;
}

void Form::ImportPla() {
  if (!ConfirmDiscardEdits()) return;
  if (!host_.ExecuteOpenDialog(PlaDialog)) return;
  // LoadChosenFile reads only OpenDialog1, so the name chosen in the PLA dialog has to be copied
  // there.
  OpenDialog1.fileName = PlaDialog.fileName;
  LoadChosenFile();
}

void Form::LoadPlaFile() {
  const std::string text = io::ReadPlaFile(OpenDialog1.fileName);
  io::PlaTable t;
  {
    // Reading a big file takes a while: it shows its progress and can be cancelled as the
    // phases can, before anything of the window has changed.
    WorkScope work(host_);
    ProgressReporter& progress = work.Progress();
    t = io::ParsePla(text, kMaxVars, kMaxFuncs, [&](std::size_t done, std::size_t total) {
      if (progress.DueByClock()) progress.Report(kPlaPhase, done, total);
    });
  }
  // TruthTableStep takes the size from the edit boxes, so the counts are handed over as text.
  Edit1.text = std::to_string(t.inputs);
  Edit2.text = std::to_string(t.outputs);
  // A fresh table keeps no old values and asks nothing about them; the callers have already asked
  // about unsaved edits.
  TruthTableStep(/*fresh=*/true);
  const int n = ws.varCount;
  // Inputs take columns 0 to n-1 and outputs follow from column n. An empty name list leaves the
  // headings as TruthTableStep made them.
  for (std::size_t c = 0; c < t.inputNames.size(); ++c)
    StringGrid1.SetCell(static_cast<int>(c), 0, t.inputNames[c]);
  for (std::size_t k = 0; k < t.outputNames.size(); ++k)
    StringGrid1.SetCell(n + static_cast<int>(k), 0, t.outputNames[k]);
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < ws.funcCount; ++k) {
      const char v = t.values[Ix(r)][Ix(k)];
      // An unspecified value is an empty cell in the grid, not a '-'.
      StringGrid1.SetCell(n + k, r + 1, v == '-' ? std::string() : std::string(1, v));
    }
  EndOpen();
  // Not a .vlm file: "Сохранить" asks for a name. The title names the PLA file, and the table
  // holds what it holds: nothing is edited yet.
  ws.fileName.clear();
  SaveDialog1.fileName.clear();
  shownName_ = OpenDialog1.fileName;
  MarkSaved();
  RememberFile(OpenDialog1.fileName);
}

void Form::LoadChosenFile() {
  // Cleared first so that a warning about the previous file does not outlive it.
  openWarning.clear();
  if (IsPla(OpenDialog1.fileName)) {
    LoadPlaFile();
    return;
  }
  // The whole file is read and checked before anything of the window changes: a damaged
  // header, a size past the limits or a read that fails leaves the window as it was.
  io::VlmReader reader(OpenDialog1.fileName, host_.WorkDeadline());
  const std::string label = std::filesystem::path(OpenDialog1.fileName).filename().string();
  const io::VlmHeader header = io::ReadVlmHeader(reader, label);
  const engine::TableShape shape = engine::CheckProblemSize(header.nLine, header.mLine);
  // n variables give 2^n lines, for example 16 for n = 4. CheckProblemSize has to run first, as it
  // bounds n for the shift.
  const int lines = 1 << shape.n;
  // One byte a value: "0", "1", or 0 for unspecified.
  std::vector<char> values(Ix(std::int64_t{lines} * shape.m), '\0');
  const std::string warning =
      io::ReadVlmValues(reader, lines, shape.m, [&](int r, int k, const std::string& value) {
        if (!value.empty()) values[Ix(std::int64_t{r} * shape.m + k)] = value[0];
      });
  Edit1.text = header.nLine;
  Edit2.text = header.mLine;
  TruthTableStep(/*fresh=*/true);
  const int n = ws.varCount;
  for (int r = 0; r < lines; ++r)
    for (int k = 0; k < shape.m; ++k)
      if (const char v = values[Ix(std::int64_t{r} * shape.m + k)]; v != '\0')
        StringGrid1.SetCell(n + k, r + 1, std::string(1, v));
  if (!warning.empty()) openWarning = label + ": " + warning;
  EndOpen();
  ws.fileName = OpenDialog1.fileName;
  shownName_ = ws.fileName;
  SaveDialog1.fileName = OpenDialog1.fileName;
  // Comes after EndOpen, which clears the undo lists and sets savedUndo_ from the state at that
  // moment.
  MarkSaved();
  RememberFile(ws.fileName);
}

void Form::mennClick() {
  // Without functions there is no table to start over. Otherwise the new table keeps the current
  // size but no values.
  if (ws.funcCount < 1 || !ConfirmDiscardEdits()) return;
  Edit1.text = std::to_string(ws.varCount);
  Edit2.text = std::to_string(ws.funcCount);
  TruthTableStep(/*fresh=*/true);
  EndOpen();
  // With the name empty, mensClick asks for one instead of writing over the file that was open
  // before.
  ws.fileName.clear();
  SaveDialog1.fileName.clear();
  shownName_.clear();
  mens.enabled = false;
  MarkSaved();
}

void Form::mensClick() {
  if (ws.fileName.empty()) {
    mensasClick();
    return;
  }
  Action2Execute();
}

void Form::mensasClick() {
  if (!host_.ExecuteSaveDialog(SaveDialog1)) return;
  if (SaveDialog1.fileName.find(kFileExtension) == std::string::npos)
    SaveDialog1.fileName += kFileExtension;
  // Asked after the extension is added, because that is the name to be written. Action2Execute
  // skips the question, as it saves to the table's own file.
  if (!MayOverwrite(SaveDialog1.fileName)) return;
  SaveTableTo(SaveDialog1.fileName);
}

// Goes back to step 2 and drops any result, since that belonged to the table before.
// FirstFunctionCell then clears undo, so edits of the old table cannot be applied to the new one.
void Form::EndOpen() {
  ShowTruthTable();
  FirstFunctionCell();
}

// True means the caller may replace the table. An unexpected answer counts as a cancel, so edits
// are never lost by default.
bool Form::ConfirmDiscardEdits() {
  if (!Modified()) return true;
  switch (host_.AskSaveChanges()) {
    case SaveChoice::kDiscard:
      return true;
    case SaveChoice::kSave:
      mensClick();  // throws when the save fails; a cancelled file dialog saves nothing
      return !Modified();
    case SaveChoice::kCancel:
    default:
      return false;
  }
}

}  // namespace velmor::app
