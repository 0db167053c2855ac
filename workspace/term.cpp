/*
 * Builds the term of a truth-table line and turns packed terms and function sets into text,
 * clamping the number of positions to 0..kMaxVars first.
 */
#include "workspace/term.h"

#include <algorithm>

namespace velmor {

Term LineTerm(std::uint32_t index, int count) {
  count = std::clamp(count, 0, kMaxVars);
  Term t;
  // With count 3, index 6 (binary 110) sets positions 0, 1 and 2 to 1, 1 and 0.
  for (int p = 0; p < count; ++p) t.Set(p, static_cast<int>(index >> (count - 1 - p) & 1u));
  return t;
}

std::string ToText(Term t, int n, TermStyle style) {
  n = std::clamp(n, 0, kMaxVars);
  char buffer[kMaxVars];
  WriteText(buffer, t, n, style);
  return std::string(buffer, static_cast<std::size_t>(n));
}

void AppendText(std::string& out, Term t, int n, TermStyle style) {
  n = std::clamp(n, 0, kMaxVars);
  char buffer[kMaxVars];
  WriteText(buffer, t, n, style);
  out.append(buffer, static_cast<std::size_t>(n));
}

std::string ComplementText(Term t, int n) {
  n = std::clamp(n, 0, kMaxVars);
  // An absent position keeps this '0', the same as a literal 1.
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
    // Clears the lowest set bit, so numbers come out increasing: bits 1 and 4 give "25".
    s &= s - 1;
  }
  return text;
}

std::string ShownFunctionList(FuncSet s, int m) {
  // Below ten functions each number is one digit, so no separator is needed to tell them apart.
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
