// workspace/term.h — ternary terms, function sets and the records built from them.
//
// A term over n variables has n positions; position 0 is the most significant variable (the
// truth-table column headed "x<n>"), position n-1 is "x1". A position holds 0, 1 or kAbsent (no
// literal). Packed: bit p of `care` is set where position p holds a literal, and bit p of
// `value` is that literal's value. Invariant: (value & ~care) == 0, so equality is one compare.
//
// A function set is a bit set over the m functions: bit k stands for function "f<k+1>".
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmor {

inline constexpr int kMaxVars = 16;   // largest n; checked before anything is sized
inline constexpr int kMaxFuncs = 64;  // largest m; a function set is one 64-bit word
inline constexpr int kAbsent = 3;     // a position with no literal (also "unspecified" in files)

struct Term {
  std::uint32_t care = 0;
  std::uint32_t value = 0;

  // 0, 1 or kAbsent at position p.
  [[nodiscard]] constexpr int At(int p) const {
    return (care >> p & 1u) ? static_cast<int>(value >> p & 1u) : kAbsent;
  }
  // Sets position p to a literal (0 or 1) or to kAbsent.
  constexpr void Set(int p, int v) {
    const std::uint32_t bit = 1u << p;
    if (v == kAbsent) {
      care &= ~bit;
      value &= ~bit;
    } else {
      care |= bit;
      value = v ? (value | bit) : (value & ~bit);
    }
  }
  friend constexpr bool operator==(Term, Term) = default;
};

using FuncSet = std::uint64_t;

[[nodiscard]] constexpr int LiteralCount(Term t) { return std::popcount(t.care); }
[[nodiscard]] constexpr int FlagCount(FuncSet s) { return std::popcount(s); }

// True when every literal of `inner` is also a literal of `outer` with the same value:
// `inner` is contained in `outer` in the sense of clause absorption and term sharing.
[[nodiscard]] constexpr bool IsContainedIn(Term inner, Term outer) {
  return (inner.care & ~outer.care) == 0 && ((inner.value ^ outer.value) & inner.care) == 0;
}

// The input combination of truth-table line `index` over `count` variables: every position
// holds a literal, position 0 the most significant of the `count` lowest bits of `index`.
[[nodiscard]] Term LineTerm(std::uint32_t index, int count);

enum class TermStyle {
  kDiff,  // "-" for an absent position (difference table)
  kList,  // "x" for an absent position (clause and minimal-term lists)
};
// n characters, position 0 first.
[[nodiscard]] std::string ToText(Term t, int n, TermStyle style);
// ToText's characters appended to `out`.
void AppendText(std::string& out, Term t, int n, TermStyle style);
// ToText's characters stored at `out`; returns out + n. Stores up to kMaxVars bytes whatever n
// is, so `out` needs that room. REQUIRES: 0 <= n <= kMaxVars.
inline char* WriteText(char* out, Term t, int n, TermStyle style);
// The n bits of a full term, each complemented ("0" for 1, "1" for 0), position 0 first.
[[nodiscard]] std::string ComplementText(Term t, int n);
// The numbers k+1 of every function k in the set, increasing, joined without separator.
[[nodiscard]] std::string FunctionList(FuncSet s);
// The list as the screen shows it for a table of `m` functions: from m = 10 on the numbers are
// separated by commas ("2,6,8,11"), below that it is FunctionList.
[[nodiscard]] std::string ShownFunctionList(FuncSet s, int m);

// The records' name for a term (n positions); their function sets are FuncSet.
using Taint = Term;

// An input combination of the truth table and the functions attached to it.
struct Tkon {
  Taint bits;
  FuncSet funcs = 0;
};

// A ternary term or clause with its recorded literal count and its active flag.
struct Ttabl {
  Taint lits;
  std::int32_t rank = 0;
  std::uint8_t active = 0;
  friend bool operator==(const Ttabl&, const Ttabl&) = default;
};

// One variant of the DNF search: the chosen term and the working function set of each column.
struct Tpereb {
  std::vector<Ttabl> terms;
  std::vector<FuncSet> sets;
};

namespace detail {

// kSpread[b] holds bit p of b in byte p (0 or 1), for eight positions at once.
inline constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> spread{};
  for (std::uint64_t b = 0; b < 256; ++b)
    for (int p = 0; p < 8; ++p) spread[b] |= (b >> p & 1u) << (8 * p);
  return spread;
}();

// The characters of positions from..from+7, position `from` in the lowest byte: the absent
// character, moved to '0' where the position holds a literal, plus the literal's value. No byte
// carries into the next ('-' < '0' < 'x').
[[nodiscard]] inline std::uint64_t EightChars(Term t, int from, TermStyle style) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
  const std::uint64_t care = kSpread[t.care >> from & 0xFFu];
  const std::uint64_t value = kSpread[t.value >> from & 0xFFu];
  if (style == TermStyle::kDiff) return kEveryByte * '-' + care * ('0' - '-') + value;
  return kEveryByte * 'x' - care * ('x' - '0') + value;
}

static_assert(std::endian::native == std::endian::little, "characters are stored lowest first");

}  // namespace detail

inline char* WriteText(char* out, Term t, int n, TermStyle style) {
  const std::uint64_t low = detail::EightChars(t, 0, style);
  std::memcpy(out, &low, 8);
  if (n > 8) {
    const std::uint64_t high = detail::EightChars(t, 8, style);
    std::memcpy(out + 8, &high, 8);
  }
  return out + n;
}

}  // namespace velmor
