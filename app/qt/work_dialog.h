// app/qt/work_dialog.h — the dialog of a long phase: what the phase reports, the time spent
// (and, for a part that stops by itself, its time and its limit), a bar, "Отмена" (cancel the
// phase) and "Остановить поиск" (end the variant search, or the search for the exact minimum, with
// the best found so far; enabled only while one of them runs). It shows itself only once a phase
// has run for the delay given.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <string_view>

#include "workspace/progress.h"

namespace velmor::qt {

class WorkDialog : public QDialog {
  Q_OBJECT

 public:
  WorkDialog(QWidget* parent, const QString& title, int delayMs);

  // Shows the report (and the dialog, once the delay has passed) and returns the user's answer.
  ProgressAnswer Update(std::string_view phase, std::uint64_t done, std::uint64_t total);

  // The part whose reports start with `phase` starts now and stops by itself after `seconds`.
  void SetTimeLimit(std::string_view phase, double seconds);
  // "Прошло 0:12", then ", из них точный минимум 0:05 из 0:30" while the limited part runs.
  [[nodiscard]] QString TimeText() const { return time_->text(); }
  // Minutes and seconds ("1:05"), hours first when there are any ("1:00:05").
  [[nodiscard]] static QString Duration(std::int64_t seconds);

  QPushButton* StopButton() { return stop_; }
  QPushButton* CancelButton() { return cancel_; }

 protected:
  void reject() override;  // Escape and the close button cancel, as "Отмена" does

 private:
  QLabel* label_;
  QLabel* time_;
  QProgressBar* bar_;
  QPushButton* stop_;
  QPushButton* cancel_;
  QElapsedTimer clock_;
  QElapsedTimer limitClock_;  // since the limited part started
  QString limitedPhase_;
  double limitSeconds_ = 0;
  int delayMs_;
  bool cancelled_ = false, stopped_ = false;
};

}  // namespace velmor::qt
