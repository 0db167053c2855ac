#include "workspace/progress.h"

#include "workspace/app_error.h"

namespace velmor {

void ProgressReporter::Report(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  if (Ask(phase, done, total) == ProgressAnswer::kCancel) throw AppError(msg::kCancelled);
}

ProgressAnswer ProgressReporter::Ask(std::string_view phase, std::uint64_t done,
                                     std::uint64_t total) {
  if (!callback_) return ProgressAnswer::kGoOn;
  const ProgressAnswer answer = callback_(phase, done, total);
  if (answer == ProgressAnswer::kStop) stopRequested_ = true;
  return answer;
}

}  // namespace velmor
