// workspace/term.h — ternary terms, function sets and the records built from them.
//
// A term over n variables has n positions; position 0 is the most significant variable (the
// truth-table column headed "x<n>"), position n-1 is "x1". A position holds 0, 1 or kAbsent (no
// literal). Packed: bit p of `care` is set where position p holds a literal, and bit p of
// `value` is that literal's value. Invariant: (value & ~care) == 0, so equality is one compare.
//
// A function set is a bit set over the m functions: bit k stands for function "f<k+1>".
#pragma once

#include <bit>
#include <cstdint>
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

}  // namespace velmor
