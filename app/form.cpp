#include "app/form.h"

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/minimize.h"
#include "engine/optimum_text.h"
#include "engine/progress.h"
#include "engine/result_summary.h"
#include "engine/truth_table.h"
#include "io/vlm_file.h"
#include "workspace/text_int.h"

namespace velmor::app {

namespace {

constexpr int kSheetCells = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;

// Brackets a minimization phase for the host, also when the phase throws.
class WorkScope {
 public:
  explicit WorkScope(Host& host) : host_(host) { host_.WorkStarted(); }
  ~WorkScope() { host_.WorkFinished(); }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

  engine::ProgressReporter& Progress() { return progress_; }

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
  ws.step = 2;
  mensas.enabled = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
  try {
    engine::ReadProblemSize(ws, Edit1.text, Edit2.text);
    engine::SizeTermLists(ws);
    Edit1.visible = false;
    Edit2.visible = false;
    Label1.visible = false;
    Label2.visible = false;
    StringGrid1.visible = true;
    engine::LayOutTruthTable(ws, StringGrid1);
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
  menother.enabled = false;
  mentable.enabled = true;
  WorkScope work(host_);
  engine::ExtractTerms(ws, StringGrid1, StringGrid2, work.Progress());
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
  const auto clausesListed = [this] { RadioGroup1.visible = false; };
  WorkScope work(host_);
  if (method == engine::Method::kCnf)
    engine::RunCnfPath(ws, StringGrid2, clausesListed, work.Progress());
  else
    engine::RunDnfPath(ws, StringGrid2, clausesListed, work.Progress());
  Memo1.text = engine::DescribeResult(ws, StringGrid1, method, &work.Progress());
  // Beside the method's result, the exact minimum of the same table (a stop ends it early).
  Memo1.text += "\n" + engine::DescribeOptimum(ws, StringGrid1, method, work.Progress());
  Memo1.visible = true;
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
}

void Form::Action3Execute() {
  if (!ConfirmDiscardEdits()) return;
  if (!host_.ExecuteOpenDialog(OpenDialog1)) return;
  io::VlmReader reader(OpenDialog1.fileName);
  Edit1.text = reader.NextLine();
  Edit2.text = reader.NextLine();
  ws.step = 1;
  // The user has already answered for the edits: the step 1 -> 2 inside Open does not ask.
  struct Released {
    bool& flag;
    explicit Released(bool& f) : flag(f) { flag = true; }
    ~Released() { flag = false; }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
  } released(editsReleased_);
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
  ws.step = 2;
  Button1.enabled = true;
  StringGrid2.visible = false;
  RadioGroup1.visible = false;
  Memo1.visible = false;
  ws.fileName = OpenDialog1.fileName;
  SaveDialog1.fileName = OpenDialog1.fileName;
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
  ws.fileName = SaveDialog1.fileName;
  Action2Execute();
}

void Form::Button6Click() {
  if (!host_.ExecutePrinterSetup()) return;
  host_.PrintTable(StringGrid2, ws.varCount, Memo1.visible ? Memo1.text : std::string());
}

void Form::menpvClick() {
  host_.PreviewTable(StringGrid2, ws.varCount, Memo1.visible ? Memo1.text : std::string());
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
  ws.step = 2;
  StringGrid1.visible = true;
  StringGrid2.visible = false;
  RadioGroup1.visible = false;
  Memo1.visible = false;
  Button1.enabled = true;
  Button2.enabled = true;
  menother.enabled = false;
  mentable.enabled = false;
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

void Form::MarkSaved() { savedRevision_ = StringGrid1.Revision(); }

}  // namespace velmor::app
