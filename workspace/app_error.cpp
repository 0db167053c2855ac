#include "workspace/app_error.h"

namespace velmor::msg {

std::string NotAnInteger(std::string_view fieldText) {
  return "'" + std::string(fieldText) + "' is not a valid integer value";
}

std::string IoError(int code) { return "I/O error " + std::to_string(code); }

}  // namespace velmor::msg
