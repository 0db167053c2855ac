/*
 * Builds the message texts that depend on a value and returns them as strings; nothing here throws
 * an AppError itself.
 */
#include "workspace/app_error.h"

#include "workspace/quoted_text.h"

namespace velmor::msg {

std::string NotAnInteger(std::string_view fieldText) {
  return "'" + QuotedText(fieldText) + "' is not a valid integer value";
}

std::string IoError(int code) { return "I/O error " + std::to_string(code); }

std::string InPlaceWriteFailed(std::string_view fileError) {
  return std::string(fileError) + ": файл перезаписывался на месте и мог быть повреждён";
}

}  // namespace velmor::msg
