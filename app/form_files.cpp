#include "app/form.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/clipboard.h"
#include "app/karnaugh_picture.h"
#include "engine/truth_table.h"
#include "export/cover_pla.h"
#include "io/pla.h"
#include "io/vlm_file.h"
#include "pipeline/minimize.h"
#include "report/cell_meaning.h"
#include "report/formula_text.h"
#include "report/karnaugh.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/progress.h"
#include "workspace/quoted_text.h"
#include "workspace/term.h"
#include "workspace/text_int.h"

namespace velmor::app {

namespace {

// Sets a flag for as long as it lives.
class Released {
 public:
  explicit Released(bool& flag) : flag_(flag) { flag_ = true; }
  ~Released() { flag_ = false; }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;

 private:
  bool& flag_;
};

// A PLA file's text, line by line as text files are read, at most kMaxPlaBytes.
constexpr std::size_t kMaxPlaBytes = 64u << 20;

std::string ReadPlaText(const std::string& path) {
  io::VlmReader reader(path);
  std::string text;
  for (;;) {
    std::string line = reader.NextLine();
    if (line.empty() && reader.AtEnd()) break;
    text += line;
    text += '\n';
    if (text.size() > kMaxPlaBytes) throw AppError("PLA-файл больше 64 МБ");
  }
  return text;
}

}  // namespace

void Form::Action2Execute() {
  io::SaveVlm(ws.fileName, StringGrid1, ws.varCount, ws.funcCount, ws.lineCount);
  shownName_ = ws.fileName;
  mens.enabled = false;
  MarkSaved();
  RememberFile(ws.fileName);
}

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
  OpenNamedFile(std::string(recentFiles[static_cast<std::size_t>(index)]));
}

void Form::RememberFile(const std::string& path) {
  std::erase(recentFiles, path);
  recentFiles.insert(recentFiles.begin(), path);
  if (recentFiles.size() > kRecentFiles) recentFiles.resize(kRecentFiles);
  menrecent.enabled = true;
}

void Form::ImportPla() {
  if (!ConfirmDiscardEdits()) return;
  if (!host_.ExecuteOpenDialog(PlaDialog)) return;
  OpenDialog1.fileName = PlaDialog.fileName;
  LoadChosenFile();
}

void Form::LoadPlaFile() {
  const io::PlaTable t = io::ParsePla(ReadPlaText(OpenDialog1.fileName), kMaxVars, kMaxFuncs);
  Edit1.text = std::to_string(t.inputs);
  Edit2.text = std::to_string(t.outputs);
  ws.step = 1;
  {
    Released released(editsReleased_);
    Button1Click();
  }
  const int n = ws.varCount;
  for (std::size_t c = 0; c < t.inputNames.size(); ++c)
    StringGrid1.SetCell(static_cast<int>(c), 0, t.inputNames[c]);
  for (std::size_t k = 0; k < t.outputNames.size(); ++k)
    StringGrid1.SetCell(n + static_cast<int>(k), 0, t.outputNames[k]);
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < ws.funcCount; ++k) {
      const char v = t.values[Ix(r)][Ix(k)];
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
  openWarning.clear();
  if (IsPla(OpenDialog1.fileName)) {
    LoadPlaFile();
    return;
  }
  io::VlmReader reader(OpenDialog1.fileName);
  Edit1.text = reader.NextLine();
  Edit2.text = reader.NextLine();
  ws.step = 1;
  // The user has already answered for the edits: the step 1 -> 2 inside Open does not ask.
  Released released(editsReleased_);
  Button1Click();
  const int n = ws.varCount;
  const std::string warning =
      io::ReadVlmValues(reader, ws.lineCount, ws.funcCount, [&](int r, int k, std::string value) {
        StringGrid1.SetCell(n + k, r + 1, std::move(value));
      });
  if (!warning.empty())
    openWarning = std::filesystem::path(OpenDialog1.fileName).filename().string() + ": " + warning;
  EndOpen();
  ws.fileName = OpenDialog1.fileName;
  shownName_ = ws.fileName;
  SaveDialog1.fileName = OpenDialog1.fileName;
  MarkSaved();
  RememberFile(ws.fileName);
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
  ws.fileName = SaveDialog1.fileName;
  shownName_ = ws.fileName;
  Action2Execute();
}

void Form::EndOpen() {
  ShowTruthTable();
  FirstFunctionCell();
}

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
