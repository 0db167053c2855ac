#include "app/qt/work_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor::qt {

namespace {

constexpr std::string_view kSearchPhase = "Поиск варианта";
constexpr std::string_view kOptimumPhase = "Точный минимум";  // also ends with the best so far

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
    stopped_ = true;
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
  limitedPhase_ = QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
  limitSeconds_ = seconds;
  limitClock_.start();
}

void WorkDialog::reject() { cancelled_ = true; }

ProgressAnswer WorkDialog::Update(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  constexpr int kSteps = 1000;
  const QString text = QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
  label_->setText(text);
  QString time = QStringLiteral("Прошло ") + Duration(clock_.elapsed() / 1000);
  if (!limitedPhase_.isEmpty() && limitSeconds_ > 0 && text.startsWith(limitedPhase_))
    time += QStringLiteral(", из них ") + limitedPhase_.toLower() + u' ' +
            Duration(limitClock_.elapsed() / 1000) + QStringLiteral(" из ") +
            Duration(static_cast<std::int64_t>(limitSeconds_));
  time_->setText(time);
  if (total > 0) {
    bar_->setRange(0, kSteps);
    const std::uint64_t part = done >= total ? kSteps : done / (total / kSteps + 1);
    bar_->setValue(static_cast<int>(part > kSteps ? kSteps : part));
  } else {
    bar_->setRange(0, 0);
  }
  stop_->setEnabled(!stopped_ &&
                    (phase.starts_with(kSearchPhase) || phase.starts_with(kOptimumPhase)));
  if (!isVisible() && clock_.elapsed() >= delayMs_) show();
  if (cancelled_) return ProgressAnswer::kCancel;
  return stopped_ ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
}

}  // namespace velmor::qt
