// Fuzz target: the text-to-integer conversion against a plain reading of its rules, the way back
// (IntToText), and the field error's message, which must reach the user whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "workspace/app_error.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "%s for input of %zu bytes\n", what, input.size());
  std::abort();
}

// Returns -1 for a character that is no digit in `base`: 'a' gives 10, which passes in base 16 but
// not in base 10.
int Digit(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// The rules as the conversion's header states them, digit by digit.
std::optional<std::int32_t> PlainTextToInt(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  // At most one sign is taken, so in "+-5" the '-' reaches the digit loop and the text is refused.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string_view rest = t.substr(i);
  int base = 10;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    rest.remove_prefix(2);
  } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    base = 16;
    rest.remove_prefix(1);
  }
  // Blanks, a sign or a prefix with no digit after them, such as "-", "$" or "0x", are no number.
  if (rest.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : rest) {
    const int d = Digit(c, base);
    if (d < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    // The cap keeps a long run of digits from wrapping around 64 bits: the next step gives at most
    // 16 * 2^40 + 15. A capped value stays above both range limits, as later digits can only bring
    // it back to the cap.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;  // too large anyway
  }
  if (base == 16) {
    // Hexadecimal digits give the 32 bits themselves, so "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1;
    // the negation is done unsigned, where wrapping is defined.
    if (value > 0xffffffffu) return std::nullopt;
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  if (negative) {
    // The negative side reaches one further: 2147483648 passes here, and is negated in 64 bits
    // because it does not fit in an int32_t.
    if (value > 2147483648u) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Valid UTF-8 without control bytes, at most kMaxQuotedChars characters.
void CheckShown(std::string_view shown, std::string_view input) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < shown.size(); ++chars) {
    const auto lead = static_cast<unsigned char>(shown[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (lead < 0x20 || lead == 0x7f) Fail("control byte in a quoted text", input);
    // The length check must come before the loop below, which reads up to `length` - 1 bytes after
    // the lead.
    if ((lead >= 0x80 && lead < 0xc2) || lead > 0xf4 || i + length > shown.size())
      Fail("quoted text is not UTF-8", input);
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(shown[i + k]) & 0xc0u) != 0x80u)
        Fail("quoted text is not UTF-8", input);
    i += length;
  }
  if (chars > velmor::kMaxQuotedChars) Fail("quoted text too long", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> got = velmor::TryTextToInt(text);
  if (got != PlainTextToInt(text)) Fail("conversion differs from its rules", text);
  // The text itself need not come back, only the value: "$10" gives 16, which may be written
  // differently.
  if (got && velmor::TryTextToInt(velmor::IntToText(*got)) != got) Fail("no way back", text);
  if (velmor::TextToIntDef(text, 3) != got.value_or(3)) Fail("cell default differs", text);

  const std::string shown = velmor::QuotedText(text);
  CheckShown(shown, text);
  // Here each byte is one character, so the byte count can be held against a limit in characters.
  // The empty text counts as plain too.
  const bool plain =
      size <= velmor::kMaxQuotedChars && text.find_first_not_of(
                                             " !\"#$%&'()*+,-./0123456789:;<=>?@"
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                             "abcdefghijklmnopqrstuvwxyz{|}~") == text.npos;
  if (plain && shown != text) Fail("printable text changed", text);
  if (!got) {
    try {
      (void)velmor::TextToInt(text);
      // Fail aborts rather than throws, so the handler below cannot swallow it.
      Fail("no error for a text that does not convert", text);
    } catch (const velmor::AppError& e) {
      // what() is a C string: the whole message must come through it.
      if (std::string(e.what()) != velmor::msg::NotAnInteger(text)) Fail("message cut", text);
      // Compared with the wording spelled out, so a change inside NotAnInteger shows even when
      // what() still agrees with it.
      if (std::string(e.what()) != "'" + shown + "' is not a valid integer value")
        Fail("message is not the quoted text", text);
    }
  }
  return 0;
}
