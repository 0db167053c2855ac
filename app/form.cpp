/*
 * Sets the form's starting state and answers questions about it, such as the title, the result
 * text and unsaved edits. Unsaved edits are found by comparing the sheet's revision with
 * savedRevision_, which MarkSaved updates together with the undo depth.
 */
#include "app/form.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "report/cell_meaning.h"

namespace velmor::app {

namespace {

constexpr int kSheetCells = 5;
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;

}  // namespace

// savedRevision_ is read from StringGrid1, so a new form does not count as modified. This relies
// on StringGrid1 being declared earlier in the class, since members are initialised in declaration
// order.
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
      OpenDialog1{kOpenFilter, {}},
      SaveDialog1{kFileFilter, {}},
      host_(host),
      savedRevision_(StringGrid1.Revision()) {}

void Form::FormCreate() {
  ws.step = 1;
  Button2.enabled = false;
}

std::string Form::ResultText() const {
  if (!Memo1.visible) return {};
  // Memo2 is added only beside a visible Memo1; alone it gives no text.
  return Memo2.visible ? Memo1.text + "\n" + Memo2.text : Memo1.text;
}

bool Form::FormCloseQuery() { return ConfirmDiscardEdits(); }

std::string Form::ResultCellMeaning(int col, int row) const {
  if (ws.step < 3 || !StringGrid2.visible) return {};
  return engine::CellMeaning(ws, zeroFuncs_, listed_, listedMethod_, col, row);
}

bool Form::Modified() const { return StringGrid1.Revision() != savedRevision_; }

std::string Form::WindowTitle() const {
  std::string title = Caption;
  if (!shownName_.empty()) title += " — " + std::filesystem::path(shownName_).filename().string();
  if (Modified()) title += " *";
  return title;
}

void Form::MarkSaved() {
  savedRevision_ = StringGrid1.Revision();
  // Undo or redo that comes back to this depth makes the table count as saved again.
  savedUndo_ = undo_.size();
  editCol_ = editRow_ = -1;  // the next keystroke starts an edit of its own
}

bool IsPla(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast matters for names with non-ASCII bytes: tolower is undefined for a negative char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pla";
}

}  // namespace velmor::app
