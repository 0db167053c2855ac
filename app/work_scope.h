// app/work_scope.h — brackets long work of the window model (a minimization phase, reading a
// big PLA file) for the host: WorkStarted now, WorkFinished when it ends, also by a throw, and
// a progress reporter that forwards to the host's WorkProgress.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/host.h"
#include "workspace/progress.h"

namespace velmor::app {

class WorkScope {
 public:
  explicit WorkScope(Host& host) : host_(host) { host_.WorkStarted(); }
  ~WorkScope() { host_.WorkFinished(); }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

  // The reporter, bound to the host's deadline for the run when it has one.
  ProgressReporter& Progress() {
    if (const auto deadline = host_.WorkDeadline()) progress_.SetDeadline(*deadline);
    return progress_;
  }

 private:
  Host& host_;
  ProgressReporter progress_{
      [this](std::string_view phase, std::uint64_t done, std::uint64_t total) {
        return host_.WorkProgress(phase, done, total);
      }};
};

}  // namespace velmor::app
