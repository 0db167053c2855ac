// tests/support/term_text.h — terms, records and function sets written as the tests write them.
#pragma once

#include <cstddef>
#include <string_view>

#include "workspace/term.h"

namespace velmor::support {

// "1x0" (or "1-0") -> the term with position 0 = 1, position 2 = 0; any character but 0 and 1
// is a position without a literal.
[[nodiscard]] inline Term T(std::string_view text) {
  Term t;
  for (std::size_t p = 0; p < text.size(); ++p)
    if (text[p] == '0' || text[p] == '1') t.Set(static_cast<int>(p), text[p] - '0');
  return t;
}

// The term of `text` as the expansion lists it: rank = literal count, active.
[[nodiscard]] inline Ttabl Rec(std::string_view text) {
  const Term t = T(text);
  return {t, LiteralCount(t), 1};
}

// "12" -> functions f1 and f2.
[[nodiscard]] inline FuncSet F(std::string_view list) {
  FuncSet s = 0;
  for (const char c : list) s |= FuncSet{1} << (c - '1');
  return s;
}

}  // namespace velmor::support
