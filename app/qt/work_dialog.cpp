#include "app/qt/work_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/host.h"

namespace velmor::qt {

namespace {

using app::kOptimumPhase;  // also ends with the best so far
using app::kSearchPhase;

}  // namespace

WorkDialog::WorkDialog(QWidget* parent, const QString& title, int delayMs)
    : QDialog(parent),
      label_(new QLabel(this)),
      time_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      stop_(new QPushButton(QStringLiteral("Остановить поиск"), this)),
      cancel_(new QPushButton(QStringLiteral("Отмена"), this)),
      delayMs_(delayMs) {
  setWindowTitle(title);
  // Not modal: a modal dialog would keep the window's close button from working. The window
  // itself drops the user's input while a phase runs.
  setWindowModality(Qt::NonModal);
  label_->setMinimumWidth(420);
  // A report longer than the screen allows wraps; shorter ones widen the dialog (FitText).
  label_->setWordWrap(true);
  time_->setWordWrap(true);
  bar_->setRange(0, 0);
  stop_->setEnabled(false);
  stop_->setToolTip(QStringLiteral("Закончить поиск и показать лучший найденный вариант"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(time_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  connect(stop_, &QPushButton::clicked, this, [this] {
    stoppedPart_ = part_;
    stop_->setEnabled(false);
  });
  connect(cancel_, &QPushButton::clicked, this, &WorkDialog::reject);
  clock_.start();
  time_->setText(QStringLiteral("Прошло ") + Duration(0));
}

QString WorkDialog::Duration(std::int64_t seconds) {
  const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  const QString tail =
      QStringLiteral("%1:%2").arg(m, h > 0 ? 2 : 1, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
  return h > 0 ? QStringLiteral("%1:").arg(h) + tail : tail;
}

void WorkDialog::SetTimeLimit(std::string_view phase, double seconds) {
  const QString name = QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
  std::erase_if(limits_, [&](const Limit& l) { return l.phase == name; });
  if (seconds > 0) limits_.push_back({name, seconds, {}});
}

void WorkDialog::reject() { cancelled_ = true; }

void WorkDialog::FitText(QLabel* label) {
  int wanted = 0;
  for (const QString& line : label->text().split(u'\n'))
    wanted = std::max(wanted, label->fontMetrics().horizontalAdvance(line));
  wanted += 2 * label->margin() + 2;
  if (wanted <= label->width()) return;
  // Wider, once and for good (a dialog that shrinks and grows with each report jumps about), up
  // to most of the screen; beyond that the text wraps.
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const int room = shown ? shown->availableGeometry().width() * 4 / 5 : wanted;
  label->setMinimumWidth(std::max(label->minimumWidth(), std::min(wanted, room)));
  layout()->activate();
  adjustSize();
}

ProgressAnswer WorkDialog::Update(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  constexpr int kSteps = 1000;
  const QString text = QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
  label_->setText(text);
  FitText(label_);
  QString time = QStringLiteral("Прошло ") + Duration(clock_.elapsed() / 1000);
  bool timeUp = false;
  for (Limit& limit : limits_) {
    if (!text.startsWith(limit.phase)) continue;
    // The limited part's time counts from its first report.
    if (!limit.clock.isValid()) limit.clock.start();
    const double spent = static_cast<double>(limit.clock.elapsed()) / 1000.0;
    timeUp = spent >= limit.seconds;
    time += QStringLiteral(", из них ") + limit.phase.toLower() + u' ' +
            Duration(limit.clock.elapsed() / 1000) + QStringLiteral(" из ") +
            Duration(static_cast<std::int64_t>(limit.seconds));
    break;
  }
  time_->setText(time);
  FitText(time_);
  if (total > 0) {
    bar_->setRange(0, kSteps);
    const std::uint64_t part = done >= total ? kSteps : done / (total / kSteps + 1);
    bar_->setValue(static_cast<int>(part > kSteps ? kSteps : part));
  } else {
    bar_->setRange(0, 0);
  }
  // Each search has its own stop: a stop pressed in the variant search leaves the exact
  // minimum that follows it to run on its own limit.
  part_ = phase.starts_with(kSearchPhase)    ? Part::kSearch
          : phase.starts_with(kOptimumPhase) ? Part::kOptimum
                                             : Part::kOther;
  if (part_ != Part::kOther && part_ != stoppedPart_) stoppedPart_ = Part::kOther;
  stop_->setEnabled(part_ != Part::kOther && stoppedPart_ == Part::kOther);
  if (!isVisible() && clock_.elapsed() >= delayMs_) show();
  if (cancelled_) return ProgressAnswer::kCancel;
  if (part_ != Part::kOther && part_ == stoppedPart_) return ProgressAnswer::kStop;
  return timeUp ? ProgressAnswer::kTimeUp : ProgressAnswer::kGoOn;
}

}  // namespace velmor::qt
