#include "app/full_stop.h"

namespace velmor::app {

std::string WithFullStop(std::string_view message) {
  std::string text(message);
  // A UTF-8 sequence ends in a byte of 0x80 or above, so the last byte decides for every
  // character alike.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace velmor::app
