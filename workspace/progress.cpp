#include "workspace/progress.h"

#include <algorithm>

#include "workspace/app_error.h"

namespace velmor {

TimeLimitError::TimeLimitError(std::string_view phase)
    : AppError("Ограничение времени исчерпано на этапе «" + std::string(phase) +
               "»: результата ещё нет") {}

void ProgressReporter::Report(std::string_view phase, std::uint64_t done, std::uint64_t total,
                              bool canStop) {
  const ProgressAnswer answer = Ask(phase, done, total);
  if (answer == ProgressAnswer::kCancel) throw AppError(msg::kCancelled);
  if (TimeUp() && !canStop) throw TimeLimitError(phase);
}

ProgressAnswer ProgressReporter::Ask(std::string_view phase, std::uint64_t done,
                                     std::uint64_t total) {
  if (!callback_) return ProgressAnswer::kGoOn;
  const ProgressAnswer answer = callback_(phase, done, total);
  if (answer == ProgressAnswer::kStop || answer == ProgressAnswer::kTimeUp) {
    if (!stopRequested_)
      cause_ = answer == ProgressAnswer::kTimeUp ? StopCause::kTimeLimit : StopCause::kUser;
    stopRequested_ = true;
  }
  return answer;
}

double ProgressReporter::SecondsLeft() const {
  if (!deadline_) return -1;
  const std::chrono::duration<double> left = *deadline_ - std::chrono::steady_clock::now();
  return std::max(left.count(), 0.0);
}

}  // namespace velmor
