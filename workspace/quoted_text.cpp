#include "workspace/quoted_text.h"

#include <cstdint>
#include <cstdio>

namespace velmor {

namespace {

// One character of the raw text as it is shown: its bytes in the raw text, its text in the
// message and the number of characters that text takes.
struct Shown {
  std::size_t rawBytes = 1;
  std::string text;
  std::size_t width = 1;
};

std::string Escape(const char* format, std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(value));
  return buf;
}

Shown ByteEscape(unsigned char byte) {
  switch (byte) {
    case '\r':
      return {1, "\\r", 2};
    case '\n':
      return {1, "\\n", 2};
    case '\t':
      return {1, "\\t", 2};
    default:
      return {1, Escape("\\x%02x", byte), 4};
  }
}

// Characters that take no place on screen or change how the text around them is drawn.
bool IsInvisible(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9f) || c == 0xad || c == 0x34f || c == 0x61c ||
         (c >= 0x115f && c <= 0x1160) || (c >= 0x180b && c <= 0x180f) ||
         (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) ||
         (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f) ||
         c == 0xfeff || c == 0xffa0 || (c >= 0xfff0 && c <= 0xfffb) ||
         (c >= 0x1d173 && c <= 0x1d17a) || (c >= 0xe0000 && c <= 0xe0fff);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xc0u) == 0x80u; }

// The code point of a valid UTF-8 sequence at the start of `rest` (not empty) and its length in
// bytes; length 0 when the first byte starts no valid sequence.
struct Decoded {
  std::size_t length = 0;
  std::uint32_t c = 0;
};

Decoded Decode(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead < 0x80) return {1, lead};
  // UTF-8 as it is defined: no overlong forms, no surrogates, nothing past U+10FFFF.
  std::size_t length = 0;
  std::uint32_t c = 0, min = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, c = lead & 0x1fu, min = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, c = lead & 0x0fu, min = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, c = lead & 0x07u, min = 0x10000;
  } else {
    return {};
  }
  if (rest.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(rest[i]);
    if (!IsContinuation(byte)) return {};
    c = c << 6 | (byte & 0x3fu);
  }
  if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return {};
  return {length, c};
}

bool IsBlank(std::uint32_t c) {
  return c == ' ' || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f ||
         c == 0x205f || c == 0x3000;
}

// The character at the start of `rest` (not empty).
Shown NextShown(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  if (lead < 0x80) {
    if (lead >= 0x20 && lead < 0x7f) return {1, std::string(1, rest[0]), 1};
    return ByteEscape(lead);
  }
  const Decoded d = Decode(rest);
  if (d.length == 0) return ByteEscape(lead);
  if (IsInvisible(d.c)) {
    if (d.c > 0xffff) return {d.length, Escape("\\U%08x", d.c), 10};
    return {d.length, Escape("\\u%04x", d.c), 6};
  }
  return {d.length, std::string(rest.substr(0, d.length)), 1};
}

}  // namespace

std::string QuotedText(std::string_view raw) {
  std::string out;
  std::size_t chars = 0;
  std::size_t cutAt = 0;  // length of `out` while it still left room for the "…"
  while (!raw.empty()) {
    Shown shown = NextShown(raw);
    if (chars + shown.width > kMaxQuotedChars) {
      out.resize(cutAt);
      return out + "…";
    }
    out += shown.text;
    chars += shown.width;
    if (chars < kMaxQuotedChars) cutAt = out.size();
    raw.remove_prefix(shown.rawBytes);
  }
  return out;
}

bool IsPrintableWord(std::string_view text) {
  if (text.empty()) return false;
  while (!text.empty()) {
    const Decoded d = Decode(text);
    if (d.length == 0 || d.c < 0x20 || d.c == 0x7f || IsInvisible(d.c) || IsBlank(d.c))
      return false;
    text.remove_prefix(d.length);
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Decoded d = Decode(text);
    if (d.length == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, d.length));
      text.remove_prefix(d.length);
    }
  }
  return out;
}

}  // namespace velmor
