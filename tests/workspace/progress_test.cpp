#include "workspace/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmor {
namespace {

// A phase whose every Tick stands for milliseconds of work reports within its first 50 ms
// interval, not after a thousand such calls; a phase of quick calls still reports.
TEST(ProgressReporter, SlowTicksReachTheCallback) {
  int reports = 0;
  ProgressReporter progress([&](std::string_view, std::uint64_t, std::uint64_t) {
    ++reports;
    return ProgressAnswer::kGoOn;
  });
  for (int i = 0; i < 40; ++i) {  // at least 80 ms
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    progress.Tick("slow", static_cast<std::uint64_t>(i), 40);
  }
  EXPECT_GE(reports, 1);

  const int before = reports;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(120))
    for (int i = 0; i < 1000; ++i) progress.Tick("quick", 0, 0);
  EXPECT_GE(reports, before + 1);
}

// A time limit reaches a phase of slow calls as the callback answers it: the reporter throws
// naming the phase.
TEST(ProgressReporter, TimeUpThrowsFromSlowTicks) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
  ProgressReporter progress([&](std::string_view, std::uint64_t, std::uint64_t) {
    return std::chrono::steady_clock::now() >= deadline ? ProgressAnswer::kTimeUp
                                                        : ProgressAnswer::kGoOn;
  });
  int calls = 0;
  EXPECT_THROW(
      {
        for (; calls < 1000; ++calls) {
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          progress.Tick("Поглощение", 0, 0);
        }
      },
      TimeLimitError);
  EXPECT_LT(calls, 1000);
  EXPECT_TRUE(progress.TimeUp());
}

}  // namespace
}  // namespace velmor
