// workspace/tables.h — the two table shapes of the workspace.
//
// DiffTable: the difference table, computed when read from the one-terms and zero-terms it
// was built from; it holds those terms and, once absorbed, the surviving rows of each column.
// ColumnLists: one list of records per column, as long as that column needs; the k-th entry of
// column col is what the method calls table[k][col] (surviving clauses, minimal terms).
#pragma once

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "workspace/term.h"

namespace velmor {

using BigCount = boost::multiprecision::cpp_int;

// The difference clause of a zero-term and a one-term: when they share a function, the
// one-term's bit at every position where the two differ (positions the one-term holds), rank
// the number of those, active; otherwise an inactive record of rank 0.
[[nodiscard]] inline Ttabl DifferenceClause(const Tkon& one, const Tkon& zero) {
  if ((zero.funcs & one.funcs) == 0) return Ttabl{};
  const std::uint32_t differ = (one.bits.value ^ zero.bits.value) & one.bits.care;
  const Term lits{differ, one.bits.value & differ};
  return Ttabl{lits, LiteralCount(lits), 1};
}

// The one-terms and zero-terms a difference table was built from (only the valid entries).
struct TermLists {
  std::vector<Tkon> ones, zeros;
};

class DiffTable {
 public:
  // Zero-term i and one-term j at (i, j); every shared pair active.
  void Reset(std::shared_ptr<const TermLists> terms) {
    terms_ = std::move(terms);
    transposed_ = false;
    survivors_.clear();
    absorbed_ = false;
  }
  // Rows become columns: one-term j and zero-term i at (j, i). The active flags go with them.
  void Transpose() { transposed_ = !transposed_; }
  [[nodiscard]] bool Transposed() const { return transposed_; }
  [[nodiscard]] bool Absorbed() const { return absorbed_; }
  [[nodiscard]] int Rows() const { return transposed_ ? Ones() : Zeros(); }
  [[nodiscard]] int Cols() const { return transposed_ ? Zeros() : Ones(); }
  [[nodiscard]] const TermLists* Terms() const { return terms_.get(); }

  // REQUIRES: 0 <= row < Rows(), 0 <= col < Cols().
  [[nodiscard]] Ttabl At(int row, int col) const {
    const int zero = transposed_ ? col : row, one = transposed_ ? row : col;
    Ttabl rec = DifferenceClause(terms_->ones[static_cast<std::size_t>(one)],
                                 terms_->zeros[static_cast<std::size_t>(zero)]);
    if (rec.active != 0 && absorbed_) {
      const auto& kept = survivors_[static_cast<std::size_t>(absorbedTransposed_ ? zero : one)];
      rec.active = std::ranges::binary_search(kept, absorbedTransposed_ ? one : zero) ? 1 : 0;
    }
    return rec;
  }
  // After absorption in the present orientation: rows[col] lists, increasing, the rows whose
  // records of column col stay active; every other record is inactive. REQUIRES: rows.size()
  // == Cols(), and every listed record active before.
  void KeepActive(std::vector<std::vector<std::int32_t>> rows) {
    std::vector<std::vector<std::int32_t>> byColumn = std::move(rows);
    // Stored by the orientation's columns; At maps any later orientation back.
    survivors_.assign(static_cast<std::size_t>(transposed_ ? Zeros() : Ones()), {});
    for (std::size_t c = 0; c < byColumn.size() && c < survivors_.size(); ++c)
      survivors_[c] = std::move(byColumn[c]);
    absorbedTransposed_ = transposed_;
    absorbed_ = true;
  }

 private:
  [[nodiscard]] int Ones() const { return terms_ ? static_cast<int>(terms_->ones.size()) : 0; }
  [[nodiscard]] int Zeros() const { return terms_ ? static_cast<int>(terms_->zeros.size()) : 0; }

  std::shared_ptr<const TermLists> terms_;
  bool transposed_ = false;
  bool absorbed_ = false, absorbedTransposed_ = false;
  std::vector<std::vector<std::int32_t>> survivors_;  // by column of the absorbing orientation
};

// Where a distinct record of a compact list stands in the full list, and how often it occurs.
struct Repeats {
  BigCount first = 0;
  BigCount count = 1;
};

class ColumnLists {
 public:
  void Reset(int cols) {
    lists_.assign(static_cast<std::size_t>(cols), {});
    repeats_.clear();
  }
  [[nodiscard]] int Cols() const { return static_cast<int>(lists_.size()); }
  [[nodiscard]] std::vector<Ttabl>& Column(int col) {
    return lists_[static_cast<std::size_t>(col)];
  }
  [[nodiscard]] const std::vector<Ttabl>& Column(int col) const {
    return lists_[static_cast<std::size_t>(col)];
  }
  // A compact column lists each distinct record once, in the order of its first occurrence in
  // the full list; repeats[k] tells where entry k first occurs and how often. REQUIRES:
  // repeats.size() == Column(col).size().
  void SetCompact(int col, std::vector<Repeats> repeats) {
    if (repeats_.size() < lists_.size()) repeats_.resize(lists_.size());
    repeats_[static_cast<std::size_t>(col)] = std::move(repeats);
  }
  [[nodiscard]] bool Compact(int col) const {
    return static_cast<std::size_t>(col) < repeats_.size() &&
           !repeats_[static_cast<std::size_t>(col)].empty();
  }
  // Empty unless the column is compact.
  [[nodiscard]] std::span<const Repeats> RepeatsOf(int col) const {
    if (!Compact(col)) return {};
    return repeats_[static_cast<std::size_t>(col)];
  }
  // The index in the full list of entry k of the column.
  [[nodiscard]] BigCount FullIndex(int col, std::int32_t k) const {
    if (!Compact(col)) return k;
    return repeats_[static_cast<std::size_t>(col)][static_cast<std::size_t>(k)].first;
  }
  // The length of the column's full list: `listed` for a full list, the sum of the repeats for
  // a compact one (which can pass 32 and 64 bits).
  [[nodiscard]] BigCount FullCount(int col, std::int32_t listed) const {
    if (!Compact(col)) return std::max(listed, 0);
    BigCount sum = 0;
    for (const Repeats& r : repeats_[static_cast<std::size_t>(col)]) sum += r.count;
    return sum;
  }

 private:
  std::vector<std::vector<Ttabl>> lists_;
  std::vector<std::vector<Repeats>> repeats_;  // per compact column; empty for full ones
};

}  // namespace velmor
