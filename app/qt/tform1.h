// app/qt/tform1.h — the main window on screen: draws the window model (app/form.h) and forwards
// the user's events to its handlers.
//
// Every event goes through Run: the widgets' input (number fields, method choice) is copied into
// the model, the handler runs, the widgets are set again from the model (a sheet's view is reset
// exactly when the sheet's revision moved), and an error the handler threw is shown in the error
// box. Dialogs, the printer and the progress of long phases are this window's side of app::Host.
//
// Long phases call back now and then; the window then lets Qt process events, so a progress
// dialog (shown only when a phase takes longer than kProgressDelayMs) can cancel the phase.
// The user's input to the window is dropped meanwhile. Closing the window cancels the phase,
// and then closes it as any close does: after the question about unsaved edits.
//
// The screens (number fields, truth table, result) share one place that grows with the window in
// both directions; the method choice and the buttons stay under it, at the bottom. At step 4 the
// result sheet and the minimized systems share that place, divided by a handle the user can
// drag: the method's (Memo1) as wide as its longest line, and beside it the exact minimum
// (Memo2). The window never starts larger than the screen's free room.
//
// The keyboard: the first number field has the focus at start (and each screen's first control
// when it comes); Return presses Next from the number fields, the result sheet and the method
// choice (in the truth table it walks through the cells, opening no editor: typing starts one,
// and Ctrl+Z, Ctrl+Y and Ctrl+V act on the table, also from an open editor); every menu and item
// has a mnemonic.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/host.h"
#include "app/qt/karnaugh_view.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/work_dialog.h"

namespace velmor::qt {

inline constexpr int kProgressDelayMs = 500;

class TForm1 : public QMainWindow, private app::Host {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  [[nodiscard]] app::Form& form() { return form_; }
  // Opens a file as "Открыть" does, without the dialog (command line, a dropped file).
  void OpenFile(const QString& path);
  // The files of "Недавние файлы", latest first, as kept between runs.
  void SetRecentFiles(const QStringList& files);
  [[nodiscard]] QStringList RecentFiles() const;
  // How long a phase runs before its work dialog shows (kProgressDelayMs unless set).
  void SetProgressDelay(int ms) { progressDelayMs_ = ms; }
  // How long the DNF variant search may run (seconds, 0: no limit), as kept between runs.
  void SetSearchTimeLimit(double seconds);

  // The controls, named as in the model (for tests and the print preview).
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  SheetView* StringGrid1;
  SheetView* StringGrid2;
  QPushButton* Button1;
  QPushButton* Button2;
  QGroupBox* RadioGroup1;
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QMenu* menf;
  QAction* menn;
  QAction* meno;
  QAction* mens;
  QAction* mensas;
  QAction* menpr;
  QAction* menpv;
  QAction* menimport;
  QAction* menexport;
  QAction* menexportres;
  QAction* menexportsol;
  QAction* menexportopt;
  QMenu* menrecent;
  QMenu* mene;
  QAction* mencopy;
  QAction* menpaste;
  QAction* menundo;
  QAction* menredo;
  QMenu* menm;
  QAction* menother;
  QAction* mentable;
  QAction* menlimit;       // "Время поиска ДНФ…": the variant search's time limit
  QWidget* numbersPage;    // Label1, Edit1, Label2 and Edit2 (step 1)
  QSplitter* resultPanel;  // holds resultTop and, under it, resultTexts
  QSplitter* resultTop;    // StringGrid2 and, beside it at step 4, the Karnaugh map
  QSplitter* resultTexts;  // Memo1 and Memo2 side by side
  QWidget* karnaughPanel;  // the function's list over the map
  QComboBox* KarnaughFunctions;
  KarnaughView* Karnaugh1;

 protected:
  // The error box: an error icon, the window's caption as its title, one OK button.
  virtual void ShowError(const QString& text);
  // The warning box (a damaged file that was read all the same).
  virtual void ShowWarning(const QString& text);
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 signals:
  // The list of "Недавние файлы" changed (after an open or a save).
  void recentFilesChanged(const QStringList& files);
  // The user set another time limit for the variant search ("Время поиска ДНФ…").
  void searchTimeLimitChanged(double seconds);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
  // app::Host: a report of a long phase; the answer comes from the work dialog.
  ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                              std::uint64_t total) override;

 private:
  // The parts of building the window (tform1.cpp, tform1_widgets.cpp).
  void CreateWidgets();
  void CreateNumbersPage(QWidget* client);  // step 1: the number fields
  void CreateResultPanel(QWidget* client);  // step 4: the result sheet, the map, the texts
  void LayOutScreens(QWidget* client);      // the screens' place, the choice and the buttons
  void CreateSheetModels();
  void CreateMethodChoice();
  void CreateMenus();
  void CreateTabOrder();
  void CreateConnections();
  // The widgets on which Return presses Next.
  [[nodiscard]] std::vector<QWidget*> NextOnReturn() const;
  // A menu's or item's caption with its mnemonic ('&' before its letter).
  [[nodiscard]] QString MenuText(const QAction* action, const std::string& caption) const;

  // Events and reloading (tform1_events.cpp, tform1_reload.cpp).
  void Run(const std::function<void()>& handler);
  void CopyInput();
  // Sets every control from the model; the sheets only when `sheets` (not while a phase writes
  // them).
  void Reload(bool sheets = true);
  void ReloadControls();
  void ReloadMenus();
  void ReloadSheets(bool sheets);
  void PlaceResultPanel();
  // Ctrl+C: what is selected in the widget that has the focus: a text box's text, or a sheet's
  // range of cells as tab-separated lines.
  void CopySelection();
  void PlaceOuterFrame();
  // `wanted` (an outer size) made to fit the screen's free room.
  [[nodiscard]] QSize FittingFrame(QSize wanted) const;
  void OnEnter();
  // Asks for the variant search's time limit in whole seconds.
  void AskSearchTimeLimit();

  // app::Host (tform1_host.cpp)
  bool ExecuteOpenDialog(app::FileDialogState& dialog) override;
  bool ExecuteSaveDialog(app::FileDialogState& dialog) override;
  bool ExecutePrinterSetup() override;
  void PrintTable(const Sheet& grid, int n, std::string_view text,
                  std::span<const io::Picture> pictures) override;
  void PreviewTable(const Sheet& grid, int n, std::string_view text,
                    std::span<const io::Picture> pictures) override;
  std::int64_t CountPages(const Sheet& grid, int n, std::string_view text,
                          std::span<const io::Picture> pictures) override;
  bool AskManyPages(std::string_view question) override;
  app::SaveChoice AskSaveChanges() override;
  bool AskSaveInPlace(std::string_view question) override;
  bool AskOverwrite(std::string_view question) override;
  void WorkStarted() override;
  void WorkFinished() override;
  void WorkTimeLimit(std::string_view phase, std::chrono::duration<double> limit) override;

  app::Form form_;
  SheetModel* model1_;
  SheetModel* model2_;
  QButtonGroup* methods_;
  QPrinter printer_;
  std::unique_ptr<WorkDialog> progress_;
  bool busy_ = false;
  bool reloading_ = false;  // the texts are being set: their cursor moves are not the user's
  bool closeRequested_ = false;
  bool workCancelled_ = false;  // "Отмена" was pressed in the work dialog of this handler
  bool placed_ = false;
  bool resultShown_ = false;  // Memo1 was shown at the last Reload
  int lastStep_ = 0;
  QHash<const QAction*, QString> mnemonics_;  // the letter of each menu and item
  std::vector<std::string> shownRecent_;      // the recent files the submenu shows
  int progressDelayMs_ = kProgressDelayMs;
};

}  // namespace velmor::qt
