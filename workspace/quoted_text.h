// workspace/quoted_text.h — a user's text made fit to stand inside a message.
//
// A message reaches the user through C strings (an exception's what(), the error box), where a
// NUL byte ends it, and on screen, where control bytes and invisible characters hide what the
// text really holds. QuotedText keeps every character that shows and writes the others as
// escapes:
//   CR, LF, tab                          \r  \n  \t
//   other control bytes, DEL             \x00 ... \x1f, \x7f
//   a byte that is not part of UTF-8     \xff  (one escape per byte; "\xd0" for a cut-off "П")
//   an invisible character (C1 control,  \u0085, \u200b, \ufeff (byte-order mark), \U000e0041
//   zero-width or direction mark, ...)
// A backslash stays as it is. Past kMaxQuotedChars characters (an escape counts its length)
// the text is cut after kMaxQuotedChars - 1 of them and ends with "…", so a line of a
// gigabyte gives a short message. The result is valid UTF-8 without NUL and control bytes.
// Examples: "2\0" -> "2\x00"; "\xEF\xBB\xBF" "3" -> "\ufeff3"; 100 times "7" -> 59 times "7" "…".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmor {

inline constexpr std::size_t kMaxQuotedChars = 60;

[[nodiscard]] std::string QuotedText(std::string_view raw);

// True when `text` is valid UTF-8 (as above) in which every character shows as itself, none is
// a blank (a space of any width, the no-break spaces included), and none is a control byte:
// a name that can stand anywhere as one word. The empty text is not such a name.
[[nodiscard]] bool IsPrintableWord(std::string_view text);

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace velmor
