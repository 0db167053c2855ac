/*
 * Decides when a long phase looks at the clock and what the callback's answer does to it. Calls
 * are counted up to a stride, then ReadStride reads the clock and retunes that stride. Stop
 * answers and a passed deadline end up in one stop flag with its cause, which nothing here clears.
 */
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
  // The callback's own time (a repaint, a slow test) is not the phase's step time that sets
  // the stride.
  lastRead_ = std::chrono::steady_clock::now();
  if (answer == ProgressAnswer::kCancel) throw AppError(msg::kCancelled);
  // TimeUp reads the recorded cause, not this answer, so a phase that cannot stop throws even if
  // the callback now says kGoOn.
  if (TimeUp() && !canStop) throw TimeLimitError(phase);
}

ProgressAnswer ProgressReporter::Ask(std::string_view phase, std::uint64_t done,
                                     std::uint64_t total) {
  if (!callback_) return ProgressAnswer::kGoOn;
  const ProgressAnswer answer = callback_(phase, done, total);
  if (answer == ProgressAnswer::kStop || answer == ProgressAnswer::kTimeUp) {
    // The first cause wins: a kTimeUp after the user's kStop leaves kUser in place.
    if (!stopRequested_)
      cause_ = answer == ProgressAnswer::kTimeUp ? StopCause::kTimeLimit : StopCause::kUser;
    stopRequested_ = true;
  }
  return answer;
}

std::chrono::steady_clock::time_point ProgressReporter::ReadStride() {
  const auto now = std::chrono::steady_clock::now();
  const auto gap = now - lastRead_;
  lastRead_ = now;
  // Gaps from 250 to 1000 microseconds leave the stride alone, which keeps it from swinging.
  if (gap < kReadGap / 4) {
    stride_ = std::min(stride_ * 2, kMaxStride);
  } else if (gap > kReadGap) {
    // As many calls as fit in one gap at the rate just seen (a first read finds a long gap).
    const auto calls = static_cast<std::uint64_t>(static_cast<double>(stride_) *
                                                  std::chrono::duration<double>(kReadGap).count() /
                                                  std::chrono::duration<double>(gap).count());
    // A stride of 1024 with a 4 ms gap becomes 256. A stride of 8 with a 20 ms gap works out to 0,
    // and doubling could never raise it from there, hence the floor of 1.
    stride_ = std::max<std::uint64_t>(calls, 1);
  }
  return now;
}

bool ProgressReporter::ReadClock() {
  const auto now = ReadStride();
  if (now - last_ < kInterval) return false;
  last_ = now;
  return true;
}

bool ProgressReporter::PollStop(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  if (stopRequested_ || !callback_ || everyCall_) return stopRequested_;
  if (++calls_ < stride_) return false;
  calls_ = 0;
  const auto now = ReadStride();
  // Tested before the quiet period, so even a short preparation notices the deadline.
  if (deadline_ && now >= *deadline_) {
    stopRequested_ = true;
    cause_ = StopCause::kTimeLimit;
    return true;
  }
  if (!preparing_) preparing_ = now;
  if (now - *preparing_ >= kQuietPreparation && now - last_ >= kInterval) {
    // last_ is shared with ReadClock, so reports from either path count towards the same 50 ms
    // spacing.
    last_ = now;
    Report(phase, done, total, true);
  }
  return stopRequested_;
}

double ProgressReporter::SecondsLeft() const {
  if (!deadline_) return -1;
  const std::chrono::duration<double> left = *deadline_ - std::chrono::steady_clock::now();
  return std::max(left.count(), 0.0);
}

}  // namespace velmor
