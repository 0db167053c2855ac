/*
 * Forwards progress to the callback, if one is set, and throws when it returns false.
 */
#include "engine/progress.h"

#include "workspace/app_error.h"

namespace velmor::engine {

void ProgressReporter::Report(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  if (callback_ && !callback_(phase, done, total)) throw AppError(msg::kCancelled);
}

}  // namespace velmor::engine
