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

ByteRecord ToBytes(const Ttabl& t, int n) {
  ByteRecord r{ByteArray(U(n)), t.rank, t.active};
  for (int p = 0; p < n; ++p) r.lits[U(p)] = static_cast<std::uint8_t>(t.lits.At(p));
  return r;
}

Ttabl FromBytes(const ByteRecord& r, int n) {
  Ttabl t;
  for (int p = 0; p < n; ++p) t.lits.Set(p, r.lits[U(p)]);
  t.rank = r.rank;
  t.active = r.active;
  return t;
}

ByteArray SetToBytes(FuncSet s, int m) {
  ByteArray b(U(m));
  for (int f = 0; f < m; ++f) b[U(f)] = static_cast<std::uint8_t>(s >> f & 1u);
  return b;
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

void LiteralMerge(std::span<const Ttabl> terms, std::span<FuncSet> sets, int n, int m) {
  std::vector<ByteRecord> t;
  std::vector<ByteArray> s;
  for (const Ttabl& term : terms) t.push_back(ToBytes(term, n));
  for (const FuncSet set : sets) s.push_back(SetToBytes(set, m));
  MergeBytes(t, s, n, m);
  for (std::size_t i = 0; i < sets.size(); ++i) sets[i] = SetFromBytes(s[i]);
}

std::optional<LiteralSearchResult> LiteralSearch(const Workspace& ws, std::uint64_t maxVariants) {
  // Byte arrays of n entries and m flags; a negative size holds nothing.
  const int n = std::max(ws.varCount, 0), m = std::max(ws.funcCount, 0);
  const int ones = ws.onesCount;
  LiteralSearchResult r;
  r.variantCount = 1;
  for (int i = 0; i < ones; ++i) r.variantCount *= ws.minCount[U(i)];
  if (r.variantCount > maxVariants) return std::nullopt;
  const auto count = static_cast<std::int64_t>(r.variantCount);

  std::vector<ByteVariant> variants(U(count));
  for (std::int64_t v = 0; v < count; ++v) {
    ByteVariant& var = variants[U(v)];
    std::int64_t place = 1;
    for (int i = 0; i < ones; ++i) {
      const std::int64_t t = v / place % ws.minCount[U(i)];
      place *= ws.minCount[U(i)];
      var.terms.push_back(ToBytes(ws.minTable.Column(i)[U(t)], n));
      var.sets.push_back(SetToBytes(ws.ones[U(i)].funcs, m));
    }
  }

  r.bestCost = static_cast<std::int64_t>(ones) * ws.funcCount;
  std::int64_t best = 0;
  for (std::int64_t v = 0; v < count; ++v) {
    ByteVariant& var = variants[U(v)];
    MergeBytes(var.terms, var.sets, n, m);
    std::int64_t cost = 0;
    for (const ByteArray& s : var.sets)
      for (const std::uint8_t flag : s) cost += flag == 1;
    if (cost < r.bestCost) {
      r.bestCost = cost;
      best = v;
    }
  }
  r.bestVariant = best;
  if (count > 0) {
    for (const ByteRecord& t : variants[U(best)].terms) r.chosen.terms.push_back(FromBytes(t, n));
    for (const ByteArray& s : variants[U(best)].sets) r.chosen.sets.push_back(SetFromBytes(s));
  }
  return r;
}

}  // namespace velmor::reference
