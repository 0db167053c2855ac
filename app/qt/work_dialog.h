// app/qt/work_dialog.h — the dialog of a long phase: what the phase reports, a
// bar, "Отмена" (cancel the phase) and "Остановить поиск" (end the variant search, or the search
// for the exact minimum, with the best found so far; enabled only while one of them runs). It shows itself only once a phase
// has run for the delay given.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <string_view>

#include "workspace/progress.h"

namespace velmor::qt {

class WorkDialog : public QDialog {
  Q_OBJECT

 public:
  WorkDialog(QWidget* parent, const QString& title, int delayMs);

  // Shows the report (and the dialog, once the delay has passed) and returns the user's answer.
  ProgressAnswer Update(std::string_view phase, std::uint64_t done, std::uint64_t total);

  QPushButton* StopButton() { return stop_; }
  QPushButton* CancelButton() { return cancel_; }

 protected:
  void reject() override;  // Escape and the close button cancel, as "Отмена" does

 private:
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* stop_;
  QPushButton* cancel_;
  QElapsedTimer clock_;
  int delayMs_;
  bool cancelled_ = false, stopped_ = false;
};

}  // namespace velmor::qt
