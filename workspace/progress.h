// workspace/progress.h — how long phases report progress and learn that the user wants them ended.
//
// A phase calls Tick() in its inner loops; Tick is cheap (it looks at the clock only every few
// thousand calls) and forwards to the callback at most every ~50 ms. The callback answers:
//   kGoOn   the phase goes on;
//   kCancel the phase is cancelled: Report throws AppError(msg::kCancelled), which ends the
//           transition like any other error;
//   kStop   a search that can stop with a usable answer (the DNF variant search) ends with the
//           best it has found so far; StopRequested() stays true from then on. Phases that
//           cannot stop early go on.
// The callback knows nothing of any toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmor {

enum class ProgressAnswer { kGoOn, kCancel, kStop };

class ProgressReporter {
 public:
  // phase: a short text for the user; done/total: work units, total 0 when unknown.
  using Callback = std::function<ProgressAnswer(std::string_view phase, std::uint64_t done,
                                                std::uint64_t total)>;

  ProgressReporter() = default;
  explicit ProgressReporter(Callback callback) : callback_(std::move(callback)) {}

  void Tick(std::string_view phase, std::uint64_t done, std::uint64_t total) {
    if (Due()) Report(phase, done, total);
  }
  // True about every 50 ms of calls when there is a callback: the time to Report.
  [[nodiscard]] bool Due() {
    if (!callback_ || ++calls_ % kCallsPerClockRead != 0) return false;
    return DueByClock();
  }
  // As Due, reading the clock at every call: for steps that take long each (a solver's node),
  // where a few thousand calls can take seconds.
  [[nodiscard]] bool DueByClock() {
    if (!callback_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }
  // Reports at once; throws on kCancel.
  void Report(std::string_view phase, std::uint64_t done, std::uint64_t total);
  // Reports at once and returns the answer without throwing, for code that must not be
  // unwound by an exception (a solver's callback).
  [[nodiscard]] ProgressAnswer Ask(std::string_view phase, std::uint64_t done, std::uint64_t total);
  [[nodiscard]] bool StopRequested() const { return stopRequested_; }

 private:
  static constexpr std::uint64_t kCallsPerClockRead = 1024;
  static constexpr std::chrono::milliseconds kInterval{50};
  Callback callback_;
  std::uint64_t calls_ = 0;
  std::chrono::steady_clock::time_point last_{};
  bool stopRequested_ = false;
};

}  // namespace velmor
