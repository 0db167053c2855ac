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
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  connect(stop_, &QPushButton::clicked, this, [this] {
    stopped_ = true;
    stop_->setEnabled(false);
  });
  connect(cancel_, &QPushButton::clicked, this, &WorkDialog::reject);
  clock_.start();
}

void WorkDialog::reject() { cancelled_ = true; }

ProgressAnswer WorkDialog::Update(std::string_view phase, std::uint64_t done,
                                          std::uint64_t total) {
  constexpr int kSteps = 1000;
  label_->setText(QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size())));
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
