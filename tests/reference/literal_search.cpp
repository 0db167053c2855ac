/*
 * Tries every choice of one minimal term per one-term and returns the first with the fewest
 * function flags left after merging. LiteralSearch counts the choices, unpacks each one from the
 * workspace into reused byte arrays, runs MergeBytes on it and packs only the winner back.
 * LiteralMerge applies the same MergeBytes to a single row of packed values.
 */
#include "tests/reference/literal_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmor::reference {
namespace {

using ByteArray = std::vector<std::uint8_t>;

struct ByteRecord {
  ByteArray lits;  // n entries: 0, 1 or 3
  std::int32_t rank = 0;
  std::uint8_t active = 0;
};

struct ByteVariant {
  std::vector<ByteRecord> terms;
  std::vector<ByteArray> sets;  // m flags each
};

std::size_t U(std::int64_t i) { return static_cast<std::size_t>(i); }

void ToBytes(const Ttabl& t, int n, ByteRecord& r) {
  r.lits.resize(U(n));
  for (int p = 0; p < n; ++p) r.lits[U(p)] = static_cast<std::uint8_t>(t.lits.At(p));
  r.rank = t.rank;
  r.active = t.active;
}

Ttabl FromBytes(const ByteRecord& r, int n) {
  Ttabl t;
  for (int p = 0; p < n; ++p) t.lits.Set(p, r.lits[U(p)]);
  t.rank = r.rank;
  t.active = r.active;
  return t;
}

void SetToBytes(FuncSet s, int m, ByteArray& b) {
  b.resize(U(m));
  for (int f = 0; f < m; ++f) b[U(f)] = static_cast<std::uint8_t>(s >> f & 1u);
}

FuncSet SetFromBytes(const ByteArray& b) {
  FuncSet s = 0;
  for (std::size_t f = 0; f < b.size(); ++f)
    if (b[f] == 1) s |= FuncSet{1} << f;
  return s;
}

int ByteLiteralCount(const ByteArray& lits) {
  int count = 0;
  for (const std::uint8_t v : lits)
    if (v != 3) ++count;
  return count;
}

// Terms act as i by rising rank, on each active k that has all their literals; a rank outside 1 to
// n never acts. The sets change as the loops run, so the order of i and k affects the result.
void MergeBytes(const std::vector<ByteRecord>& terms, std::vector<ByteArray>& sets, int n, int m) {
  const int count = static_cast<int>(terms.size());
  for (int r = 1; r <= n; ++r) {
    for (int i = 0; i < count; ++i) {
      const ByteRecord& ti = terms[U(i)];
      if (ti.rank != r || ti.active == 0) continue;
      for (int k = 0; k < count; ++k) {
        const ByteRecord& tk = terms[U(k)];
        if (k == i || tk.active == 0) continue;
        bool contained = true;
        for (int p = 0; p < n; ++p) {
          const int a = ti.lits[U(p)], b = tk.lits[U(p)];
          if ((a == 1 && b == 0) || (a == 1 && b == 3) || (a == 0 && b == 3) || (a == 0 && b == 1))
            contained = false;
        }
        if (!contained) continue;
        ByteArray& si = sets[U(i)];
        ByteArray& sk = sets[U(k)];
        // A shorter i clears its functions from k: sets 1 2 and 2 3 end as 1 2 and 3. With equal
        // counts the terms are the same and i drops what is shared, giving 1 and 2 3.
        if (ByteLiteralCount(ti.lits) < ByteLiteralCount(tk.lits)) {
          for (int f = 0; f < m; ++f)
            if (si[U(f)] == 1) sk[U(f)] = 0;
        } else {
          for (int f = 0; f < m; ++f)
            if (si[U(f)] == 1 && sk[U(f)] == 1) si[U(f)] = 0;
        }
      }
    }
  }
}

}  // namespace

// The merge indexes sets by term, so sets must be at least as long as terms.
void LiteralMerge(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n, int m) {
  std::vector<ByteRecord> t(terms.size());
  std::vector<ByteArray> s(sets.size());
  for (std::size_t i = 0; i < terms.size(); ++i) ToBytes(terms[i], n, t[i]);
  for (std::size_t i = 0; i < sets.size(); ++i) SetToBytes(sets[i], m, s[i]);
  MergeBytes(t, s, n, m);
  for (std::size_t i = 0; i < sets.size(); ++i) sets[i] = SetFromBytes(s[i]);
}

std::optional<LiteralSearchResult> LiteralSearch(const Workspace& ws, std::uint64_t maxVariants) {
  // Byte arrays of n entries and m flags; a negative size holds nothing.
  const int n = std::max(ws.varCount, 0), m = std::max(ws.funcCount, 0);
  const int ones = ws.onesCount;
  LiteralSearchResult r;
  r.variantCount = 1;
  // A one-term with no minimal term makes the product 0, so the loop does not run and chosen stays
  // empty. With no one-terms it stays 1, a single empty variant.
  for (int i = 0; i < ones; ++i) r.variantCount *= ws.minCount[U(i)];
  if (r.variantCount > maxVariants) return std::nullopt;
  const auto count = static_cast<std::int64_t>(r.variantCount);

  // Variant v takes, for each one-term i, minimal term (v / place) mod minCount[i]. The variants
  // are built and merged one at a time, into the same arrays: a search over thousands of them
  // then allocates nothing after the first.
  ByteVariant var, bestVar;
  var.terms.resize(U(ones));
  var.sets.resize(U(ones));
  r.bestCost = static_cast<std::int64_t>(ones) * ws.funcCount;
  std::int64_t best = 0;
  for (std::int64_t v = 0; v < count; ++v) {
    std::int64_t place = 1;
    for (int i = 0; i < ones; ++i) {
      // With minCount 2 and 3, variant 5 takes term 5 mod 2 = 1 for the first and 5 / 2 mod 3 = 2
      // for the second.
      const std::int64_t t = v / place % ws.minCount[U(i)];
      place *= ws.minCount[U(i)];
      ToBytes(ws.minTable.Column(i)[U(t)], n, var.terms[U(i)]);
      // Loaded anew for each variant, because the merge changes the sets.
      SetToBytes(ws.ones[U(i)].funcs, m, var.sets[U(i)]);
    }
    MergeBytes(var.terms, var.sets, n, m);
    std::int64_t cost = 0;
    for (const ByteArray& s : var.sets)
      for (const std::uint8_t flag : s) cost += flag == 1;
    if (cost < r.bestCost) {
      r.bestCost = cost;
      best = v;
    }
    // As best starts at 0, variant 0 is kept even if its cost only equals the starting bound; a
    // later one must be strictly cheaper.
    if (best == v) bestVar = var;
  }
  r.bestVariant = best;
  if (count > 0) {
    for (const ByteRecord& t : bestVar.terms) r.chosen.terms.push_back(FromBytes(t, n));
    for (const ByteArray& s : bestVar.sets) r.chosen.sets.push_back(SetFromBytes(s));
  }
  return r;
}

}  // namespace velmor::reference
