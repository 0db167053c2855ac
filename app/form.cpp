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
#include "engine/cell_meaning.h"
#include "engine/karnaugh.h"
#include "engine/minimize.h"
#include "engine/optimum_text.h"
#include "engine/progress.h"
#include "engine/result_summary.h"
#include "engine/truth_table.h"
#include "io/pla.h"
#include "io/vlm_file.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"
#include "workspace/term.h"
#include "workspace/text_int.h"

namespace velmor::app {

namespace {

constexpr int kSheetCells = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;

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

// Brackets a minimization phase for the host, also when the phase throws.
class WorkScope {
 public:
  explicit WorkScope(Host& host) : host_(host) { host_.WorkStarted(); }
  ~WorkScope() { host_.WorkFinished(); }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

  engine::ProgressReporter& Progress() {
    if (const auto deadline = host_.WorkDeadline()) progress_.SetDeadline(*deadline);
    return progress_;
  }

 private:
  Host& host_;
  engine::ProgressReporter progress_{
      [this](std::string_view phase, std::uint64_t done, std::uint64_t total) {
        return host_.WorkProgress(phase, done, total);
      }};
};

}  // namespace

Form::Form(Host& host)
    : Caption("Метод Вельмора"),
      Label1{"Кол-во переменных"},
      Label2{"Кол-во функций"},
      Button1{"Далее"},
      Button2{"Назад"},
      RadioGroup1{"Выбор способа минимизации", {"ДНФ", "КНФ"}},
      StringGrid1(kSheetCells, kSheetCells, 0, 1, kDefaultColWidth, kDefaultRowHeight),
      StringGrid2(kSheetCells, kSheetCells, 1, 1, kDefaultColWidth, kDefaultRowHeight),
      menf{"Файл", true},
      menn{"Новый"},
      meno{"Открыть", true},
      mens{"Сохранить"},
      mensas{"Сохранить как"},
      menpr{"Печатать"},
      menpv{"Предварительный просмотр"},
      menrecent{"Недавние файлы"},
      menm{"Минимизация", true},
      menother{"Другой способ: КНФ"},
      mentable{"К таблице истинности"},
      OpenDialog1{kFileFilter, {}},
      SaveDialog1{kFileFilter, {}},
      host_(host),
      savedRevision_(StringGrid1.Revision()) {}

void Form::FormCreate() {
  ws.step = 1;
  Button2.enabled = false;
}

void Form::Button1Click() {
  switch (ws.step) {
    case 1:
      TruthTableStep();
      break;
    case 2:
      DifferenceTableStep();
      break;
    case 3:
      MinimizeStep();
      break;
    default:
      break;
  }
}

void Form::TruthTableStep() {
  // Laid out with another n or m, an edited table would lose or misplace its values.
  const auto n = TryTextToInt(Edit1.text), m = TryTextToInt(Edit2.text);
  const bool resized = n && m && (*n != ws.varCount || *m != ws.funcCount);
  if (resized && !editsReleased_ && !ConfirmDiscardEdits()) return;
  const bool keepEdits = Modified() && !resized;
  const int oldVars = ws.varCount, oldFuncs = ws.funcCount;
  ws.step = 2;
  mensas.enabled = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
  DropResult();
  try {
    engine::ReadProblemSize(ws, Edit1.text, Edit2.text);
    engine::SizeTermLists(ws);
    Edit1.visible = false;
    Edit2.visible = false;
    Label1.visible = false;
    Label2.visible = false;
    StringGrid1.visible = true;
    engine::LayOutTruthTable(ws, StringGrid1);
    menexport.enabled = true;
    // A table of another shape starts at its first function cell.
    if (ws.varCount != oldVars || ws.funcCount != oldFuncs) FirstFunctionCell();
  } catch (...) {
    // Back to the number fields, so that the next Next tries this step again.
    ws.step = 1;
    StringGrid1.visible = false;
    Edit1.visible = true;
    Edit2.visible = true;
    Label1.visible = true;
    Label2.visible = true;
    if (!keepEdits) MarkSaved();  // a half-done layout holds no edit of the user's
    throw;
  }
  if (!keepEdits) MarkSaved();
}

void Form::DifferenceTableStep() {
  ws.step = 3;
  menpr.enabled = true;
  menpv.enabled = true;
  StringGrid1.visible = false;
  StringGrid2.visible = true;
  // The method is chosen on this screen, below the result sheet, on every pass.
  RadioGroup1.visible = true;
  Memo1.visible = false;
  Memo1.text.clear();
  Memo2.visible = false;
  Memo2.text.clear();
  menother.enabled = false;
  mentable.enabled = true;
  DropResult();
  listed_ = false;
  zeroFuncs_.clear();
  WorkScope work(host_);
  engine::ExtractTerms(ws, StringGrid1, StringGrid2, work.Progress());
  for (int i = 0; i < ws.zerosCount && Ix(i) < ws.zeros.size(); ++i)
    zeroFuncs_.push_back(ws.zeros[Ix(i)].funcs);
}

void Form::MinimizeStep() {
  ws.step = 4;
  menpr.enabled = true;
  menpv.enabled = true;
  Button1.enabled = false;
  Button2.enabled = false;
  const auto method = RadioGroup1.itemIndex == 1 ? engine::Method::kCnf : engine::Method::kDnf;
  menother.caption = method == engine::Method::kCnf ? "Другой способ: ДНФ" : "Другой способ: КНФ";
  menother.enabled = true;
  mentable.enabled = true;
  DropResult();
  const auto clausesListed = [this] { RadioGroup1.visible = false; };
  WorkScope work(host_);
  if (method == engine::Method::kCnf)
    engine::RunCnfPath(ws, StringGrid2, clausesListed, work.Progress());
  else
    engine::RunDnfPath(ws, StringGrid2, clausesListed, work.Progress());
  listed_ = true;
  listedCnf_ = method == engine::Method::kCnf;
  shown_ = engine::ShowSystem(ws, StringGrid1, method, work.Progress());
  names_ = engine::ReadNames(ws, StringGrid1);
  Memo1.text = engine::DescribeShown(ws, StringGrid1, *shown_, names_);
  Memo1.visible = true;
  menexportres.enabled = true;
  Karnaugh1.functions = names_.funcs;
  Karnaugh1.function = std::clamp(Karnaugh1.function, 0, std::max(ws.funcCount - 1, 0));
  Karnaugh1.term = -1;
  Karnaugh1.visible =
      ws.varCount >= 1 && ws.varCount <= engine::kKarnaughMaxVars && ws.funcCount >= 1;
  // Beside the method's result, the exact minimum of the same table (a stop ends it early).
  if (!withOptimum) return;
  engine::OptimumCover cover;
  Memo2.text = engine::DescribeOptimum(ws, StringGrid1, method, work.Progress(), {}, &cover);
  Memo2.visible = true;
  menexportopt.enabled = cover.status != engine::OptimumStatus::kTooLarge;
  optimum_ = std::move(cover);
}

void Form::DropResult() {
  Karnaugh1.visible = false;
  Karnaugh1.term = -1;
  shown_.reset();
  optimum_.reset();
  menexportres.enabled = false;
  menexportopt.enabled = false;
}

void Form::Button2Click() {
  switch (ws.step) {
    case 1:
      Button2.enabled = false;
      break;
    case 2:
      ws.step = 1;
      StringGrid1.visible = false;
      Label1.visible = true;
      Label2.visible = true;
      Edit1.visible = true;
      Edit2.visible = true;
      Button2.enabled = false;
      break;
    case 3:
      ws.step = 2;
      StringGrid1.visible = true;
      StringGrid2.visible = false;
      RadioGroup1.visible = false;
      mentable.enabled = false;
      break;
    default:
      break;
  }
}

void Form::Action2Execute() {
  io::SaveVlm(ws.fileName, StringGrid1, ws.varCount, ws.funcCount, ws.lineCount);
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

namespace {

bool IsPla(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pla";
}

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

void Form::ImportPla() {
  if (!ConfirmDiscardEdits()) return;
  if (!host_.ExecuteOpenDialog(PlaDialog)) return;
  OpenDialog1.fileName = PlaDialog.fileName;
  LoadChosenFile();
}

void Form::ExportPla() {
  if (ws.step < 2 || ws.varCount < 1 || ws.funcCount < 1) return;
  if (!host_.ExecuteSaveDialog(PlaDialog)) return;
  if (!IsPla(PlaDialog.fileName)) PlaDialog.fileName += ".pla";
  io::PlaTable t;
  t.inputs = ws.varCount;
  t.outputs = ws.funcCount;
  for (int c = 0; c < t.inputs + t.outputs; ++c)
    (c < t.inputs ? t.inputNames : t.outputNames).push_back(StringGrid1.Cell(c, 0));
  t.values.assign(Ix(ws.lineCount), std::string(Ix(t.outputs), '-'));
  for (int r = 0; r < ws.lineCount; ++r)
    for (int k = 0; k < t.outputs; ++k) {
      const std::int32_t v = TextToIntDef(StringGrid1.Cell(t.inputs + k, r + 1), 3);
      if (v == 0 || v == 1) t.values[Ix(r)][Ix(k)] = v == 1 ? '1' : '0';
    }
  // Names a PLA cannot carry (none, or with blanks) are left out.
  for (auto* names : {&t.inputNames, &t.outputNames})
    for (const std::string& name : *names)
      if (name.empty() || name.find_first_of(" \t") != std::string::npos) names->clear();
  io::SaveTextFile(PlaDialog.fileName, io::WritePla(t));
}

std::string Form::ResultExport(engine::ExportFormat format) const {
  if (!shown_ || !menexportres.enabled) throw AppError("Нет результата для экспорта");
  std::ostringstream out;
  engine::WriteExport(out, format,
                      {ws, StringGrid1, StringGrid2, *shown_, names_,
                       optimum_ && menexportopt.enabled ? &*optimum_ : nullptr});
  return out.str();
}

std::string Form::OptimumExport() const {
  if (!optimum_ || !shown_ || !menexportopt.enabled) throw AppError("Точный минимум не вычислен");
  std::ostringstream out;
  engine::WriteOptimumPla(out, engine::ReadFunctionTable(ws, StringGrid1), shown_->method,
                          *optimum_);
  return out.str();
}

void Form::ExportResult() {
  if (ws.step != 4 || !menexportres.enabled) return;
  if (!host_.ExecuteSaveDialog(ExportDialog)) return;
  std::optional<engine::ExportFormat> format = engine::ExportFormatOfFile(ExportDialog.fileName);
  if (!format) {
    static constexpr engine::ExportFormat kByFilter[] = {
        engine::ExportFormat::kText, engine::ExportFormat::kLatex, engine::ExportFormat::kVerilog,
        engine::ExportFormat::kJson, engine::ExportFormat::kPla};
    format = kByFilter[std::clamp(ExportDialog.filterIndex, 1, 5) - 1];
    ExportDialog.fileName += engine::ExportExtension(*format);
  }
  io::SaveTextFile(ExportDialog.fileName, ResultExport(*format));
}

void Form::ExportOptimum() {
  if (ws.step != 4 || !menexportopt.enabled) return;
  if (!host_.ExecuteSaveDialog(OptimumDialog)) return;
  if (!IsPla(OptimumDialog.fileName)) OptimumDialog.fileName += ".pla";
  io::SaveTextFile(OptimumDialog.fileName, OptimumExport());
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
  // Not a .vlm file: "Сохранить" asks for a name, and the table counts as not saved.
  ws.fileName.clear();
  SaveDialog1.fileName.clear();
  RememberFile(OpenDialog1.fileName);
}

void Form::LoadChosenFile() {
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
  const int n = ws.varCount, m = ws.funcCount;
  for (int r = 1; r <= ws.lineCount; ++r) {
    const std::string line = reader.NextLine();
    for (int k = 0; k < m; ++k) {
      // A position past the end of a short (or missing) line is unspecified, like "3".
      const std::size_t at = static_cast<std::size_t>(k);
      const char value = at < line.size() ? line[at] : '3';
      StringGrid1.SetCell(n + k, r, value == '3' ? std::string() : std::string(1, value));
    }
  }
  EndOpen();
  ws.fileName = OpenDialog1.fileName;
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
  Action2Execute();
}

std::string ManyPagesQuestion(std::int64_t pages) {
  const std::int64_t last = pages % 10, lastTwo = pages % 100;
  const char* word = "страниц";
  if (last == 1 && lastTwo != 11) {
    word = "страницу";
  } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
    word = "страницы";
  }
  return "Результат займёт " + std::to_string(pages) + " " + word + ". Продолжить?";
}

bool Form::ConfirmPageCount(std::string_view text, std::span<const io::Picture> pictures) {
  const std::int64_t pages = host_.CountPages(StringGrid2, ws.varCount, text, pictures);
  return pages <= kPagesWithoutQuestion || host_.AskManyPages(ManyPagesQuestion(pages));
}

void Form::Button6Click() {
  if (!host_.ExecutePrinterSetup()) return;
  const std::string text = ResultText();
  const std::vector<io::Picture> pictures = KarnaughPictures();
  if (!ConfirmPageCount(text, pictures)) return;
  host_.PrintTable(StringGrid2, ws.varCount, text, pictures);
}

void Form::menpvClick() {
  const std::string text = ResultText();
  const std::vector<io::Picture> pictures = KarnaughPictures();
  if (!ConfirmPageCount(text, pictures)) return;
  host_.PreviewTable(StringGrid2, ws.varCount, text, pictures);
}

void Form::StringGrid1KeyPress(char key) {
  if (key != kEnterChar) return;
  Sheet& grid = StringGrid1;
  const int col = grid.Col(), row = grid.Row();
  if (col < grid.ColCount() - 1) {
    grid.SetCol(col + 1);
  } else if (row < grid.RowCount() - 1) {
    grid.SetRow(row + 1);
    grid.SetCol(ws.varCount);
  } else {
    grid.SetRow(1);
    grid.SetCol(ws.varCount);
  }
}

void Form::StringGrid1KeyUp(int key) {
  if (key < kVkEnd || key > kVkDown) mens.enabled = true;
}

void Form::StringGrid1SetEditText(int col, int row, std::string text) {
  if (col != editCol_ || row != editRow_) {
    undo_.push_back({{col, row, StringGrid1.Cell(col, row)}});
    editCol_ = col;
    editRow_ = row;
  }
  StringGrid1.SetCell(col, row, std::move(text));
}

void Form::StringGrid1Paste(std::string_view text) {
  const std::vector<std::vector<std::string>> block = SplitBlock(text);
  const int top = StringGrid1.Row(), left = StringGrid1.Col();
  if (block.empty() || ws.step != 2 || left < ws.varCount) return;
  std::size_t width = 0;
  for (const auto& line : block) width = std::max(width, line.size());
  const int roomDown = StringGrid1.RowCount() - top, roomRight = StringGrid1.ColCount() - left;
  if (block.size() > static_cast<std::size_t>(roomDown) ||
      width > static_cast<std::size_t>(roomRight)) {
    throw AppError("Вставка не помещается в таблицу: в блоке " + std::to_string(block.size()) +
                   " строк и " + std::to_string(width) +
                   " столбцов, от текущей ячейки есть место для " + std::to_string(roomDown) +
                   " строк и " + std::to_string(roomRight) + " столбцов");
  }
  for (std::size_t r = 0; r < block.size(); ++r) {
    for (std::size_t c = 0; c < block[r].size(); ++c) {
      const std::string& v = block[r][c];
      if (v == "0" || v == "1" || v == "3" || v == "-" || v == "x" || v.empty()) continue;
      throw AppError("Вставка отменена: в строке " + std::to_string(r + 1) + ", столбце " +
                     std::to_string(c + 1) + " блока значение '" + QuotedText(v) +
                     "' (допустимы 0, 1, 3, -, x или пусто)");
    }
  }
  std::vector<CellChange> changes;
  for (std::size_t r = 0; r < block.size(); ++r) {
    for (std::size_t c = 0; c < block[r].size(); ++c) {
      const int col = left + static_cast<int>(c), row = top + static_cast<int>(r);
      const std::string& v = block[r][c];
      changes.push_back({col, row, StringGrid1.Cell(col, row)});
      StringGrid1.SetCell(col, row, v == "0" || v == "1" ? v : std::string());
    }
  }
  undo_.push_back(std::move(changes));
  editCol_ = editRow_ = -1;
}

void Form::menundoClick() {
  if (!CanUndo()) return;
  for (auto it = undo_.back().rbegin(); it != undo_.back().rend(); ++it)
    StringGrid1.SetCell(it->col, it->row, it->before);
  undo_.pop_back();
  editCol_ = editRow_ = -1;
}

void Form::KarnaughFunctionChange(int function) {
  if (!Karnaugh1.visible || function < 0 || function >= ws.funcCount) return;
  Karnaugh1.function = function;
  Karnaugh1.term = -1;
}

void Form::Memo1Click(int line, std::size_t byte) {
  if (!Karnaugh1.visible || !shown_) return;
  Karnaugh1.term = -1;
  const std::optional<engine::FormulaPlace> place =
      engine::FormulaPlaceAt(Memo1.text, *shown_, line, byte);
  if (!place) return;
  Karnaugh1.function = place->function;
  Karnaugh1.term = place->part;
}

io::Picture Form::MapPicture(int function, int term) const {
  const engine::FunctionTable table = engine::ReadFunctionTable(ws, StringGrid1);
  const engine::KarnaughMap map = engine::BuildKarnaugh(table, function);
  const engine::ShownFormula& formula = shown_->formulas[static_cast<std::size_t>(function)];
  std::vector<KarnaughTerm> terms;
  const bool cnf = shown_->method == engine::Method::kCnf;
  for (const Term part : formula.parts)
    terms.push_back(
        {cnf ? engine::SumZeroCube(part) : part, engine::PartText(*shown_, names_, part)});
  // A constant formula covers the whole map (DNF 1, CNF 0) or nothing.
  if (formula.constant && formula.value != cnf)
    terms.push_back({Term{}, formula.value ? "1" : "0"});
  return app::KarnaughPicture(map, names_.funcs[static_cast<std::size_t>(function)], names_.vars,
                              terms, term);
}

io::Picture Form::KarnaughPicture() const {
  if (!Karnaugh1.visible || !shown_) return {};
  return MapPicture(Karnaugh1.function, Karnaugh1.term);
}

std::vector<io::Picture> Form::KarnaughPictures() const {
  std::vector<io::Picture> pictures;
  if (!Karnaugh1.visible || !shown_) return pictures;
  for (int k = 0; k < ws.funcCount; ++k)
    pictures.push_back(MapPicture(k, k == Karnaugh1.function ? Karnaugh1.term : -1));
  return pictures;
}

std::string Form::ResultText() const {
  if (!Memo1.visible) return {};
  return Memo2.visible ? Memo1.text + "\n" + Memo2.text : Memo1.text;
}

bool Form::FormCloseQuery() { return ConfirmDiscardEdits(); }

void Form::menotherClick() {
  if (ws.step != 4) return;
  RadioGroup1.itemIndex = RadioGroup1.itemIndex == 1 ? 0 : 1;
  ws.step = 2;
  DifferenceTableStep();
  MinimizeStep();
}

void Form::mentableClick() {
  if (ws.step < 3) return;
  ShowTruthTable();
  StringGrid1.visible = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
}

void Form::ShowTruthTable() {
  ws.step = 2;
  DropResult();
  Button1.enabled = true;
  StringGrid2.visible = false;
  RadioGroup1.visible = false;
  Memo1.visible = false;
  Memo2.visible = false;
}

void Form::EndOpen() {
  ShowTruthTable();
  FirstFunctionCell();
}

std::string Form::ResultCellMeaning(int col, int row) const {
  if (ws.step < 3 || !StringGrid2.visible) return {};
  return engine::CellMeaning(ws, zeroFuncs_, listed_, listedCnf_, col, row);
}

bool Form::Modified() const { return StringGrid1.Revision() != savedRevision_; }

std::string Form::WindowTitle() const {
  std::string title = Caption;
  if (!ws.fileName.empty()) title += " — " + std::filesystem::path(ws.fileName).filename().string();
  if (Modified()) title += " *";
  return title;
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

void Form::FirstFunctionCell() {
  StringGrid1.SetRow(1);
  StringGrid1.SetCol(ws.varCount);
  // The cells of another table: nothing to take back.
  undo_.clear();
  editCol_ = editRow_ = -1;
}

void Form::MarkSaved() { savedRevision_ = StringGrid1.Revision(); }

}  // namespace velmor::app
