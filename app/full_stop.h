// app/full_stop.h — the text of the error box: the message with a full stop appended when its
// last character has a code above that of '.' (letters, digits, most punctuation, and every
// non-ASCII character). "Disk full" -> "Disk full."; "Range check error." stays; "" stays.
#pragma once

#include <string>
#include <string_view>

namespace velmor::app {

[[nodiscard]] std::string WithFullStop(std::string_view message);

}  // namespace velmor::app
