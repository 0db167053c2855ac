/*
 * Parses text into a signed 32-bit integer by peeling it from the left: blanks, sign, hexadecimal
 * prefix, then digits. One function does all the parsing and reports failure as an empty optional.
 * The throwing and fallback variants call it and differ only in what they make of that failure.
 */
#include "workspace/text_int.h"

#include <charconv>

#include "workspace/app_error.h"

namespace velmor {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<std::int32_t> TryTextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string_view rest = text.substr(i);
  bool hex = false;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    hex = true;
    rest.remove_prefix(2);
  } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    hex = true;
    rest.remove_prefix(1);
  }
  // Catches a bare sign or prefix, such as "-" or "$", as well as blank text.
  if (rest.empty()) return std::nullopt;
  if (hex) {
    // from_chars would accept nothing else, but it also rejects nothing it stops at: check all.
    for (char c : rest)
      if (!IsHexDigit(c)) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 16);
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    // Unsigned subtraction wraps without overflow: "-$1" gives FFFFFFFF, returned as -1, and
    // "-$FFFFFFFF" gives 1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
  for (char c : rest)
    if (c < '0' || c > '9') return std::nullopt;
  // Held without its sign in 64 bits, so 2147483648 can be read before the sign decides whether it
  // fits.
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, 10);
  if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  if (negative) {
    if (magnitude > 2147483648ULL) return std::nullopt;
    // Negated while still 64 bits wide, because +2147483648 has no 32-bit signed form.
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > 2147483647ULL) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

std::int32_t TextToInt(std::string_view text) {
  if (auto value = TryTextToInt(text)) return *value;
  throw AppError(msg::NotAnInteger(text));
}

std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback) {
  return TryTextToInt(text).value_or(fallback);
}

std::string IntToText(std::int64_t value) { return std::to_string(value); }

}  // namespace velmor
