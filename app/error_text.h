// app/error_text.h — the text the user reads for an error that ended a handler.
#pragma once

#include <string>

namespace velmor::app {

// To be called inside a catch block: the message of the exception being handled, as the error
// box and velmor-cli show it before the full stop: "Out of memory" for std::bad_alloc, what()
// for any other std::exception (AppError's what() is the user's text), and a plain text for
// anything else.
[[nodiscard]] std::string CurrentErrorText();

}  // namespace velmor::app
