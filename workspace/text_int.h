// workspace/text_int.h — the one text-to-integer conversion of the program, and its inverse.
// Accepted form: leading blanks (space, tab); one optional '+' or '-'; decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing after the digits (a trailing
// blank fails). Decimal values must lie in [-2147483648, 2147483647]; hexadecimal values must
// fit 32 bits and read as negative from 80000000 on (a '-' then negates with wrap-around).
// An empty or all-blank text fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

[[nodiscard]] std::optional<std::int32_t> TryTextToInt(std::string_view text);

// For number fields: throws AppError("'<text>' is not a valid integer value").
[[nodiscard]] std::int32_t TextToInt(std::string_view text);

// For cells: the value, or `fallback` when the text does not convert.
[[nodiscard]] std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback);

// Plain decimal, '-' for negatives, no leading zeros.
[[nodiscard]] std::string IntToText(std::int64_t value);

}  // namespace velmor
