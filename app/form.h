// app/form.h — the main window as a model: every control as plain state, every handler as a
// plain function. The Qt window (app/qt/tform1.h) copies the user's input into these fields,
// calls a handler, and then draws what the fields hold; the command-line front end and the tests
// drive the same object directly.
//
// The wizard: step 1 shows the number fields, step 2 the truth-table sheet, step 3 the result
// sheet with the difference table and the method choice, step 4 the result sheet with the lists
// of the chosen method and the result text (Memo1); Next and Back move between them, Open leads
// back to step 2 from anywhere.
//
// Beyond the four steps: the file that is open is the one "Сохранить" writes, edits of the truth
// table are never lost without a question (closing, opening, or a step 1 -> 2 with another n or
// m), and at step 4 the other method runs on the same table, or the truth table is shown again
// for editing, from the menu "Минимизация".
//
// Errors: handlers throw AppError (std::bad_alloc where memory runs out) and never catch. What a
// handler changed before the throw stays; the caller shows the error (WithFullStop) and goes on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "export/result_export.h"
#include "io/print_table.h"
#include "optimum/optimum.h"
#include "report/shown_system.h"
#include "workspace/sheet.h"
#include "workspace/workspace.h"

namespace velmor::app {

struct LabelState {
  std::string caption;
  bool visible = true;
};

struct EditState {
  std::string text;  // kept while hidden
  bool visible = true;
  bool enabled = true;
};

struct ButtonState {
  std::string caption;
  bool enabled = true;
  bool visible = true;
};

struct RadioGroupState {
  std::string caption;
  std::vector<std::string> items;
  int itemIndex = 0;  // 1 selects the CNF path, anything else the DNF path
  bool visible = false;
};

struct MenuItemState {
  std::string caption;
  bool enabled = false;
  bool visible = true;
};

// The read-only text area below the result sheet that shows the minimized system at step 4.
struct MemoState {
  std::string text;  // UTF-8, lines ended by '\n'
  bool visible = false;
};

// The Karnaugh map beside the result at step 4, for tables of up to six variables: the function
// chosen from the list, and the term of its formula that is highlighted (-1: none).
struct KarnaughState {
  std::vector<std::string> functions;  // the functions' names, in order
  int function = 0;
  int term = -1;
  bool visible = false;
};

// Virtual-key codes of the keys whose release leaves "Сохранить" as it is.
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkLeft = 37;
inline constexpr int kVkUp = 38;
inline constexpr int kVkRight = 39;
inline constexpr int kVkDown = 40;
inline constexpr char kEnterChar = '\r';

// Printing or previewing more pages than this asks first, saying how many there would be.
inline constexpr std::int64_t kPagesWithoutQuestion = 50;
// "Результат займёт 51 страницу. Продолжить?" (the noun agreeing with the number).
[[nodiscard]] std::string ManyPagesQuestion(std::int64_t pages);

// Asked before a save writes over the file itself: "Папка файла «…» не позволяет ...".
[[nodiscard]] std::string InPlaceQuestion(std::string_view fileName);
// Asked before Save As or an export replaces a file that exists: "Файл «a.vlm» уже существует.
// Заменить его?".
[[nodiscard]] std::string OverwriteQuestion(std::string_view fileName);
// A value typed or pasted into a function cell as the cell keeps it: "0" and "1" as they are,
// "3", "-", "x" and empty as the empty cell (unspecified); nullopt for anything else.
[[nodiscard]] std::optional<std::string> CellValue(std::string_view text);

// True for a file name ending in ".pla", in any case.
[[nodiscard]] bool IsPla(const std::string& path);

inline constexpr const char* kFileFilter = "Таблица истинности velmor|*.vlm";
// The open dialog: both kinds of file Open reads, then each alone.
inline constexpr const char* kOpenFilter =
    "Таблицы истинности и PLA|*.vlm *.pla|Таблица истинности velmor|*.vlm|Файл PLA|*.pla";
inline constexpr const char* kFileExtension = ".vlm";

class Form {
 public:
  // Every control in its layout state (number fields shown and empty, both sheets hidden, Next
  // and Back enabled, only "Открыть" enabled in the menu); FormCreate finishes the start.
  explicit Form(Host& host);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // step := 1, Back disabled.
  void FormCreate();
  // Next: 1 -> 2 builds the truth table from Edit1/Edit2; 2 -> 3 builds the difference table;
  // 3 -> 4 runs the method RadioGroup1 selects and fills Memo1. Each transition sets the step
  // and its control states first, then runs its phase. Nothing happens at step 4.
  // Step 1 -> 2 reads and checks both numbers before it changes anything: a refused size (its
  // message names the field) leaves every control, the workspace and the sheets as they were.
  // A table of another n or m keeps the values of the old one by their meaning
  // (engine::ReshapeTruthTable) and counts as edited ("*") when it kept any value or a file is
  // open; when the new size would drop values of an edited table, the user is asked first
  // (cancel: nothing happens). A table of another n or m starts with its first function cell
  // current.
  void Button1Click();
  // A step 2 -> 3 or 3 -> 4 that does not finish (cancelled, or failed) goes back to the screen
  // it started from: the truth table, or the difference table with the method choice (and
  // "Другой способ" stays disabled until a result is shown).
  // Back: 2 -> 1, 3 -> 2 and 4 -> 3 switch the screen only; no data or sheet text changes. At
  // step 4 the result stays shown with the method choice under it until the next Next, which
  // lists the chosen method again from a fresh difference table. At step 1 (after a failed
  // step 1 -> 2 left it enabled) it only disables itself.
  void Button2Click();
  // Writes the truth table to ws.fileName, then disables "Сохранить".
  void Action2Execute();
  // Open: asks whether to save unsaved edits, asks for a file, rebuilds the truth table from it
  // through the step 1 -> 2 transition, fills the function cells and stands at step 2 with the
  // result screen hidden, the current cell on the first function cell. The file becomes the one
  // "Сохранить" writes.
  void Action3Execute();
  // "Импорт PLA…": a PLA file read into the truth table as Open reads a .vlm file (which any
  // Open does for a name ending in ".pla"); its input and output names become the headers.
  // The table then has no file name: "Сохранить" asks for one.
  void ImportPla();
  // "Экспорт PLA…": the truth table written as a PLA file (".type fr"; ".pla" added to a name
  // without it).
  void ExportPla();
  // "Экспорт…" (step 4, once the method's result is shown): the result written in the format of
  // the name's extension (.txt, .tex, .v, .json, .pla, any case); a name without one of them
  // takes the format of the filter chosen in ExportDialog and gets its extension. Cancel writes
  // nothing; a failed write throws and leaves any earlier file as it was.
  void ExportResult();
  // "Экспорт решения…" (with "Экспорт…"): every stage of the method as one HTML page (.html,
  // .htm) or LaTeX document (.tex); a name without one of them takes the filter's format and
  // its extension. The exact minimum goes in as Memo2 shows it.
  void ExportSolution();
  [[nodiscard]] std::string SolutionExport(bool html) const;
  // "Экспорт минимума (PLA)…": the exact minimum's cover as a PLA file (".pla" added to a name
  // without it); enabled once the minimum was searched (not when the table was too large).
  void ExportOptimum();
  // The texts these write: the method's result as engine::WriteExport gives it (the JSON with
  // the exact minimum), the minimum as engine::WriteOptimumPla. Throw AppError while the item
  // is disabled.
  [[nodiscard]] std::string ResultExport(engine::ExportFormat format) const;
  // The result shown at step 4 (nullptr before it): what velmor-cli reports and exits with.
  [[nodiscard]] const engine::ShownSystem* Shown() const { return shown_ ? &*shown_ : nullptr; }
  [[nodiscard]] std::string OptimumExport() const;
  // Open without the dialog: a file named on the command line, dropped on the window, or chosen
  // from "Недавние файлы" (index into recentFiles). Asks about unsaved edits first.
  void OpenNamedFile(const std::string& path);
  void OpenRecentFile(int index);
  // "Новый": after the question about unsaved edits, an empty table of the size now laid out,
  // with no file (the next "Сохранить" asks for a name). Enabled from the first table on.
  void mennClick();
  // "Сохранить": writes to ws.fileName; while no name has been chosen it asks as mensasClick.
  void mensClick();
  // "Сохранить как": asks for a name; a name without ".vlm" anywhere (case-sensitive) gets it
  // appended; a file that exists under the name is replaced only when the host says yes to
  // OverwriteQuestion; the table is written, and then the name becomes ws.fileName and the title.
  // A failed write leaves ws.fileName and the title as they were.
  void mensasClick();
  // "Печатать": the printer set-up dialog, then the result sheet printed, after it the result
  // texts and the Karnaugh map of every function (while the map is shown); cancel prints nothing.
  // More than kPagesWithoutQuestion pages are asked about first (ManyPagesQuestion).
  void Button6Click();
  // "Предварительный просмотр": the printed page of the result sheet on screen, asked about
  // first as printing is.
  void menpvClick();
  // A character typed in the truth-table sheet (or its cell editor). On Enter the current cell
  // moves to the next function cell: right, else the first function column of the next row,
  // else row 1. The caller then opens the cell editor on the new current cell.
  void StringGrid1KeyPress(char key);
  // A key released in the truth-table sheet (virtual-key code): any key but End, Home and the
  // arrows enables "Сохранить".
  void StringGrid1KeyUp(int key);
  // The cell editor has put `text` into a function cell of the truth table (on every keystroke).
  // Undo takes a cell's edit back as one step. The text goes through CellValue, as a paste:
  // anything but 0, 1 and unspecified throws AppError naming the cell, which keeps its text.
  void StringGrid1SetEditText(int col, int row, std::string text);
  // Ctrl+V in the truth table: a tab- and line-separated block pasted into the function cells
  // from the current cell on. "0" and "1" stay, "3", "-", "x" and empty become unspecified
  // (an empty cell). Anything else, or a block that does not fit, refuses the whole paste with
  // a message naming the first bad cell, and nothing changes.
  void StringGrid1Paste(std::string_view text);
  // Ctrl+Z: takes back the last paste or cell edit of the truth table (at step 2).
  void menundoClick();
  [[nodiscard]] bool CanUndo() const { return ws.step == 2 && !undo_.empty(); }
  // Ctrl+Y: makes again what the last Ctrl+Z took back, until a new edit is made.
  void menredoClick();
  [[nodiscard]] bool CanRedo() const { return ws.step == 2 && !redo_.empty(); }

  // The window is about to close: false keeps it open (the user cancelled the question about
  // unsaved edits, or saving them failed, which throws).
  bool FormCloseQuery();
  // Step 4: the other method on the same table (steps 2 -> 3 -> 4 again with the other choice).
  void menotherClick();
  // Step 4: back to the truth table (step 2), with Next and Back enabled; nothing is lost.
  void mentableClick();

  // The Karnaugh map: another function chosen (its term highlight is dropped), and a click into
  // Memo1 at a line (from 0) and a byte of it: on a term of a formula, that term's function is
  // shown with the term highlighted; anywhere else the highlight goes.
  void KarnaughFunctionChange(int function);
  void Memo1Click(int line, std::size_t byte);
  // The picture of the map as Karnaugh1 chooses it (empty while it is hidden), and of every
  // function's map, as printed after the result text.
  [[nodiscard]] io::Picture KarnaughPicture() const;
  [[nodiscard]] std::vector<io::Picture> KarnaughPictures() const;

  // What the result sheet's cell (col, row) is and where it came from, in one line (empty for a
  // cell that holds nothing): the difference table after step 2 -> 3, the lists after a
  // finished step 3 -> 4.
  [[nodiscard]] std::string ResultCellMeaning(int col, int row) const;

  // The truth table differs from what was last opened, saved or newly laid out.
  [[nodiscard]] bool Modified() const;
  // Caption, then " — " and the file's name when one is open (a .vlm file opened or saved, or a
  // PLA file opened), then " *" while Modified().
  [[nodiscard]] std::string WindowTitle() const;

  std::string Caption;
  LabelState Label1, Label2;
  EditState Edit1, Edit2;        // n, m
  ButtonState Button1, Button2;  // Next, Back
  RadioGroupState RadioGroup1;
  MemoState Memo1;  // the method's minimized system
  MemoState Memo2;  // beside it: the exact minimum of the same table, compared with the method's
  // False: step 4 leaves the exact minimum out (velmor-cli, for the outputs that do not show it).
  bool withOptimum = true;
  // How long the DNF variant search may run at step 3 -> 4 before it ends with the best variant
  // found so far (told to the host, which ends it); 0: as long as it takes.
  std::chrono::duration<double> searchTimeLimit{kDefaultSearchTimeLimit};
  static constexpr double kDefaultSearchTimeLimit = 60;
  KarnaughState Karnaugh1;
  Sheet StringGrid1;  // truth-table sheet: 1 fixed row, n fixed columns after step 1 -> 2
  Sheet StringGrid2;  // result sheet: 1 fixed row, 1 fixed column, read-only

  // The File menu.
  MenuItemState menf;       // "Файл"
  MenuItemState menn;       // "Новый"
  MenuItemState meno;       // "Открыть", always enabled
  MenuItemState mens;       // "Сохранить"
  MenuItemState mensas;     // "Сохранить как"
  MenuItemState menpr;      // "Печатать"
  MenuItemState menpv;      // "Предварительный просмотр", enabled with menpr
  MenuItemState menrecent;  // "Недавние файлы", enabled while recentFiles is not empty

  // The menu "Правка": copy a range of the sheet on screen, paste into the truth table, undo.
  MenuItemState mene{"Правка", true};
  MenuItemState mencopy{"Копировать", true};
  MenuItemState menpaste{"Вставить"};
  MenuItemState menundo{"Отменить"};
  MenuItemState menredo{"Повторить"};

  // Files opened or saved, the latest first, at most kRecentFiles (kept between runs by the
  // window; set them before the first handler).
  std::vector<std::string> recentFiles;
  static constexpr std::size_t kRecentFiles = 8;

  // The menu "Минимизация" (step 4).
  MenuItemState menm;  // "Минимизация"
  MenuItemState menother;  // "Другой способ: КНФ" after a DNF pass, "...: ДНФ" after a CNF pass
  MenuItemState mentable;  // "К таблице истинности"

  FileDialogState OpenDialog1, SaveDialog1;
  FileDialogState PlaDialog{"PLA|*.pla", {}};
  MenuItemState menimport{"Импорт PLA…", true};
  MenuItemState menexport{"Экспорт PLA…"};  // enabled from the first truth table on
  // The result's exports, enabled at step 4 while the result they write is shown.
  FileDialogState ExportDialog{"Текст|*.txt|LaTeX|*.tex|Verilog|*.v|JSON|*.json|PLA|*.pla", {}};
  MenuItemState menexportres{"Экспорт…"};
  // The worked solution, enabled with menexportres.
  FileDialogState SolutionDialog{"HTML|*.html|LaTeX|*.tex", {}};
  MenuItemState menexportsol{"Экспорт решения…"};
  MenuItemState menexportopt{"Экспорт минимума (PLA)…"};
  FileDialogState OptimumDialog{"PLA|*.pla", {}};

  Workspace ws;

  // Set by the last Open of a damaged .vlm file (io::ReadVlmValues), with the file's name in
  // front; empty after any other Open. The window shows it once the table is shown, the CLI
  // writes it to stderr; whoever shows it may clear it.
  std::string openWarning;

 private:
  // Step 1 -> 2. `fresh`: the sheet starts empty (a file is read into it); otherwise the values
  // of the table on the sheet keep their meaning in a table of another size.
  void TruthTableStep(bool fresh);
  void DifferenceTableStep();
  void MinimizeStep();
  // True when nothing would be lost: no unsaved edits, or the user saved or discarded them.
  bool ConfirmDiscardEdits();
  void MarkSaved();
  void FirstFunctionCell();
  // The rest of Open, for the file named in OpenDialog1.
  void LoadChosenFile();
  // What is printed after the table: the method's system, then the exact minimum.
  [[nodiscard]] std::string ResultText() const;
  // False when the printout is too long and the user declines it.
  bool ConfirmPageCount(std::string_view text, std::span<const io::Picture> pictures);
  void LoadPlaFile();
  // Step 2 with Next enabled and the result screen hidden (the end of Open, and the way back
  // from step 4); EndOpen also puts the current cell on the first function cell.
  void ShowTruthTable();
  void EndOpen();
  struct CellChange {
    int col, row;
    std::string before;
  };
  std::vector<std::vector<CellChange>> undo_;  // the latest last
  std::vector<std::vector<CellChange>> redo_;  // what undo took back, the latest last
  // A new edit: what was undone can no longer be made again.
  void StartEdit();
  // Applies `changes` (last first) and returns them with the texts they replaced.
  std::vector<CellChange> ApplyChanges(const std::vector<CellChange>& changes);
  // After undo or redo: the table is the saved one again when the depth is the saved one.
  void UndoDepthChanged();
  int editCol_ = -1, editRow_ = -1;  // the cell whose edit undo_.back() holds
  void RememberFile(const std::string& path);
  // Forgets the shown result and disables its exports.
  void DropResult();
  [[nodiscard]] io::Picture MapPicture(int function, int term) const;
  // Saves an export's `text` at `path` the safe way, asking the host before an existing file is
  // replaced (nothing is written on no) and before the file can only be written over in place.
  void SaveExport(const std::string& path, std::string_view text);
  // Writes the truth table to `path`; once it is written, `path` becomes ws.fileName.
  void SaveTableTo(const std::string& path);
  // False when a file exists at `path` and the host says not to replace it.
  [[nodiscard]] bool MayOverwrite(const std::string& path);

  Host& host_;
  std::uint64_t savedRevision_ = 0;  // StringGrid1's revision when last saved or opened
  // The depth of undo_ at that moment: undoing or redoing back to it returns to the saved table.
  static constexpr std::size_t kNoSavedState = static_cast<std::size_t>(-1);
  std::size_t savedUndo_ = 0;
  std::vector<FuncSet> zeroFuncs_;      // the zero-terms' sets as step 2 -> 3 left them
  bool listed_ = false;                 // the last step 3 -> 4 finished its lists
  bool resultOnSheet_ = false;          // a step 3 -> 4 has written past the difference table
  Method listedMethod_ = Method::kDnf;  // ... by this method
  // What Memo1 and Memo2 show, for the exports.
  std::optional<engine::ShownSystem> shown_;
  engine::SystemNames names_;
  std::optional<engine::OptimumCover> optimum_;
  std::string shownName_;  // the file the title names
};

}  // namespace velmor::app
