/*
 * Rebuilds each function's formula from the workspace after a minimization, writes the system with
 * its figures, and checks it against the truth table. The table is read from the sheet first, and
 * both methods then use that copy. The DNF path takes the chosen terms, or runs a second search
 * when the workspace counts no variant; the CNF path takes one sum per zero-term column. Constants
 * are settled before anything is printed, so the text, the figures and the check all rest on the
 * same formulas. A note on shortened lists is added last.
 */
#include "engine/result_summary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/limits.h"
#include "engine/variant_search.h"
#include "workspace/index.h"
#include "workspace/text_int.h"

namespace velmor::engine {
namespace {

constexpr int kListedFailures = 20;  // failed lines named one by one; the rest are counted
// One-terms without minimal terms that are named in the DNF note; further ones are replaced by "
// …".
constexpr int kListedOneTerms = 8;

// The truth table as the engine reads it: values 1, 0, or -1 for unspecified.
struct TruthTable {
  int n = 0, m = 0, lines = 0;
  // In position order: vars[0] is the highest-numbered variable, x<n>, and matches position 0 of a
  // Term.
  std::vector<std::string> vars, funcs;
  std::vector<std::vector<std::int8_t>> values;  // [function][line]
  // Both stay false for a function whose lines are all unspecified.
  std::vector<bool> hasOne, hasZero;             // per function
};

TruthTable ReadTruthTable(const Workspace& ws, const Sheet& sheet) {
  TruthTable t;
  // Negative counts are raised to 0, which gives an empty table instead of a huge size in the
  // assignments below.
  t.n = std::max(ws.varCount, 0);
  t.m = std::max(ws.funcCount, 0);
  t.lines = std::max(ws.lineCount, 0);
  // Names come from the workspace's counts: the header cells may hold texts of another pass.
  for (int p = 0; p < t.n; ++p) t.vars.push_back("x" + std::to_string(t.n - p));
  t.values.assign(Ix(t.m), std::vector<std::int8_t>(Ix(t.lines), -1));
  t.hasOne.assign(Ix(t.m), false);
  t.hasZero.assign(Ix(t.m), false);
  for (int k = 0; k < t.m; ++k) {
    t.funcs.push_back("f" + std::to_string(k + 1));
    for (int r = 0; r < t.lines; ++r) {
      // Row 0 is the header and the first n columns belong to the variables, so function k on line
      // r stands at column n + k, row r + 1. The fallback 3 is neither 0 nor 1, so such a cell is
      // skipped and its value stays -1.
      const std::int32_t v = TextToIntDef(sheet.Cell(t.n + k, r + 1), 3);
      if (v != 0 && v != 1) continue;
      t.values[Ix(k)][Ix(r)] = static_cast<std::int8_t>(v);
      (v == 1 ? t.hasOne : t.hasZero)[Ix(k)] = true;
    }
  }
  return t;
}

// One function's shown formula: a constant, or DNF terms / CNF sums (packed like terms).
struct Formula {
  bool constant = false;
  // Has a meaning only while `constant` is set; `parts` is then ignored by both the evaluation and
  // the text.
  bool value = false;
  std::vector<Term> parts;
};

bool Evaluate(const Formula& f, Method method, Term line) {
  if (f.constant) return f.value;
  if (method == Method::kDnf)
    return std::ranges::any_of(f.parts, [&](Term t) { return IsContainedIn(t, line); });
  // A sum is 1 when one of its literals is: a position where the line has the term's digit.
  return std::ranges::all_of(f.parts,
                             [&](Term s) { return (~(line.value ^ s.value) & s.care) != 0; });
}

std::string Literal(const TruthTable& t, int p, int digit) {
  return (digit == 1 ? "" : "¬") + t.vars[Ix(p)];
}

// FormulaPlaceAt in result_export.cpp splits formula lines at these same separators and brackets,
// so a change to the form has to be made in both places.
std::string FormulaText(const TruthTable& t, const Formula& f, Method method) {
  if (f.constant) return f.value ? "1" : "0";
  std::string text;
  for (const Term part : f.parts) {
    std::string piece;
    for (int p = 0; p < t.n; ++p) {
      if (part.At(p) == kAbsent) continue;
      if (!piece.empty()) piece += method == Method::kDnf ? "·" : " ∨ ";
      piece += Literal(t, p, part.At(p));
    }
    if (piece.empty()) piece = method == Method::kDnf ? "1" : "0";
    if (method == Method::kCnf && f.parts.size() > 1 && LiteralCount(part) > 1)
      piece = "(" + piece + ")";
    if (!text.empty()) text += method == Method::kDnf ? " ∨ " : "·";
    text += piece;
  }
  return text;
}

// Evaluates every formula on every specified line; the verdict, and the failures one by one.
std::string CheckText(const TruthTable& t, const std::vector<Formula>& formulas, Method method) {
  // Failures are collected on the side because the verdict that precedes them needs the final
  // count.
  std::ostringstream failures;
  int failed = 0;
  for (int r = 0; r < t.lines; ++r) {
    const Term line = LineTerm(static_cast<std::uint32_t>(r), t.n);
    for (int k = 0; k < t.m; ++k) {
      const int want = t.values[Ix(k)][Ix(r)];
      // An unspecified value accepts whatever the formula gives, so it is not compared.
      if (want < 0) continue;
      const int got = Evaluate(formulas[Ix(k)], method, line) ? 1 : 0;
      if (got == want) continue;
      // Counting goes on past the limit while the listing stops: 23 failures show 20 lines and a
      // last one saying 3 more.
      if (++failed > kListedFailures) continue;
      failures << "  " << t.funcs[Ix(k)] << ", строка " << r + 1 << " (";
      for (int p = 0; p < t.n; ++p)
        failures << (p ? ", " : "") << t.vars[Ix(p)] << "=" << line.At(p);
      failures << "): в таблице " << want << ", по формуле " << got << "\n";
    }
  }
  if (failed == 0) return "Проверка по таблице истинности: верно\n";
  std::string text =
      "Проверка по таблице истинности: НЕВЕРНО — результат расходится с таблицей в " +
      std::to_string(failed) + " значениях. Это ошибка программы.\n" + failures.str();
  if (failed > kListedFailures)
    text += "  … и ещё " + std::to_string(failed - kListedFailures) + "\n";
  return text;
}

// The chosen terms that still count each function.
std::vector<Formula> DnfFormulas(const Tpereb& chosen, int m) {
  std::vector<Formula> formulas(Ix(m));
  std::vector<std::vector<Term>> parts = DnfTermsByFunction(chosen, m);
  for (int k = 0; k < m; ++k) {
    formulas[Ix(k)].parts = std::move(parts[Ix(k)]);
    // Tested on the moved-in list, since parts[k] has been moved from. A function that no chosen
    // term counts has no parts and so becomes a constant.
    formulas[Ix(k)].constant = formulas[Ix(k)].parts.empty();  // value false: the constant 0
  }
  return formulas;
}

// What a stopped search leaves unproven, in words; empty when nothing is.
std::string StopNote(bool stopped, std::int64_t cost, std::int64_t bound, bool firstOfCost) {
  if (!stopped) return {};
  // The cases run from least to most proven: a bound below the cost leaves a gap (cost 12 and
  // bound 10 give 2), an equal bound proves the cost but perhaps not the order, and with both
  // proven only the stop itself is reported.
  if (bound < cost)
    return "Поиск остановлен пользователем: показан лучший найденный вариант, он не доказан "
           "самым дешёвым. Нижняя граница стоимости: " +
           std::to_string(bound) + ", разрыв: " + std::to_string(cost - bound) + ".\n";
  if (!firstOfCost)
    return "Поиск остановлен пользователем: стоимость доказана наименьшей, но вариант может быть "
           "не первым вариантом этой стоимости.\n";
  return "Поиск остановлен пользователем, но найденный вариант уже доказан первым самым "
         "дешёвым.\n";
}

std::string DescribeDnf(const Workspace& ws, const TruthTable& t, ProgressReporter& progress) {
  std::ostringstream out;
  std::vector<Formula> formulas;
  std::int64_t cost = ws.bestCost;
  // Describes the workspace's own search; the branch below replaces both this text and the cost
  // when it searches again.
  std::string variants = "Вариантов: " + ws.variantCount.str() +
                         ", рассмотрено: " + std::to_string(ws.variantsExamined) + "\n" +
                         StopNote(ws.searchStopped, ws.bestCost, ws.costBound, ws.firstOfCost);

  if (ws.variantCount == 0) {
    // Mend: the one-terms without minimal terms hold only functions without a 0 line; those
    // functions are the constant 1, the others are searched over the remaining one-terms.
    FuncSet constantOne = 0;
    // A function with neither a 1 nor a 0 line is not included, because hasOne is required as
    // well.
    for (int k = 0; k < t.m; ++k)
      if (!t.hasZero[Ix(k)] && t.hasOne[Ix(k)]) constantOne |= FuncSet{1} << k;
    ColumnLists lists;
    std::vector<std::int32_t> counts;
    std::vector<FuncSet> funcs;
    std::vector<std::string> lacking;
    std::vector<int> kept;
    // The smallest of the four sizes, so that index i is valid in the term list, the counts and
    // the table alike.
    const auto ones = std::min({static_cast<std::size_t>(std::max(ws.onesCount, 0)), ws.ones.size(),
                                ws.minCount.size(), static_cast<std::size_t>(ws.minTable.Cols())});
    for (int i = 0; i < static_cast<int>(ones); ++i) {
      if (ws.minCount[Ix(i)] > 0) {
        kept.push_back(i);
        counts.push_back(ws.minCount[Ix(i)]);
        // Functions fixed at 1 are taken out of the sets, so the search does not choose terms for
        // them.
        funcs.push_back(ws.ones[Ix(i)].funcs & ~constantOne);
      } else {
        lacking.push_back(ToText(ws.ones[Ix(i)].bits, t.n, TermStyle::kList));
      }
    }
    // The kept columns are renumbered without gaps. Column c of `lists`, counts[c] and funcs[c]
    // must all describe the original column kept[c], since the search receives them as parallel
    // arrays.
    lists.Reset(static_cast<int>(kept.size()));
    for (std::size_t c = 0; c < kept.size(); ++c) {
      lists.Column(static_cast<int>(c)) = ws.minTable.Column(kept[c]);
      const auto repeats = ws.minTable.RepeatsOf(kept[c]);
      // Compact columns hold each distinct term once with a repeat count. The repeats must be
      // copied along with the terms, because minCount includes them.
      if (!repeats.empty()) lists.SetCompact(static_cast<int>(c), {repeats.begin(), repeats.end()});
    }
    VariantSearchResult r = FindBestVariant(lists, counts, funcs, t.n, t.m, progress);
    formulas = DnfFormulas(r.chosen, t.m);
    // Has to follow DnfFormulas: these functions were removed from the sets, so no chosen term
    // counts them and they would otherwise stand as the constant 0.
    for (int k = 0; k < t.m; ++k)
      if (constantOne >> k & 1u) formulas[Ix(k)] = {true, true, {}};
    // The printed cost must belong to the formulas printed, so it is taken from the second search.
    cost = r.bestCost;
    std::string names;
    for (std::size_t j = 0; j < lacking.size() && j < kListedOneTerms; ++j)
      names += (j ? ", " : "") + lacking[j];
    if (lacking.size() > kListedOneTerms) names += " …";
    variants = "Вариантов: 0 — у единичных наборов " + names +
               " нет минимальных термов (ни одна их функция не принимает значение 0).\n"
               "Показан результат, в котором функции без нулевых значений равны 1, а термы "
               "остальных выбраны тем же поиском по прочим наборам: вариантов " +
               r.variantCount.str() + ", рассмотрено: " + std::to_string(r.examined) + "\n" +
               StopNote(r.stopped, r.bestCost, r.costBound, r.firstOfCost);
  } else {
    formulas = DnfFormulas(ws.chosen, t.m);
  }

  out << "Минимальная ДНФ системы:\n";
  for (int k = 0; k < t.m; ++k)
    out << t.funcs[Ix(k)] << " = " << FormulaText(t, formulas[Ix(k)], Method::kDnf) << "\n";
  out << "Стоимость (пар «терм — функция»): " << cost << "\n" << variants;
  // The check uses the very formulas written above, the mended constants included.
  out << CheckText(t, formulas, Method::kDnf);
  return out.str();
}

std::string DescribeCnf(const Workspace& ws, const TruthTable& t) {
  std::vector<Formula> formulas(Ix(t.m));
  std::vector<std::vector<Term>> chosen = CnfSumsByFunction(ws, t.m);
  for (int k = 0; k < t.m; ++k) formulas[Ix(k)].parts = std::move(chosen[Ix(k)]);
  std::int64_t sums = 0, literals = 0;
  for (int k = 0; k < t.m; ++k) {
    Formula& f = formulas[Ix(k)];
    // This test comes first so that a function without a 1 line becomes 0 even if sums were
    // collected for it. Only a function that has a 1 line and no sums becomes the constant 1.
    if (!t.hasOne[Ix(k)]) {
      f = {true, false, {}};  // mend: a function without a 1 line is the constant 0
    } else if (f.parts.empty()) {
      f = {true, true, {}};
    }
    // Constants add nothing to the two totals; a system whose only formula is (x2 ∨ x1)·¬x3 counts
    // 2 sums and 3 literals.
    if (f.constant) continue;
    sums += static_cast<std::int64_t>(f.parts.size());
    for (const Term s : f.parts) literals += LiteralCount(s);
  }
  std::ostringstream out;
  out << "Минимальная КНФ системы:\n";
  for (int k = 0; k < t.m; ++k)
    out << t.funcs[Ix(k)] << " = " << FormulaText(t, formulas[Ix(k)], Method::kCnf) << "\n";
  out << "Сумм: " << sums << ", литералов в них: " << literals << "\n";
  out << CheckText(t, formulas, Method::kCnf);
  return out.str();
}

}  // namespace

std::vector<std::vector<Term>> DnfTermsByFunction(const Tpereb& chosen, int m) {
  std::vector<std::vector<Term>> parts(Ix(std::max(m, 0)));
  // Terms and sets are parallel lists, so only indices present in both are read.
  const std::size_t count = std::min(chosen.terms.size(), chosen.sets.size());
  for (std::size_t i = 0; i < count; ++i)
    for (int k = 0; k < m; ++k)
      if (chosen.sets[i] >> k & 1u) parts[Ix(k)].push_back(chosen.terms[i].lits);
  return parts;
}

std::vector<std::vector<Term>> CnfSumsByFunction(const Workspace& ws, int m) {
  std::vector<std::vector<Term>> parts(Ix(std::max(m, 0)));
  // Column i of the table belongs to zero-term i, so the loop stops at the shortest of the three;
  // a negative count leaves every function without sums.
  const int zeros =
      std::min({ws.zerosCount, ws.minTable.Cols(), static_cast<int>(ws.zeros.size())});
  for (int i = 0; i < zeros; ++i) {
    const auto& list = ws.minTable.Column(i);
    // Only the first entry of a column is considered. If it is inactive, or the column has no
    // minimal terms, the column yields no sum and later entries are not tried.
    if (Ix(i) >= ws.minCount.size() || ws.minCount[Ix(i)] < 1 || list.empty() ||
        list[0].active == 0)
      continue;
    // The column's sum goes to each function of its zero-term, so one sum can appear in several
    // formulas.
    for (int k = 0; k < m; ++k)
      if (ws.zeros[Ix(i)].funcs >> k & 1u) parts[Ix(k)].push_back(list[0].lits);
  }
  return parts;
}

std::string DescribeResult(const Workspace& ws, const Sheet& truthTable, Method method,
                           ProgressReporter* progress) {
  const TruthTable t = ReadTruthTable(ws, truthTable);
  // Stands in when the caller passes no reporter. Only the DNF path takes one, because only it may
  // have to search again.
  ProgressReporter quiet;
  return (method == Method::kDnf ? DescribeDnf(ws, t, progress ? *progress : quiet)
                                 : DescribeCnf(ws, t)) +
         CompactNote(ws);
}

int CompactColumns(const Workspace& ws) {
  int count = 0;
  for (int c = 0; c < ws.minTable.Cols(); ++c) count += ws.minTable.Compact(c) ? 1 : 0;
  return count;
}

std::string CompactNote(const Workspace& ws) {
  const int compact = CompactColumns(ws);
  // An empty note leaves the description unchanged when every list is shown in full.
  if (compact == 0) return {};
  return "Списки минимальных термов сокращены в " + std::to_string(compact) +
         " столбцах: в них больше " + std::to_string(kMaxFullList) +
         " минимальных термов с повторами, поэтому каждый различный терм показан один раз, в "
         "порядке первого появления, с числом его повторений (например, «x01x ×12»). Число "
         "минимальных термов, номера и число вариантов учитывают все повторы.\n";
}

}  // namespace velmor::engine
