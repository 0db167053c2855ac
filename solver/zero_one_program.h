// solver/zero_one_program.h — the one adapter of the 0-1 solver library (COIN-OR CBC with its
// linear solver CLP); no other code includes the library.
//
// A program: minimize objective·x over x in {0, 1}^vars subject to rowLower <= A x <= rowUpper,
// built row by row (ProgramRows). A ZeroOneProgram holds one loaded program and answers:
//   - its linear relaxation, solved from scratch or again after bounds changed (warm);
//   - a branch and bound over the current program (bounds and objective as they stand now), with
//     the cut generators that tighten covering programs (Gomory; probing and knapsack cover
//     unless turned off), an optional start solution, an optional cutoff, an optional
//     wall-clock cap that also holds inside the root's linear programs, and progress events
//     that may ask it to stop.
// A search or relaxation that its wall-clock cap or a stop ended decides nothing: not finished,
// not proven, not infeasible, whatever the library made of the linear programs it cut short.
// The library prints nothing. No exception may cross the library: an event callback must not
// throw (record what it wants to say and answer "stop").
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace velmor::solver {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The rows of a program in triplet form, added one at a time.
class ProgramRows {
 public:
  // Adds the row lower <= sum value[e] * x[index[e]] <= upper (kInfinity for none) and clears
  // `index` and `value` for the next row.
  void Add(std::vector<int>& index, std::vector<double>& value, double lower, double upper);
  [[nodiscard]] int Count() const { return static_cast<int>(lower_.size()); }

 private:
  friend class ZeroOneProgram;
  std::vector<int> row_, col_;
  std::vector<double> value_, lower_, upper_;
};

struct Relaxation {
  bool optimal = false;     // solved to the end
  bool infeasible = false;  // proven to have no solution (neither: stopped by its clock)
  double objective = 0;
  const double* solution = nullptr;  // per variable; valid until the program changes
};

// What a branch and bound tells its callback.
struct SearchEvent {
  bool node = false;         // a node was finished (other events: cuts, heuristics, status)
  bool hasSolution = false;  // some solution is known
  double objective = 0;      // the best solution's objective (about 1e50 when there is none)
  double bestPossible = 0;   // the library's bound on the objective (may be +-1e50, or NaN)
};

// Answers true to ask the search to stop. Asked at every event of the library, the root's cut
// passes and heuristics included, and every kIterationsPerAsk simplex iterations of its linear
// programs (node false); the library acts on it at its next node or, in the root, at its next
// look at its clock (the cap is then treated as reached), and a linear program under way ends
// at its next iteration.
using SearchCallback = std::function<bool(const SearchEvent&)>;
// Answers true to stop a linear relaxation under way (asked as above).
using StopCallback = std::function<bool()>;
inline constexpr int kIterationsPerAsk = 100;

enum class Probing {
  kDefault,  // the library's settings, using the objective
  kShallow,  // three passes, at most 100 probes looking 50 deep: cheap on many small programs
  kNone,     // no probing
};

struct SearchOptions {
  std::optional<double> seconds;               // wall-clock cap, at least 0.01 s
  std::optional<double> cutoff;                // solutions above it are not wanted
  const std::vector<double>* start = nullptr;  // a feasible solution to start from
  Probing probing = Probing::kDefault;
  bool knapsackCover = true;  // knapsack-cover cuts (Gomory cuts are always generated)
  SearchCallback onEvent;
};

struct SearchResult {
  std::vector<double> solution;  // empty when none was found
  double objective = 0;
  double bestPossible = 0;  // the library's bound on the objective (may be +-1e50, or NaN)
  bool provenOptimal = false;
  bool finished = false;  // the search ended by itself (not by a stop, a limit, or giving up)
  bool timedOut = false;  // its wall-clock cap ended it (then neither finished nor proven)
  bool rootDone = false;  // a node was finished: the root's linear program and cuts are done
};

class ZeroOneProgram {
 public:
  // Every variable is an integer in [0, 1].
  ZeroOneProgram(int vars, const std::vector<double>& objective, const ProgramRows& rows,
                 bool columnOrdered = false);
  ~ZeroOneProgram();
  ZeroOneProgram(const ZeroOneProgram&) = delete;
  ZeroOneProgram& operator=(const ZeroOneProgram&) = delete;

  [[nodiscard]] int Variables() const;
  void SetObjective(const std::vector<double>& objective);
  void SetLower(int var, double lower);
  void SetUpper(int var, double upper);
  [[nodiscard]] double Upper(int var) const;

  // The linear relaxation from scratch; with `seconds`, solved on a copy under that clock (the
  // program's own state stays as it was).
  Relaxation SolveRelaxation(std::optional<double> seconds = std::nullopt);
  // The linear relaxation again after bounds changed, from the last basis (from scratch the
  // first time); with `seconds`, under that wall clock; with `stop`, until it answers true
  // (then neither optimal nor infeasible).
  Relaxation ResolveRelaxation(std::optional<double> seconds = std::nullopt,
                               const StopCallback& stop = {});

  SearchResult Search(const SearchOptions& options);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::solver
