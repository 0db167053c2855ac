// engine/progress.h — how long phases report progress and learn that the user cancelled.
//
// A phase calls Tick() in its inner loops; Tick is cheap (it looks at the clock only every few
// thousand calls) and forwards to the callback at most every ~50 ms. When the callback returns
// false the phase is cancelled: Tick throws AppError(msg::kCancelled), which ends the transition
// like any other error. The callback knows nothing of any toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmor::engine {

class ProgressReporter {
 public:
  // phase: a short text for the user; done/total: work units, total 0 when unknown.
  using Callback =
      std::function<bool(std::string_view phase, std::uint64_t done, std::uint64_t total)>;

  ProgressReporter() = default;
  explicit ProgressReporter(Callback callback) : callback_(std::move(callback)) {}

  void Tick(std::string_view phase, std::uint64_t done, std::uint64_t total) {
    if (!callback_ || ++calls_ % kCallsPerClockRead != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    Report(phase, done, total);
  }
  // Reports at once (start and end of a phase).
  void Report(std::string_view phase, std::uint64_t done, std::uint64_t total);

 private:
  static constexpr std::uint64_t kCallsPerClockRead = 1024;
  static constexpr std::chrono::milliseconds kInterval{50};
  Callback callback_;
  std::uint64_t calls_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace velmor::engine
