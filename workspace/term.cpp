#include "workspace/term.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmor {

Term LineTerm(std::uint32_t index, int count) {
  count = std::clamp(count, 0, kMaxVars);
  Term t;
  for (int p = 0; p < count; ++p) t.Set(p, static_cast<int>(index >> (count - 1 - p) & 1u));
  return t;
}

namespace {

// The characters of four positions at once: kQuads[style][care << 4 | value] holds, from its
// lowest byte up, the characters of the nibble's positions 0 to 3.
struct QuadTable {
  std::array<std::array<std::uint32_t, 256>, 2> chars{};
  QuadTable() {
    for (int style = 0; style < 2; ++style)
      for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint32_t care = i >> 4, value = i & 15u;
        std::uint32_t packed = 0;
        for (int p = 0; p < 4; ++p) {
          const char c = (care >> p & 1u) != 0 ? static_cast<char>('0' + (value >> p & 1u))
                                               : (style == 0 ? '-' : 'x');
          packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * p);
        }
        chars[static_cast<std::size_t>(style)][i] = packed;
      }
  }
};

// Writes the n (already clamped) characters of `t` at `out`, which has room for n rounded up
// to a multiple of 4.
void WriteTerm(char* out, Term t, int n, TermStyle style) {
  static const QuadTable kQuads;
  const auto& chars = kQuads.chars[style == TermStyle::kDiff ? 0 : 1];
  for (int p = 0; p < n; p += 4) {
    const std::uint32_t packed = chars[(t.care >> p & 15u) << 4 | (t.value >> p & 15u)];
    // Byte order of the machine: lowest byte first.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 8),
        static_cast<unsigned char>(packed >> 16), static_cast<unsigned char>(packed >> 24)};
    std::memcpy(out + p, bytes, 4);
  }
}

}  // namespace

std::string ToText(Term t, int n, TermStyle style) {
  n = std::clamp(n, 0, kMaxVars);
  char buffer[kMaxVars + 4];
  WriteTerm(buffer, t, n, style);
  return std::string(buffer, static_cast<std::size_t>(n));
}

void AppendText(std::string& out, Term t, int n, TermStyle style) {
  n = std::clamp(n, 0, kMaxVars);
  char buffer[kMaxVars + 4];
  WriteTerm(buffer, t, n, style);
  out.append(buffer, static_cast<std::size_t>(n));
}

std::string ComplementText(Term t, int n) {
  n = std::clamp(n, 0, kMaxVars);
  std::string text(static_cast<std::size_t>(n), '0');
  for (int p = 0; p < n; ++p)
    if (t.At(p) == 0) text[static_cast<std::size_t>(p)] = '1';
  return text;
}

std::string FunctionList(FuncSet s) {
  std::string text;
  while (s != 0) {
    const int k = std::countr_zero(s);
    text += std::to_string(k + 1);
    s &= s - 1;
  }
  return text;
}

std::string ShownFunctionList(FuncSet s, int m) {
  if (m < 10) return FunctionList(s);
  std::string text;
  while (s != 0) {
    if (!text.empty()) text += ',';
    text += std::to_string(std::countr_zero(s) + 1);
    s &= s - 1;
  }
  return text;
}

}  // namespace velmor
