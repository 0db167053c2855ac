/*
 * Shows the dialogs that stop a form handler for an answer, prints the sheet and keeps the work
 * dialog alive during a long phase. The dialogs are modal and are asked while Run holds busy_, so
 * a second handler cannot start meanwhile. Printer setup, page count, printing and preview share
 * printer_, so a setting accepted in one holds for the next. A long phase goes from WorkStarted
 * through WorkProgress reports to WorkFinished; progress_ exists only between the first and the
 * last, and closeRequested_ and workCancelled_ carry the user's wish to stop back to Run.
 */
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStringList>
#include <string>

#include "app/error_text.h"
#include "app/qt/qt_canvas.h"
#include "app/qt/tform1.h"
#include "app/qt/tform1_parts.h"
#include "workspace/app_error.h"

namespace velmor::qt {

// Answers other than the two named buttons count as cancel, so a closed box never discards the
// table.
app::SaveChoice TForm1::AskSaveChanges() {
  QMessageBox box(QMessageBox::Warning, Q(form_.Caption),
                  QStringLiteral("Таблица истинности изменена. Сохранить изменения?"),
                  QMessageBox::NoButton, this);
  QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Esc and the box's close button act as this button.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return app::SaveChoice::kSave;
  if (box.clickedButton() == discard) return app::SaveChoice::kDiscard;
  return app::SaveChoice::kCancel;
}

// dialog.fileName goes in as the suggested name and comes out as the chosen one; on cancel it
// keeps its old value.
bool TForm1::ExecuteOpenDialog(app::FileDialogState& dialog) {
  // No check that the chosen file exists: opening it reports what is wrong.
  QFileDialog box(this, QString(), QString(), QtFilter(dialog.filter));
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::AnyFile);
  if (!dialog.fileName.empty()) box.selectFile(Q(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().constFirst().toStdString();
  return true;
}

// On cancel both fileName and filterIndex stay as they were.
bool TForm1::ExecuteSaveDialog(app::FileDialogState& dialog) {
  // No default suffix and no overwrite question here: the form applies its own name rule, then
  // asks about the name it will write (AskOverwrite).
  const QStringList filters = QtFilter(dialog.filter).split(QStringLiteral(";;"));
  QFileDialog box(this, QString(), QString(), QtFilter(dialog.filter));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setOption(QFileDialog::DontConfirmOverwrite);
  // filterIndex counts from 1 and the list from 0: index 2 selects filters[1]. An index outside
  // the list leaves the dialog's own first choice.
  if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
    box.selectNameFilter(filters[dialog.filterIndex - 1]);
  if (!dialog.fileName.empty()) box.selectFile(Q(dialog.fileName));
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
  dialog.fileName = box.selectedFiles().constFirst().toStdString();
  // Back to counting from 1: the first filter gives 1. A filter not found in the list gives -1,
  // and the old index is kept.
  const auto chosen = filters.indexOf(box.selectedNameFilter());
  if (chosen >= 0) dialog.filterIndex = static_cast<int>(chosen) + 1;
  return true;
}

// Accepting only stores the choices in printer_; nothing is printed here.
bool TForm1::ExecutePrinterSetup() {
  QPrintDialog box(&printer_, this);
  return box.exec() == QDialog::Accepted;
}

void TForm1::PrintTable(const Sheet& grid, int n, std::string_view text,
                        std::span<const io::Picture> pictures) {
  PrintSheet(printer_, grid, n, text, pictures);
}

// Counts with the printer_ that PrintTable uses, so the number holds only until the printer's
// settings change.
std::int64_t TForm1::CountPages(const Sheet& grid, int n, std::string_view text,
                                std::span<const io::Picture> pictures) {
  return SheetPageCount(printer_, grid, n, text, pictures);
}

bool TForm1::AskSaveInPlace(std::string_view question) {
  QMessageBox box(QMessageBox::Warning, Q(form_.Caption), Q(std::string(question)),
                  QMessageBox::NoButton, this);
  QPushButton* write = box.addButton(QStringLiteral("Перезаписать"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  // Return must not overwrite the file by accident, so the default is to cancel.
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == write;
}

bool TForm1::AskOverwrite(std::string_view question) {
  QMessageBox box(QMessageBox::Question, Q(form_.Caption), Q(std::string(question)),
                  QMessageBox::NoButton, this);
  QPushButton* replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == replace;
}

// False means the user declined, also when the box is closed with Esc.
bool TForm1::AskManyPages(std::string_view question) {
  QMessageBox box(QMessageBox::Question, Q(form_.Caption), Q(std::string(question)),
                  QMessageBox::NoButton, this);
  QPushButton* goOn = box.addButton(QStringLiteral("Продолжить"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == goOn;
}

// The slot captures the arguments by reference; this holds because exec returns only after the
// dialog is closed.
void TForm1::PreviewTable(const Sheet& grid, int n, std::string_view text,
                          std::span<const io::Picture> pictures) {
  QPrintPreviewDialog box(&printer_, this);
  // An exception must not leave a slot: it is kept and thrown once the dialog is closed.
  std::string error;
  // The signal can come many times, as the preview is laid out anew after each change of page
  // settings. The text of the latest error is the one kept.
  connect(&box, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* printer) {
    try {
      PrintSheet(*printer, grid, n, text, pictures);
    } catch (...) {
      error = app::CurrentErrorText();
    }
  });
  box.exec();
  // Only the text was kept, so the caller gets an AppError whatever type was thrown while
  // painting.
  if (!error.empty()) throw AppError(error);
}

void TForm1::WorkStarted() {
  // A close asked for in an earlier phase of the same handler still stands (Run closes after it).
  progress_ = std::make_unique<WorkDialog>(this, Q(form_.Caption), progressDelayMs_);
  // On the application object the filter sees events of all widgets; eventFilter then drops input
  // meant for this window while busy_ is set.
  QCoreApplication::instance()->installEventFilter(this);
  // The controls the transition changed before its phase are on screen while it runs.
  Reload(/*sheets=*/false);
}

// Called from inside the running phase, this is where the window repaints and takes events. The
// phase itself must stop when it gets kCancel.
ProgressAnswer TForm1::WorkProgress(std::string_view phase, std::uint64_t done,
                                    std::uint64_t total) {
  if (!progress_) return ProgressAnswer::kGoOn;
  const ProgressAnswer answer = progress_->Update(phase, done, total);
  Reload(/*sheets=*/false);
  QCoreApplication::processEvents();
  // processEvents may have run closeEvent just now, so the flag is read after it. workCancelled_
  // stays unset here: Run closes the window and shows no note.
  if (closeRequested_) return ProgressAnswer::kCancel;
  if (answer == ProgressAnswer::kCancel) workCancelled_ = true;
  return answer;
}

void TForm1::WorkTimeLimit(std::string_view phase, std::chrono::duration<double> limit) {
  if (progress_) progress_->SetTimeLimit(phase, limit.count());
}

// Only the application-wide filter goes; those CreateWidgets put on single widgets for the Return
// key stay.
void TForm1::WorkFinished() {
  QCoreApplication::instance()->removeEventFilter(this);
  progress_.reset();
}

}  // namespace velmor::qt
