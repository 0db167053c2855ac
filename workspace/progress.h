// workspace/progress.h — how long phases report progress and learn that the user wants them ended.
//
// A phase calls Tick() in its inner loops; Tick is cheap (it looks at the clock about once a
// millisecond: every call where a call takes longer, every 1024th where calls are quick) and
// forwards to the callback at most every ~50 ms. The callback answers:
//   kGoOn   the phase goes on;
//   kCancel the phase is cancelled: Report throws AppError(msg::kCancelled), which ends the
//           transition like any other error;
//   kStop   a search that can stop with a usable answer (the DNF variant search) ends with the
//           best it has found so far; StopRequested() stays true from then on. Phases that
//           cannot stop early go on.
//   kTimeUp the run's time limit has passed: a search that can stop ends as on kStop (with the
//           cause kTimeLimit); a phase that cannot stop throws TimeLimitError naming itself.
//           TimeUp() stays true from then on, and every later report of such a phase throws.
// A host with a time limit also gives its deadline (SetDeadline): a solver that runs for long
// between reports caps its own time with SecondsLeft().
// The callback knows nothing of any toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "workspace/app_error.h"

namespace velmor {

// Why a search ended before it finished: nothing stopped it, the user did, or the time limit.
enum class StopCause : std::uint8_t { kNone, kUser, kTimeLimit };

enum class ProgressAnswer { kGoOn, kCancel, kStop, kTimeUp };

// The run's time limit struck in a phase that has no answer to give before it ends:
// "Ограничение времени исчерпано на этапе «Раскрытие скобок»: результата ещё нет".
struct TimeLimitError : AppError {
  explicit TimeLimitError(std::string_view phase);
};

class ProgressReporter {
 public:
  // phase: a short text for the user; done/total: work units, total 0 when unknown.
  using Callback = std::function<ProgressAnswer(std::string_view phase, std::uint64_t done,
                                                std::uint64_t total)>;

  ProgressReporter() = default;
  explicit ProgressReporter(Callback callback) : callback_(std::move(callback)) {}
  // A reporter that asks the callback at every Tick, Due and DueByClock: for tests that stop a
  // search at a chosen report.
  static ProgressReporter EveryCall(Callback callback) {
    ProgressReporter progress(std::move(callback));
    progress.everyCall_ = true;
    return progress;
  }

  void Tick(std::string_view phase, std::uint64_t done, std::uint64_t total) {
    if (Due()) Report(phase, done, total);
  }
  // True about every 50 ms of calls when there is a callback: the time to Report. The clock is
  // read once in `stride_` calls, a stride that follows the time between reads, so a phase whose
  // calls each take long is seen to pass its deadline as soon as one whose calls are quick.
  [[nodiscard]] bool Due() {
    if (!callback_) return false;
    if (everyCall_) return true;
    if (++calls_ < stride_) return false;
    calls_ = 0;
    return ReadClock();
  }
  // As Due, reading the clock at every call: for steps that take long each (a solver's node),
  // where a few thousand calls can take seconds.
  [[nodiscard]] bool DueByClock() {
    if (!callback_) return false;
    if (everyCall_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }
  // For the preparation of a phase that can stop: answers whether a stop or the time limit has
  // been asked for, so the caller can give up what it prepares and end with what it already
  // has. It reads the clock as Due does; past the deadline (SetDeadline) it stops with the cause
  // kTimeLimit. A preparation that has run for kQuietPreparation also reports when due
  // (throwing on kCancel), so a long one shows progress and takes the user's stop; a short one
  // never reports, and an EveryCall reporter is not asked here: reports number the steps of
  // the phase itself.
  [[nodiscard]] bool PollStop(std::string_view phase, std::uint64_t done, std::uint64_t total);
  // Reports at once; throws on kCancel, and on kTimeUp unless the phase can stop (`canStop`).
  void Report(std::string_view phase, std::uint64_t done, std::uint64_t total,
              bool canStop = false);
  // Reports at once and returns the answer without throwing, for code that must not be
  // unwound by an exception (a solver's callback).
  [[nodiscard]] ProgressAnswer Ask(std::string_view phase, std::uint64_t done, std::uint64_t total);
  [[nodiscard]] bool StopRequested() const { return stopRequested_; }
  // Why StopRequested() is true: kNone while it is not.
  [[nodiscard]] StopCause Cause() const { return cause_; }
  [[nodiscard]] bool TimeUp() const { return cause_ == StopCause::kTimeLimit; }

  void SetDeadline(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
  // Seconds to the deadline (at least 0), or a negative number without one.
  [[nodiscard]] double SecondsLeft() const;

 private:
  // Reads the clock and sets the stride from the time since the last read; then answers as
  // DueByClock.
  [[nodiscard]] bool ReadClock();
  [[nodiscard]] std::chrono::steady_clock::time_point ReadStride();

  static constexpr std::uint64_t kMaxStride = 1024;
  static constexpr std::chrono::microseconds kReadGap{1000};  // aimed at between clock reads
  static constexpr std::chrono::milliseconds kInterval{50};
  static constexpr std::chrono::milliseconds kQuietPreparation{250};
  Callback callback_;
  std::uint64_t calls_ = 0, stride_ = 1;
  std::chrono::steady_clock::time_point last_{}, lastRead_{};
  std::optional<std::chrono::steady_clock::time_point> deadline_, preparing_;
  bool everyCall_ = false;
  bool stopRequested_ = false;
  StopCause cause_ = StopCause::kNone;
};

}  // namespace velmor
