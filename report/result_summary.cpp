/*
 * Turns the workspace left by a minimization pass into the Russian report text. DescribeResult has
 * ShowSystem build the shown formulas and ReadNames supply the names, then DescribeShown writes
 * the formulas, the counts, the check against the truth table and the note on compact lists, in
 * that order. ShowSystem in turn calls back into DnfTermsByFunction and CnfSumsByFunction here,
 * which sort the workspace's terms by function before any mend. The workspace is only read, so the
 * text can be produced again from the same state.
 */
#include "report/result_summary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/limits.h"
#include "report/formula_text.h"
#include "report/shown_system.h"
#include "search/variant_search.h"
#include "workspace/big_count.h"
#include "workspace/index.h"
#include "workspace/russian_plural.h"
#include "workspace/text_int.h"

namespace velmor::engine {
namespace {

constexpr int kListedFailures = 20;  // failed lines named one by one; the rest are counted
constexpr int kListedOneTerms = 8;

// The truth table as the engine reads it: values 1, 0, or -1 for unspecified.
struct TruthTable {
  int n = 0, m = 0, lines = 0;
  std::vector<std::vector<std::int8_t>> values;  // [function][line]
};

TruthTable ReadTruthTable(const Workspace& ws, const Sheet& sheet) {
  TruthTable t;
  t.n = std::max(ws.varCount, 0);
  t.m = std::max(ws.funcCount, 0);
  t.lines = std::max(ws.lineCount, 0);
  // Every value starts as unspecified, so only cells that read as exactly 0 or 1 take part in the
  // check.
  t.values.assign(Ix(t.m), std::vector<std::int8_t>(Ix(t.lines), -1));
  for (int k = 0; k < t.m; ++k)
    for (int r = 0; r < t.lines; ++r) {
      // Row 0 is the header and the variables fill the first n columns, so function k on line r is
      // at column n + k, row r + 1. The default 3 is neither 0 nor 1, which leaves a cell without
      // a number at -1.
      const std::int32_t v = TextToIntDef(sheet.Cell(t.n + k, r + 1), 3);
      if (v == 0 || v == 1) t.values[Ix(k)][Ix(r)] = static_cast<std::int8_t>(v);
    }
  return t;
}

// Evaluates every formula on every specified line; the verdict, and the failures one by one
// (the first kListedFailures by line, then by function).
std::string CheckText(const TruthTable& t, const ShownSystem& s, const SystemNames& names) {
  int failed = 0;
  std::vector<std::pair<int, int>> listed;  // (line, function): each function's first failures
  for (int k = 0; k < t.m; ++k) {
    const std::vector<std::uint8_t> got = EvaluateLines(s.formulas[Ix(k)], s.method, t.n);
    int own = 0;
    // EvaluateLines returns 2^n values, while t.lines comes from the workspace; the second bound
    // keeps the index inside both.
    for (int r = 0; r < t.lines && Ix(r) < got.size(); ++r) {
      const int want = t.values[Ix(k)][Ix(r)];
      if (want < 0 || got[Ix(r)] == want) continue;
      ++failed;
      // Keeping 20 failures per function is enough for the first 20 overall: a failure with 20
      // earlier ones in its own function cannot be among them. The list stays at 20 entries per
      // function at most, while `failed` still counts all.
      if (++own <= kListedFailures) listed.emplace_back(r, k);
    }
  }
  // The loop above collected the pairs function by function; pair order puts them by line, then by
  // function, before the cut.
  std::ranges::sort(listed);
  if (listed.size() > Ix(kListedFailures)) listed.resize(Ix(kListedFailures));
  std::ostringstream failures;
  for (const auto& [r, k] : listed) {
    const Term line = LineTerm(static_cast<std::uint32_t>(r), t.n);
    failures << "  " << names.funcs[Ix(k)] << ", строка " << r + 1 << " (";
    for (int p = 0; p < t.n; ++p)
      failures << (p ? ", " : "") << names.vars[Ix(p)] << "=" << line.At(p);
    const int want = t.values[Ix(k)][Ix(r)];
    // A listed value is specified and differs from the formula's, and both are 0 or 1, so the
    // formula gave 1 - want and need not be evaluated again.
    failures << "): в таблице " << want << ", по формуле " << 1 - want << "\n";
  }
  if (failed == 0) return "Проверка по таблице истинности: верно\n";
  std::string text =
      "Проверка по таблице истинности: НЕВЕРНО — результат расходится с таблицей в " +
      std::to_string(failed) + " значениях. Это ошибка программы.\n" + failures.str();
  // With 23 failures, 20 are listed and this line reports 3 more.
  if (failed > kListedFailures)
    text += "  … и ещё " + std::to_string(failed - kListedFailures) + "\n";
  return text;
}

// What a stopped search leaves unproven, in words; empty when nothing stopped it.
std::string StopNote(bool stopped, std::int64_t cost, std::int64_t bound, bool firstOfCost,
                     StopCause cause) {
  if (!stopped) return {};
  const std::string by = std::string("Поиск остановлен ") + StopCauseText(cause);
  // The cost and its lower bound decide the wording: with cost 27 and bound 25 the variant is only
  // the best found, and the gap shown is 2.
  switch (ProofOf(cost, bound, firstOfCost)) {
    case SearchProof::kBestFound:
      return by +
             ": показан лучший найденный вариант, он не доказан самым дешёвым. Нижняя "
             "граница стоимости: " +
             std::to_string(bound) + ", разрыв: " + std::to_string(cost - bound) + ".\n";
    case SearchProof::kCostLeast:
      return by +
             ": стоимость доказана наименьшей, но вариант может быть не первым вариантом "
             "этой стоимости.\n";
    case SearchProof::kFirstCheapest:
      break;
  }
  return by + ", но найденный вариант уже доказан первым самым дешёвым.\n";
}

// A count as the text shows it: whole up to kShownDigits digits; longer, its first and last
// digits and how many there are (the tsv and JSON outputs keep every digit).
constexpr std::size_t kShownDigits = 40;
std::string CountText(const std::string& digits) {
  if (digits.size() <= kShownDigits) return digits;
  const std::size_t n = digits.size();
  // A 45-digit count becomes its first 12 digits, an ellipsis, its last 6 and the length 45. The
  // word forms are genitive because they follow «из».
  return digits.substr(0, 12) + "…" + digits.substr(n - 6) + " (число из " +
         CountWith(static_cast<std::int64_t>(n), "цифры", "цифр", "цифр") + ")";
}

std::string Variants(const Workspace& ws, const ShownSystem& s) {
  if (!s.mended)
    return "Вариантов: " + CountText(CountToText(ws.variantCount)) +
           ", рассмотрено: " + std::to_string(ws.variantsExamined) + "\n" +
           StopNote(ws.searchStopped, ws.bestCost, ws.costBound, ws.firstOfCost, ws.stopCause);
  // In the mended case the workspace's variant count is 0, so the count, the examined number and
  // the stop note all come from the mend's own search.
  const VariantSearchResult& r = s.mendSearch;
  std::string names;
  for (std::size_t j = 0; j < s.lacking.size() && j < kListedOneTerms; ++j)
    names += (j ? ", " : "") + s.lacking[j];
  if (s.lacking.size() > kListedOneTerms) names += " …";
  return "Вариантов: 0 — у единичных наборов " + names +
         " нет минимальных термов (ни одна их функция не принимает значение 0).\n"
         "Показан результат, в котором функции без нулевых значений равны 1, а термы "
         "остальных выбраны тем же поиском по прочим наборам: вариантов " +
         CountText(CountToText(r.variantCount)) + ", рассмотрено: " + std::to_string(r.examined) +
         "\n" + StopNote(r.stopped, r.bestCost, r.costBound, r.firstOfCost, r.stopCause);
}

std::string Counts(const Workspace& ws, const ShownSystem& s) {
  if (s.method == Method::kDnf)
    return "Стоимость (пар «терм — функция»): " + std::to_string(s.cost) + "\n" + Variants(ws, s);
  // Counted as the exact minimum's text beside it counts: each sum once, however many
  // functions share it, its literals once, and the sum-function pairs apart.
  std::vector<Term> sums;
  std::int64_t pairs = 0;
  for (const ShownFormula& f : s.formulas) {
    // A constant has no parts to count; a function mended to 0 has already lost its sums in
    // ShowCnf, so they add neither sums nor pairs.
    if (f.constant) continue;
    pairs += static_cast<std::int64_t>(f.parts.size());
    sums.insert(sums.end(), f.parts.begin(), f.parts.end());
  }
  // std::unique drops only neighbouring duplicates, so equal sums must be brought together first.
  // A two-literal sum shared by f1 and f3 then counts as one sum, two literals and two pairs.
  std::ranges::sort(
      sums, [](Term a, Term b) { return std::pair(a.care, a.value) < std::pair(b.care, b.value); });
  sums.erase(std::unique(sums.begin(), sums.end()), sums.end());
  std::int64_t literals = 0;
  for (const Term sum : sums) literals += LiteralCount(sum);
  return "Сумм: " + std::to_string(sums.size()) + ", литералов в них: " + std::to_string(literals) +
         ", пар «сумма — функция»: " + std::to_string(pairs) + "\n";
}

}  // namespace

// Bit k of a term's set stands for function k: a set of 5 (binary 101) puts the term in the lists
// of f1 and f3. A function whose list stays empty is later shown as the constant 0.
std::vector<std::vector<Term>> DnfTermsByFunction(const Tpereb& chosen, int m) {
  std::vector<std::vector<Term>> parts(Ix(std::max(m, 0)));
  // Terms and sets are matched by index, so the shorter of the two bounds the loop.
  const std::size_t count = std::min(chosen.terms.size(), chosen.sets.size());
  for (std::size_t i = 0; i < count; ++i)
    for (int k = 0; k < m; ++k)
      if (chosen.sets[i] >> k & 1u) parts[Ix(k)].push_back(chosen.terms[i].lits);
  return parts;
}

std::vector<std::vector<Term>> CnfSumsByFunction(const Workspace& ws, int m) {
  std::vector<std::vector<Term>> parts(Ix(std::max(m, 0)));
  const int zeros =
      std::min({ws.zerosCount, ws.minTable.Cols(), static_cast<int>(ws.zeros.size())});
  for (int i = 0; i < zeros; ++i) {
    const auto& list = ws.minTable.Column(i);
    // The order of the tests matters: the index is checked before minCount is read, and the list
    // for emptiness before its first entry is.
    if (Ix(i) >= ws.minCount.size() || ws.minCount[Ix(i)] < 1 || list.empty() ||
        list[0].active == 0)
      continue;
    for (int k = 0; k < m; ++k)
      if (ws.zeros[Ix(i)].funcs >> k & 1u) parts[Ix(k)].push_back(list[0].lits);
  }
  return parts;
}

std::string DescribeResult(const Workspace& ws, const Sheet& truthTable, Method method,
                           ProgressReporter* progress) {
  ProgressReporter quiet;
  const ShownSystem s = ShowSystem(ws, truthTable, method, progress ? *progress : quiet);
  return DescribeShown(ws, truthTable, s, ReadNames(ws, truthTable));
}

std::string DescribeShown(const Workspace& ws, const Sheet& truthTable, const ShownSystem& s,
                          const SystemNames& names) {
  std::ostringstream out;
  WriteSystemText(out, s, names);
  // CheckText walks the workspace's functions and indexes `s.formulas` and `names` with them, so
  // both must have been built for this same workspace.
  out << Counts(ws, s) << CheckText(ReadTruthTable(ws, truthTable), s, names) << CompactNote(ws);
  return out.str();
}

int CompactColumns(const Workspace& ws) {
  int count = 0;
  for (int c = 0; c < ws.minTable.Cols(); ++c) count += ws.minTable.Compact(c) ? 1 : 0;
  return count;
}

std::string CompactNote(const Workspace& ws) {
  const int compact = CompactColumns(ws);
  // An empty string lets DescribeShown append the note without a condition.
  if (compact == 0) return {};
  return "Списки минимальных термов сокращены в " + std::to_string(compact) +
         " столбцах: в них больше " + std::to_string(kMaxFullList) +
         " минимальных термов с повторами, поэтому каждый различный терм показан один раз, в "
         "порядке первого появления, с числом его повторений (например, «x01x ×12»). Число "
         "минимальных термов, номера и число вариантов учитывают все повторы.\n";
}

}  // namespace velmor::engine
