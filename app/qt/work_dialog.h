// app/qt/work_dialog.h — the dialog of a long phase: what the phase reports, the time spent
// (and, for a part that stops by itself, its time and its limit), a bar, "Отмена" (cancel the
// phase) and "Остановить поиск" (end the search that runs, the variant search or the search for
// the exact minimum, with the best found so far; enabled while one of them runs, and again for
// the next one: each search has its own stop). It shows itself only once a phase
// has run for the delay given. Its texts are never cut: the dialog widens to a report's longest
// line (never narrower again while it is shown), and past most of the screen's width they wrap.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/progress.h"

namespace velmor::qt {

class WorkDialog : public QDialog {
  Q_OBJECT

 public:
  WorkDialog(QWidget* parent, const QString& title, int delayMs);

  // Shows the report (and the dialog, once the delay has passed) and returns the user's answer.
  ProgressAnswer Update(std::string_view phase, std::uint64_t done, std::uint64_t total);

  // The part whose reports start with `phase` ends after `seconds`, counted from its first
  // report: from then on its reports are answered kTimeUp (a search then ends with the best it
  // has found, as on a stop; the time text shows the limit). 0: no limit.
  void SetTimeLimit(std::string_view phase, double seconds);
  // "Прошло 0:12", then ", из них точный минимум 0:05 из 0:30" while the limited part runs.
  [[nodiscard]] QString TimeText() const { return time_->text(); }
  // Minutes and seconds ("1:05"), hours first when there are any ("1:00:05").
  [[nodiscard]] static QString Duration(std::int64_t seconds);

  QPushButton* StopButton() { return stop_; }
  // The report and the time, as shown.
  [[nodiscard]] QLabel* ReportLabel() { return label_; }
  [[nodiscard]] QLabel* TimeLabel() { return time_; }
  QPushButton* CancelButton() { return cancel_; }

 protected:
  void reject() override;  // Escape and the close button cancel, as "Отмена" does

 private:
  void FitText(QLabel* label);

  QLabel* label_;
  QLabel* time_;
  QProgressBar* bar_;
  QPushButton* stop_;
  QPushButton* cancel_;
  QElapsedTimer clock_;
  // Parts with a time limit: the reports starting with `phase`, from the first of them on.
  struct Limit {
    QString phase;
    double seconds;
    QElapsedTimer clock;
  };
  std::vector<Limit> limits_;
  int delayMs_;
  // The part of the phase the last report came from, and the search the stop was pressed in.
  enum class Part { kOther, kSearch, kOptimum };
  Part part_ = Part::kOther, stoppedPart_ = Part::kOther;
  bool cancelled_ = false;
};

}  // namespace velmor::qt
