/*
 * Answers the program's dialogs and progress reports without a user. WorkDeadline and WorkProgress
 * apply the same limit in two forms, as a point in time and as the answer to a report, both
 * counted from start_.
 */
#include "app/batch_host.h"

#include <iostream>

namespace velmor::app {

BatchHost::BatchHost(std::string path, bool showProgress)
    : path_(std::move(path)), showProgress_(showProgress) {}

bool BatchHost::ExecuteOpenDialog(FileDialogState& dialog) {
  dialog.fileName = path_;
  return true;
}

void BatchHost::WorkFinished() {
  // Erases only a line that was drawn, so stderr gets no control codes when no progress was shown.
  if (shown_) std::cerr << "\r\033[K" << std::flush;
  shown_ = false;
}

std::optional<std::chrono::steady_clock::time_point> BatchHost::WorkDeadline() const {
  if (limit_ <= 0) return std::nullopt;
  return start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(limit_));
}

ProgressAnswer BatchHost::WorkProgress(std::string_view phase, std::uint64_t done,
                                       std::uint64_t total) {
  if (showProgress_) {
    std::cerr << "\r\033[K" << phase;
    // A total of 0 gives no percentage, which also keeps the division defined; 3 of 8 shows 37%.
    if (total > 0) std::cerr << ": " << done * 100 / total << "%";
    std::cerr << std::flush;
    shown_ = true;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
  if (limit_ > 0 && spent.count() >= limit_) return ProgressAnswer::kTimeUp;
  return ProgressAnswer::kGoOn;
}

}  // namespace velmor::app
