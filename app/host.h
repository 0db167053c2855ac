// app/host.h — what the window model asks of its surroundings: dialogs, the printer, and the
// progress of long work. No toolkit types: the Qt window, the command-line front end and the
// tests each implement it their own way.
//
// Dialog calls block until the user answers and return false when the user cancels; a
// confirmed file dialog leaves the chosen name in `dialog.fileName`. Printing calls throw
// AppError (for example msg::kNoPrinter); nothing here catches.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/print_table.h"
#include "workspace/progress.h"
#include "workspace/sheet.h"

namespace velmor::app {

// The reports of the exact minimum's search begin with this.
inline constexpr std::string_view kOptimumPhase = "Точный минимум";
// The reports of the DNF variant search begin with this.
inline constexpr std::string_view kSearchPhase = "Поиск варианта";

// A common file dialog: the file-type filter ("description|pattern", pairs joined by '|'), the
// name it offers (set by the caller) or returns (set by the dialog when confirmed), and the
// filter pair selected, counted from 1 (set by the caller, and by the dialog when confirmed).
struct FileDialogState {
  std::string filter;
  std::string fileName;  // UTF-8
  int filterIndex = 1;
};

// The answer to "save the edits first?".
enum class SaveChoice { kSave, kDiscard, kCancel };

class Host {
 public:
  virtual ~Host() = default;

  // The open-file dialog. True with dialog.fileName set when the user confirms.
  virtual bool ExecuteOpenDialog(FileDialogState& dialog) = 0;
  // The save-file dialog, offering dialog.fileName. True with dialog.fileName set when confirmed.
  // No default extension, no overwrite question: the caller applies its own name rule.
  virtual bool ExecuteSaveDialog(FileDialogState& dialog) = 0;

  // The printer set-up dialog; true when the user confirms a printer (or a file to print to).
  virtual bool ExecutePrinterSetup() = 0;
  // Prints `grid` on the printer chosen last, one cell width per `n`, and then `text` (the
  // minimized system; nothing when empty) on a page of its own (see io/print_table.h).
  virtual void PrintTable(const Sheet& grid, int n, std::string_view text,
                          std::span<const io::Picture> pictures) = 0;
  // Shows the same pages on screen before (and instead of) printing them.
  virtual void PreviewTable(const Sheet& grid, int n, std::string_view text,
                            std::span<const io::Picture> pictures) = 0;
  // How many pages PrintTable or PreviewTable would produce now, on the printer chosen last
  // (0: the host cannot say, and nothing is asked).
  virtual std::int64_t CountPages(const Sheet& grid, int n, std::string_view text,
                                  std::span<const io::Picture> pictures) {
    static_cast<void>(grid);
    static_cast<void>(n);
    static_cast<void>(text);
    static_cast<void>(pictures);
    return 0;
  }
  // Asks `question` (whether to produce that many pages); false: nothing is produced.
  virtual bool AskManyPages(std::string_view question) {
    static_cast<void>(question);
    return true;
  }

  // The truth table has edits that were never saved and would be lost: save them first,
  // discard them, or cancel what was about to happen.
  virtual SaveChoice AskSaveChanges() = 0;

  // A save can only write over the file itself (kInPlaceQuestion names the file): true goes
  // on, false leaves the file as it is. A host that cannot ask goes on.
  virtual bool AskSaveInPlace(std::string_view question) {
    static_cast<void>(question);
    return true;
  }

  // Save As or an export chose a file that exists (`question` names it): true replaces it,
  // false writes nothing. A host that cannot ask goes on (it chose no file by dialog).
  virtual bool AskOverwrite(std::string_view question) {
    static_cast<void>(question);
    return true;
  }

  // Long work. WorkStarted and WorkFinished bracket every minimization phase and the reading of
  // a PLA file (WorkFinished also runs when the work throws). WorkProgress is called now and then
  // in between; its answer goes on, cancels the phase (which then throws AppError(msg::kCancelled))
  // or stops the variant search with the best variant found so far (workspace/progress.h).
  virtual void WorkStarted() {}
  virtual ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                                      std::uint64_t total) {
    static_cast<void>(phase);
    static_cast<void>(done);
    static_cast<void>(total);
    return ProgressAnswer::kGoOn;
  }
  virtual void WorkFinished() {}
  // When the host's time limit ends the run (solvers cap their own time by it); none without.
  [[nodiscard]] virtual std::optional<std::chrono::steady_clock::time_point> WorkDeadline() const {
    return std::nullopt;
  }
  // The part of the phase whose reports start with `phase` ends after `limit` (told before it
  // starts): the exact minimum stops by itself, and the variant search when the host answers
  // ProgressAnswer::kTimeUp from then on. The work dialog shows the limit beside the time spent.
  virtual void WorkTimeLimit(std::string_view phase, std::chrono::duration<double> limit) {
    static_cast<void>(phase);
    static_cast<void>(limit);
  }
};

}  // namespace velmor::app
