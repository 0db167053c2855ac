// Everything is worked in cube space: for CNF a sum is the cube of its 0 lines, and the table's
// ones and zeros are swapped, so that "implicant", "covers" and "needed" read the same for both
// methods. The words change with the method (терм / сумма, импликанта / имплицента).
#include "report/optimum_text.h"

#include <algorithm>
#include <bit>
#include <map>
#include <sstream>

#include "report/formula_text.h"
#include "report/shown_system.h"
#include "workspace/function_table.h"
#include "workspace/index.h"
#include "workspace/russian_plural.h"

namespace velmor::engine {
namespace {

constexpr int kListedFindings = 12;  // method findings named one by one; the rest are counted

// Russian nouns for the two methods, inflected by number. CountWith gets the forms that go with 1,
// 2 and 5: 1 терм, 2 терма, 5 термов.
struct Words {
  bool dnf;
  [[nodiscard]] std::string Terms(std::int64_t c) const {
    return dnf ? CountWith(c, "терм", "терма", "термов") : CountWith(c, "сумма", "суммы", "сумм");
  }
  // Static, as the words for literals and connections are the same for both methods.
  [[nodiscard]] static std::string Literals(std::int64_t c) {
    return CountWith(c, "литерал", "литерала", "литералов");
  }
  [[nodiscard]] static std::string Connections(std::int64_t c) {
    return CountWith(c, "связь", "связи", "связей");
  }
  // After "из": "из 1 терма", "из 4 термов".
  [[nodiscard]] std::string OfTerms(std::int64_t c) const {
    // In the genitive the forms for few and for many coincide, so the same word is passed twice.
    return dnf ? CountWith(c, "терма", "термов", "термов") : CountWith(c, "суммы", "сумм", "сумм");
  }
  [[nodiscard]] const char* Term() const { return dnf ? "терм" : "сумма"; }
  [[nodiscard]] const char* Prime() const { return dnf ? "импликанта" : "имплицента"; }
};

// A stream drops trailing zeros, giving "10" or "2.5", where std::to_string would write six
// decimals.
std::string Seconds(double s) {
  std::ostringstream text;
  text << s;
  return text.str();
}

// A cube as a part of the method's formulas: DNF the product of its literals; CNF the sum that
// is 0 exactly on it (a sum's digit 1 is the variable, 0 its complement).
Term PartOf(Term cube, Method method) {
  // The digits are flipped only where a literal is present: care 0b11 with value 0b01 becomes
  // value 0b10. The mask keeps the bits of absent variables at 0, and applying the flip twice
  // restores the term.
  return method == Method::kDnf ? cube : Term{cube.care, ~cube.value & cube.care};
}

// A cube's part on its own: a CNF sum of several literals in parentheses.
std::string CubeText(Term cube, const SystemNames& names, Method method) {
  std::string text = PartText(method, names, PartOf(cube, method));
  // PartText leaves a sum bare, and inside a sentence it would run into the surrounding words.
  if (method == Method::kCnf && LiteralCount(cube) > 1) text = "(" + text + ")";
  return text;
}

// A function's cubes as its formula.
std::string CubesFormula(const std::vector<Term>& cubes, const SystemNames& names, Method method) {
  std::vector<Term> parts;
  parts.reserve(cubes.size());
  // Order is kept, so a formula's parts follow the order of the cubes.
  for (const Term cube : cubes) parts.push_back(PartOf(cube, method));
  return PartsText(method, names, parts);
}

std::string FunctionNames(FuncSet s, const SystemNames& names) {
  std::string text;
  // Removes the lowest set bit each round, so names come out in function order: 0b101 lists
  // functions 0 and 2. An empty set gives an empty string.
  for (; s != 0; s &= s - 1)
    text += (text.empty() ? "" : ", ") + names.funcs[Ix(std::countr_zero(s))];
  return text;
}

// Per function, its cubes, in cover order.
using System = std::vector<std::vector<Term>>;

// Turns the cover's list of terms with function sets into one list per function. A shared cube is
// copied into the list of each function that uses it; a function with no cube keeps an empty list,
// which is later written as a constant.
System CoverSystem(const OptimumCover& cover, int m) {
  System s(Ix(m));
  for (const CoverTerm& t : cover.terms)
    for (int k = 0; k < m; ++k)
      if (t.funcs >> k & 1u) s[Ix(k)].push_back(t.cube);
  return s;
}

// The cost of a system: different terms, the literals of those terms, and the uses of terms by
// functions. A shared term adds to the first two once, but to the connections once per function.
struct Counts {
  std::int64_t terms = 0, literals = 0, connections = 0;
};

// If one function uses cubes a and b and another only a, there are 3 connections and 2 terms, and
// the literals of a are counted once. Duplicates within one function's list would raise the
// connections, so the lists should hold none.
Counts CountSystem(const System& s) {
  Counts c;
  std::vector<Term> distinct;
  for (const auto& parts : s) {
    c.connections += static_cast<std::int64_t>(parts.size());
    distinct.insert(distinct.end(), parts.begin(), parts.end());
  }
  // std::unique drops only equal neighbours, so equal cubes must first be brought together; both
  // fields take part because care alone doesn't identify a cube.
  std::ranges::sort(distinct, [](Term a, Term b) {
    return a.care != b.care ? a.care < b.care : a.value < b.value;
  });
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  c.terms = static_cast<std::int64_t>(distinct.size());
  for (const Term t : distinct) c.literals += LiteralCount(t);
  return c;
}

// The method's shown system in cube space, as the result text writes it; false when there is
// none to compare (a DNF pass without variants).
bool MethodSystem(const Workspace& ws, const FunctionTable& t, Method method, System& s) {
  s.assign(Ix(t.m), {});
  if (method == Method::kDnf) {
    // The lists stay empty here, and the caller has to skip the comparison.
    if (ws.variantCount == 0) return false;
    s = DnfTermsByFunction(ws.chosen, t.m);
  } else {
    s = CnfSumsByFunction(ws, t.m);
    // A sum's digit d is the literal true where the variable is d: its cube of 0 lines is the
    // complement.
    for (auto& sums : s)
      for (Term& sum : sums) sum = Term{sum.care, ~sum.value & sum.care};
    // A function without a single 1 line gets its sums replaced by one cube without literals,
    // which covers every line. An empty list would be read as the constant 1 instead.
    for (int k = 0; k < t.m; ++k) {
      const bool hasOne = std::ranges::any_of(t.ones, [&](FuncSet f) { return f >> k & 1u; });
      if (!hasOne) s[Ix(k)] = {Term{}};  // shown as the constant 0: the empty sum
    }
  }
  // Drops repeated parts within each function but keeps the order of first appearance, which
  // sorting would lose.
  for (auto& parts : s) {
    std::vector<Term> kept;
    for (const Term p : parts)
      if (std::ranges::find(kept, p) == kept.end()) kept.push_back(p);
    parts = std::move(kept);
  }
  return true;
}

// True when no line of the cube is a 1 line (in cube space: a line to avoid) of any of `funcs`.
bool Implicant(Term cube, FuncSet funcs, const FunctionTable& w) {
  bool clean = true;
  // Lines that are neither 1 nor 0 for the functions don't stand in the way, so a cube may cover
  // unspecified lines. In CNF the caller passes the table with ones and zeros swapped, and the
  // same test then guards the other kind of line.
  ForEachLine(cube, w.n,
              [&](std::uint32_t line) { clean = clean && (w.zeros[line] & funcs) == 0; });
  return clean;
}

// Lines about the method's terms: not prime for the functions that use them, or not needed by a
// function.
std::vector<std::string> MethodFindings(const System& s, const FunctionTable& w, Method method,
                                        const SystemNames& names) {
  // Groups the uses of each cube first, since a shared term has to be judged against all its
  // functions at once: a literal one function could spare may be needed by another.
  const Words words{method == Method::kDnf};
  std::map<std::pair<std::uint32_t, std::uint32_t>, FuncSet> users;  // cube -> its functions
  std::vector<Term> order;
  for (int k = 0; k < w.m; ++k)
    for (const Term t : s[Ix(k)]) {
      FuncSet& f = users[{t.care, t.value}];
      // A set still at 0 means the cube is new, because a bit is added right after. The separate
      // list keeps the order of appearance, while the map would sort by key.
      if (f == 0) order.push_back(t);
      f |= FuncSet{1} << k;
    }
  std::vector<std::string> lines;
  const std::string noun = words.Term();
  const bool feminine = method == Method::kCnf;
  for (const Term t : order) {
    const FuncSet funcs = users[{t.care, t.value}];
    Term grown = t;
    for (int p = 0; p < w.n; ++p) {
      if (grown.At(p) == kAbsent) continue;
      Term wider = grown;
      wider.Set(p, kAbsent);
      if (Implicant(wider, funcs, w)) grown = wider;
    }
    const std::string text = CubeText(t, names, method);
    // If nothing could be dropped, the term is already prime and gets no line.
    if (!(grown == t))
      lines.push_back("Метод: " + noun + " " + text + " (" + FunctionNames(funcs, names) + ") не " +
                      (feminine ? "простая" : "простой") + ": " + CubeText(grown, names, method) +
                      " — тоже " + words.Prime() + " " + FunctionNames(funcs, names) +
                      ", с меньшим числом литералов.");
    FuncSet unneeded = 0;
    // A function needs the term if some 1 line of that function inside the cube is covered by none
    // of its other cubes. A cube holding no 1 line of the function is therefore unneeded as well.
    // Each term is tested with all the others in place, so two terms that cover the same lines can
    // both be reported, although the function may need one of them.
    for (FuncSet f = funcs; f != 0; f &= f - 1) {
      const int k = std::countr_zero(f);
      bool needed = false;
      ForEachLine(t, w.n, [&](std::uint32_t line) {
        // Once one such line is found, the remaining lines are passed over without further work.
        if (needed || (w.ones[line] >> k & 1u) == 0) return;
        const Term at = LineTerm(line, w.n);
        needed = std::ranges::none_of(s[Ix(k)],
                                      [&](Term o) { return !(o == t) && IsContainedIn(o, at); });
      });
      if (!needed) unneeded |= FuncSet{1} << k;
    }
    if (unneeded != 0)
      lines.push_back("Метод: " + noun + " " + text + " не " + (feminine ? "нужна" : "нужен") +
                      " в " + FunctionNames(unneeded, names) + ": " +
                      (FlagCount(unneeded) > 1 ? "каждая из них верна" : "функция верна") +
                      " и без " + (feminine ? "неё" : "него") + ".");
  }
  return lines;
}

// Lines about sharing: the system against its functions minimized one by one, and each function
// that shares terms with others.
std::vector<std::string> SharingFindings(const OptimumCover& joint,
                                         const std::vector<OptimumCover>& alone, int m,
                                         const Words& words, const SystemNames& names) {
  std::vector<std::string> lines;
  // Sharing needs at least two functions.
  if (m < 2) return lines;
  std::int64_t apart = 0;
  bool proven = true;
  for (const OptimumCover& a : alone) {
    apart += a.TermCount();
    // One unproven separate minimum spoils the sum, which could then be too high and overstate the
    // gain from sharing.
    proven = proven && a.status == OptimumStatus::kProven;
  }
  // Only proven separate minima are compared with the joint cover. If two functions need 2 and 3
  // terms apart and the joint cover has 4, the text sets 5 against 4.
  if (!proven) {
    lines.push_back("Выигрыш от общих " + std::string(words.dnf ? "термов" : "сумм") +
                    " не оценён: минимум отдельных функций не доказан за отведённое время.");
  } else if (apart > joint.TermCount()) {
    lines.push_back("Общие " + std::string(words.dnf ? "термы" : "суммы") +
                    ": по отдельности функции требуют " + words.Terms(apart) + ", вместе — " +
                    std::to_string(joint.TermCount()) + ".");
  } else {
    lines.push_back("Общие " + std::string(words.dnf ? "термы" : "суммы") +
                    " ничего не дают: по отдельности функции требуют столько же (" +
                    words.Terms(apart) + ").");
  }
  for (int k = 0; k < m; ++k) {
    const FuncSet bit = FuncSet{1} << k;
    std::int64_t own = 0, shared = 0;
    FuncSet partners = 0;
    // For function 0 and terms used by 0b011 and 0b001, own is 2, shared is 1 and partners is
    // 0b010: one of its two terms is shared, with function 1.
    for (const CoverTerm& t : joint.terms) {
      if ((t.funcs & bit) == 0) continue;
      ++own;
      if ((t.funcs & ~bit) != 0) {
        ++shared;
        partners |= t.funcs & ~bit;
      }
    }
    if (shared == 0) continue;
    std::string line = names.funcs[Ix(k)] + ": " + std::to_string(shared) + " из " +
                       words.OfTerms(own) + " общие (с " + FunctionNames(partners, names) + ")";
    // The lists are matched by index, so alone must hold one cover per function, in function
    // order.
    if (proven)
      line += "; одна " + names.funcs[Ix(k)] + " — " + words.Terms(alone[Ix(k)].TermCount());
    lines.push_back(line + ".");
  }
  return lines;
}

std::string Difference(const Counts& method, const OptimumCover& o, const Words& words) {
  // Positive differences mean the cover is cheaper than the method. Terms decide first and
  // literals only break a tie. For 5 terms and 12 literals against 4 and 13, dt is 1 and dl is -1,
  // which reads as one term fewer and one literal more.
  const std::int64_t dt = method.terms - o.TermCount(), dl = method.literals - o.LiteralCount();
  const bool proven = o.status == OptimumStatus::kProven;
  // Possible when the search ended early, since its best cover so far may cost more than the
  // method's result.
  if (dt < 0 || (dt == 0 && dl < 0)) return "метод лучше найденного покрытия";
  // Equal costs show that the method reached the minimum only if the cover is proven; otherwise
  // the two are merely level.
  if (dt == 0 && dl == 0) return proven ? "метод достиг минимума" : "поровну";
  if (dt == 0)
    return std::string(words.dnf ? "термов" : "сумм") + " столько же, литералов на " +
           std::to_string(dl) + " меньше";
  // From here on dt is positive, as the smaller and equal cases have returned.
  if (dl > 0) return "на " + words.Terms(dt) + " и на " + Words::Literals(dl) + " меньше";
  if (dl < 0)
    return "на " + words.Terms(dt) + " меньше, литералов на " + std::to_string(-dl) + " больше";
  return "на " + words.Terms(dt) + " меньше, литералов столько же";
}

std::string CountsText(std::int64_t terms, std::int64_t literals, std::int64_t connections,
                       const Words& words) {
  return words.Terms(terms) + ", " + Words::Literals(literals) + ", " +
         Words::Connections(connections);
}

}  // namespace

std::string OptimumFormulas(const FunctionTable& table, Method method, const OptimumCover& cover,
                            const SystemNames& names) {
  // The cubes are regrouped by function and turned into parts by CubesFormula, so a CNF cover
  // comes out as sums.
  const System s = CoverSystem(cover, table.m);
  std::string text;
  for (int k = 0; k < table.m; ++k)
    text += names.funcs[Ix(k)] + " = " + CubesFormula(s[Ix(k)], names, method) + "\n";
  return text;
}

std::string OptimumFormulas(const FunctionTable& table, Method method, const OptimumCover& cover) {
  // Without a sheet to read names from, they are made from the numbers of variables and functions.
  return OptimumFormulas(table, method, cover, LayoutNames(table.n, table.m));
}

std::string OptimumText(const FunctionTable& table, Method method, const OptimumCover& cover,
                        std::chrono::duration<double> timeLimit) {
  return OptimumText(table, method, cover, timeLimit, LayoutNames(table.n, table.m));
}

std::string OptimumText(const FunctionTable& table, Method method, const OptimumCover& cover,
                        std::chrono::duration<double> timeLimit, const SystemNames& names) {
  const Words words{method == Method::kDnf};
  std::ostringstream out;
  // A refused table has no cover to print, so the reason is the whole text.
  if (cover.status == OptimumStatus::kTooLarge) {
    out << "Точный минимум не вычислялся: " << cover.refusal << ".\n";
    return out.str();
  }
  out << (words.dnf
              ? "Точный минимум ДНФ (простые импликанты, наименьшее общее покрытие):\n"
              : "Точный минимум КНФ (простые имплиценты, наименьшее общее покрытие нулей):\n");
  out << OptimumFormulas(table, method, cover, names);
  out << (words.dnf ? "Термов: " : "Сумм: ") << cover.TermCount()
      << ", литералов: " << cover.LiteralCount() << ", связей «" << words.Term()
      << " — функция»: " << cover.ConnectionCount();
  if (cover.status == OptimumStatus::kProven) {
    out << " — минимум доказан.\n";
  } else {
    // With the refusal handled above and the proven case taken, a stop that wasn't due to time is
    // reported as the user's. The lower bound tells how far the cover could still be from the
    // minimum.
    out << " — не доказано минимальным: поиск остановлен "
        << (cover.status == OptimumStatus::kTimeLimit
                ? "по времени (" + Seconds(timeLimit.count()) + " с)"
                : std::string("пользователем"))
        << ". Нижняя граница: " << words.Terms(cover.termBound) << ".\n";
  }
  out << "Проверка минимума по таблице истинности: "
      << (cover.matches ? "верно" : "НЕВЕРНО — это ошибка программы") << "\n";
  return out.str();
}

// Builds the whole report: the minimum itself, the method's cost beside it, what sharing brings,
// and remarks on single terms. The function values and names are read from the truth-table sheet,
// while the method's result comes from the workspace, so both must belong to the same problem.
std::string DescribeOptimum(const Workspace& ws, const Sheet& truthTable, Method method,
                            ProgressReporter& progress, const OptimumParams& ps,
                            OptimumCover* found) {
  const Words words{method == Method::kDnf};
  const FunctionTable table = ReadFunctionTable(ws, truthTable);
  const SystemNames names = ReadNames(ws, truthTable);
  std::vector<OptimumCover> alone;
  OptimumParams withAlone = ps;
  // A quarter of the time limit divided by the number of functions: 40 s and 5 functions give 2 s.
  // The max avoids dividing by zero when there are no functions.
  withAlone.aloneTimeLimit = ps.timeLimit / (4.0 * std::max(table.m, 1));
  // With fewer than two functions alone stays empty, which later leaves out the remarks on
  // sharing.
  const OptimumCover cover = table.m >= 2
                                 ? FindOptimumAndAlone(table, method, progress, withAlone, alone)
                                 : FindOptimum(table, method, progress, ps);
  // Filled before the early return below, so the caller also receives the status of a refused
  // search.
  if (found != nullptr) *found = cover;
  std::ostringstream out;
  out << OptimumText(table, method, cover, ps.timeLimit, names);
  if (cover.status == OptimumStatus::kTooLarge) return out.str();
  const Counts mine{cover.TermCount(), cover.LiteralCount(), cover.ConnectionCount()};
  System methodSystem;
  // If there is no method result, both the comparison and the remarks on its terms are left out,
  // but sharing is still described, as it needs only the covers.
  const bool compared = MethodSystem(ws, table, method, methodSystem);
  if (compared) {
    const Counts theirs = CountSystem(methodSystem);
    // A cover that is not proven is the best one found, with the bound it was not shown to reach.
    const bool proven = cover.status == OptimumStatus::kProven;
    out << "метод: " << CountsText(theirs.terms, theirs.literals, theirs.connections, words)
        << (proven ? "; минимум: " : "; лучшее найденное покрытие: ")
        << CountsText(mine.terms, mine.literals, mine.connections, words)
        << (proven ? std::string() : " (нижняя граница: " + words.Terms(cover.termBound) + ")")
        << " — " << Difference(theirs, cover, words) << ".\n";
  } else {
    out << "С результатом метода не сравнивается: у него нет вариантов.\n";
  }

  if (!alone.empty())
    for (const std::string& line : SharingFindings(cover, alone, table.m, words, names))
      out << line << "\n";
  if (compared) {
    // Works on a copy, because the swap for CNF makes ones the lines to cover and zeros the lines
    // to avoid, as MethodFindings expects.
    FunctionTable w = table;
    if (method == Method::kCnf) std::swap(w.ones, w.zeros);
    const auto findings = MethodFindings(methodSystem, w, method, names);
    for (std::size_t i = 0; i < findings.size() && i < kListedFindings; ++i)
      out << findings[i] << "\n";
    // With 15 findings, 12 are printed and this line reports the other 3.
    if (findings.size() > kListedFindings)
      out << "… и ещё " << findings.size() - kListedFindings << " замечаний о результате метода.\n";
  }
  return out.str();
}

// Machine-readable form: each row starts with a key, the totals come first, and then there is one
// "term" row per cube of the cover.
void WriteOptimumTsv(std::ostream& out, const FunctionTable& table, const OptimumCover& cover) {
  // Indexed by the numeric value of the status, so the strings must stay in the order of
  // OptimumStatus and grow with it.
  static constexpr const char* kStatus[] = {"proven", "timeLimit", "stopped", "tooLarge"};
  out << "status\t" << kStatus[static_cast<int>(cover.status)] << '\n'
      << "terms\t" << cover.TermCount() << '\n'
      << "literals\t" << cover.LiteralCount() << '\n'
      << "connections\t" << cover.ConnectionCount() << '\n'
      << "termBound\t" << cover.termBound << '\n'
      << "matches\t" << (cover.matches ? "yes" : "no") << '\n';
  // The cube is written as it stands, for CNF too, and isn't turned into a sum as in the formulas.
  for (const CoverTerm& t : cover.terms)
    out << "term\t" << ToText(t.cube, table.n, TermStyle::kList) << '\t' << FunctionList(t.funcs)
        << '\n';
}

}  // namespace velmor::engine
