// Two stages, as in the branch and bound:
// 1. The least cost c*. The objective adds to big * sum y a small integer weight per candidate
//    (its index in the list, weighed up for significant columns), below big in total: the
//    optimum has the least cost and, most of the time, small digits already.
// 2. The first choice of cost c*. Digits are fixed most significant first. A column's digit is
//    asked once for all smaller candidates together: with the digit and the larger ones closed,
//    is a choice of cost c* left? The linear relaxation of sum y answers where it is above c*
//    (no) or integral at c* (yes, that choice); only where it does not decide, a branch and
//    bound of the solver with c* as its cutoff. A yes brings a choice with a smaller digit, which
//    is asked again; a no fixes the digit.
// Stage 1 runs the solver with probing, Gomory and knapsack-cover cuts, the tests of stage 2
// with Gomory cuts only. A large program (VariantSearchParams::relaxationFirstFrom) solves its
// relaxation before stage 1, under a time limit, to judge whether the solver has time enough.
// Every choice taken is costed again by the closed form; a solver's answer that disagreed would
// make the group fall back to SearchGroupByBranching.
#include "search/detail/milp_search.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "search/detail/choice_polish.h"
#include "solver/zero_one_program.h"
#include "workspace/app_error.h"

namespace velmor::engine::detail {

namespace {

constexpr double kTolerance = 1e-6;
// Entries of the program built between two asks of the poll (a few milliseconds of work).
constexpr std::size_t kBuildWork = 1 << 16;

// The cost an objective value stands for (objective = scale * cost + less than scale), or
// `otherwise` where the solver has none yet (it then reports values near +-1e50).
std::int64_t CostOf(double objective, double scale, std::int64_t otherwise) {
  const double cost = std::floor(objective / scale + kTolerance);
  return std::abs(cost) < 1e15 ? static_cast<std::int64_t>(cost) : otherwise;
}

// Reports the solver's nodes through the search control; asks the solver to stop on a stop or a
// cancel (no exception may cross the solver). scale: objective units per unit of cost (see
// CostOf). floorBound: a bound known before. firstCost: the cost of a choice known before the
// solver's (shown until it finds a better).
solver::SearchCallback ProgressEvents(SearchControl& control, double scale, std::int64_t floorBound,
                                      std::int64_t firstCost) {
  return [&control, scale, floorBound, firstCost](const solver::SearchEvent& e) {
    const std::int64_t bestCost = std::min(CostOf(e.objective, scale, firstCost), firstCost);
    const std::int64_t bound =
        std::min(std::max(floorBound, CostOf(e.bestPossible, scale, floorBound)), bestCost);
    return control.NodeQuiet(e.node ? 1 : 0, bestCost, bound);
  };
}

class Milp {
 public:
  Milp(const SearchProblem& problem, CostBound& bound, const Ids& group,
       const VariantSearchParams& ps, SearchControl& control)
      : p_(problem), bound_(bound), group_(group), ps_(ps), control_(control) {}

  GroupOutcome Run(Ids& choice, bool& solved, std::int64_t least) {
    RunState run = Start(choice, least);
    if (!Build(run.firstCost, run.out.bound)) {  // stopped while building: the first choice stands
      if (control_.Cancelled()) throw AppError(msg::kCancelled);
      ++control_.Stats().stopsBuilding;
      solved = true;
      return run.out;
    }
    // Stage 1.
    if (program_->Variables() >= ps_.relaxationFirstFrom && control_.SecondsLeft() >= 0 &&
        RelaxationFirst(run, choice, solved))
      return run.out;
    if (SolveStage1(run, choice, solved)) return run.out;
    run.out.bound = run.out.cost;
    run.out.firstProven = true;  // until a stop leaves a digit undecided
    solved = FirstOfCost(run.out, choice);
    return run.out;
  }

 private:
  // What a run knows between its steps.
  struct RunState {
    GroupOutcome out;
    Ids first;  // the group's first choice
    std::int64_t firstCost = 0;
    // The cheapest choice known before the solver's: the first, or one read from the relaxation.
    Ids best;
    std::int64_t bestCost = 0;
  };

  RunState Start(const Ids& choice, std::int64_t least) {
    RunState run;
    GroupOutcome& out = run.out;
    out.bound = bound_.Bound(INT64_MAX);
    out.cost = Cost(choice);  // the first choice, kept if a stop comes before any solution
    out.firstProven = out.cost == out.bound;
    if (least >= 0) {  // a choice of the least cost, not known to be the first of it
      out.bound = out.cost;
      out.firstProven = false;
    }
    run.first = choice;
    run.firstCost = out.cost;
    run.best = run.first;
    run.bestCost = run.firstCost;
    return run;
  }

  // A large program's relaxation alone first, on the run's clock: the solver's root goes on
  // past its time cap by a few of these (building its copies and cuts on the whole program).
  // Where what is left looks too short for the root, the group goes back to the branch and
  // bound, which answers to every tick of the clock. True when the run ends here.
  bool RelaxationFirst(RunState& run, Ids& choice, bool& solved) {
    GroupOutcome& out = run.out;
    const auto begin = std::chrono::steady_clock::now();
    const solver::Relaxation lp = program_->ResolveRelaxation(
        TimeCap(), [&] { return control_.NodeQuiet(0, run.firstCost, out.bound); });
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!lp.optimal) {  // ended by a stop or its clock: is the run's time up?
      if (!control_.Stopped()) control_.AskNow(run.firstCost, out.bound);
      if (control_.Cancelled()) throw AppError(msg::kCancelled);
      solved = control_.Stopped();  // if not, the branch and bound
      return true;
    }
    relaxationSeconds_ = took;
    // Each column's candidate of largest value: on large covering programs the relaxation is
    // nearly integral, and this choice is often within a fraction of a percent of its bound,
    // where the first choice and the branch and bound stay far above it.
    Ids rounded = choice;
    Round(lp.solution, rounded);
    PolishChoice(p_, group_, rounded,
                 [&] { return control_.NodeQuiet(0, run.bestCost, out.bound); });
    if (const std::int64_t cost = Cost(rounded); cost < run.bestCost) {
      ++control_.Stats().roundedCheaper;
      run.best = rounded;
      run.bestCost = cost;
      choice = std::move(rounded);
      out.cost = cost;
      out.firstProven = false;
    }
    out.bound = std::max(out.bound, std::min(BoundOf(lp.objective), out.cost));
    if (control_.Stopped()) {  // while polishing: the cheapest choice so far stands
      if (control_.Cancelled()) throw AppError(msg::kCancelled);
      solved = true;
      return true;
    }
    if (control_.SecondsLeft() < ps_.solverRootTimes * took) {
      ++control_.Stats().solverSkipped;
      return true;  // solved stays false: the branch and bound
    }
    return false;
  }

  // The solver on the program of stage 1. True when the run ends here; false when its
  // solution is the least cost, whose first choice stage 2 finds.
  bool SolveStage1(RunState& run, Ids& choice, bool& solved) {
    GroupOutcome& out = run.out;
    solver::SearchOptions options;
    options.probing = solver::Probing::kShallow;
    options.onEvent = ProgressEvents(control_, big_, out.bound, run.bestCost);
    options.seconds = TimeCap();
    // A pass of cuts over a large program runs for seconds without a look at the clock: its
    // cap leaves about one relaxation's time to the deadline, for the branch and bound.
    if (options.seconds && relaxationSeconds_ > 0)
      options.seconds =
          std::max(*options.seconds - ps_.solverMarginTimes * relaxationSeconds_, 0.01);
    const solver::SearchResult result = program_->Search(options);
    // Ended by its own time cap: is the run's time up? (Not where the cap kept a margin.)
    if (!result.finished && !control_.Stopped() && options.seconds)
      control_.AskNow(run.bestCost, out.bound);
    if (control_.Stopped() && !result.rootDone) ++control_.Stats().stopsSolverRoot;
    if (control_.Cancelled()) throw AppError(msg::kCancelled);
    if (result.solution.empty()) {
      solved = control_.Stopped();
      if (solved) out.bound = std::max(out.bound, std::min(SolverBound(result), out.cost));
      return true;
    }
    Read(result.solution.data(), choice);
    out.cost = Cost(choice);
    if (!result.provenOptimal) {
      if (out.cost >= run.bestCost && run.bestCost < run.firstCost) {
        choice = run.best;  // no better than the relaxation's choice
        out.cost = run.bestCost;
      }
      if (!control_.Stopped()) {  // solved stays false: fall back
        out.bound = std::max(out.bound, std::min(SolverBound(result), out.cost));
        return true;
      }
      // Stopped from outside: the solver's bound (its relaxation with cuts, over the nodes
      // still open) where it is the better one.
      out.bound = std::max(out.bound, SolverBound(result));
      if (out.cost >= run.firstCost) {
        choice = run.first;  // the solver's best is no better than the first choice
        out.cost = run.firstCost;
      }
      out.bound = std::min(out.bound, out.cost);
      out.firstProven = false;
      solved = true;
      return true;
    }
    return out.cost != YCount(result.solution.data());  // disagrees: fall back
  }

  // Builds the program of stage 1; false when a stop came first. Large groups (tens of
  // thousands of candidates) take seconds here: the poll is asked every kBuildWork entries.
  bool Build(std::int64_t firstCost, std::int64_t firstBound) {
    buildWork_ = 0;
    pollCost_ = firstCost;
    pollBound_ = firstBound;
    if (control_.NodeQuiet(0, firstCost, firstBound)) return false;
    std::vector<int> yIndex;
    const int vars = NumberVariables(yIndex);
    if (BuildStops(kBuildWork)) return false;
    solver::ProgramRows rows;
    if (!AddChoiceRows(rows) || !AddTermRows(rows, yIndex) || !AddPoolRows(rows, yIndex, vars))
      return false;
    const std::vector<double> objective = Stage1Objective(vars);
    if (BuildStops(kBuildWork)) return false;
    program_ = std::make_unique<solver::ZeroOneProgram>(vars, objective, rows);
    return !control_.NodeQuiet(0, firstCost, firstBound);
  }

  // Counts `done` entries of building; past kBuildWork, asks the poll whether to stop.
  bool BuildStops(std::size_t done) {
    buildWork_ += done;
    if (buildWork_ < kBuildWork) return false;
    buildWork_ = 0;
    return control_.NodeQuiet(0, pollCost_, pollBound_);
  }

  [[nodiscard]] std::size_t Width() const { return Ix(std::max(p_.width, 1)); }

  // The x variables, one per candidate of each column, then the y variables: pool terms per
  // function, numbered as met (yIndex: term * Width() + function, -1 for none). Returns the
  // number of variables.
  int NumberVariables(std::vector<int>& yIndex) {
    const std::size_t width = Width();
    xBase_.assign(p_.cols.size(), -1);
    int vars = 0;
    for (const std::int32_t c : group_) {
      xBase_[Ix(c)] = vars;
      vars += static_cast<int>(p_.cols[Ix(c)].picks.size());
    }
    yIndex.assign(p_.terms.size() * width, -1);
    for (const std::int32_t c : group_)
      for (const std::int32_t a : p_.cols[Ix(c)].terms)
        for (FuncSet s = p_.cols[Ix(c)].funcs; s != 0; s &= s - 1) {
          int& y = yIndex[Ix(a) * width + Ix(std::countr_zero(s))];
          if (y < 0) {
            y = vars++;
            yVars_.push_back(y);
          }
        }
    return vars;
  }

  // Each column chooses one candidate.
  bool AddChoiceRows(solver::ProgramRows& rows) {
    std::vector<int> index;
    std::vector<double> value;
    for (const std::int32_t c : group_) {
      const Column& col = p_.cols[Ix(c)];
      for (std::size_t k = 0; k < col.picks.size(); ++k) {
        index.push_back(xBase_[Ix(c)] + static_cast<int>(k));
        value.push_back(1);
      }
      rows.Add(index, value, 1, 1);
    }
    return true;
  }

  // A candidate chosen for a column puts a pool term at or inside it in each of its functions.
  bool AddTermRows(solver::ProgramRows& rows, const std::vector<int>& yIndex) {
    const std::size_t width = Width();
    std::vector<int> index;
    std::vector<double> value;
    for (const std::int32_t c : group_) {
      const Column& col = p_.cols[Ix(c)];
      for (FuncSet s = col.funcs; s != 0; s &= s - 1) {
        const int f = std::countr_zero(s);
        for (std::size_t k = 0; k < col.picks.size(); ++k) {
          const std::int32_t a = col.terms[k];
          index.push_back(xBase_[Ix(c)] + static_cast<int>(k));
          value.push_back(1);
          for (const std::int32_t b : Down(a))
            if (const int y = yIndex[Ix(b) * width + Ix(f)]; y >= 0) {
              index.push_back(y);
              value.push_back(-1);
            }
          if (BuildStops(1 + p_.sub[Ix(a)].size())) return false;
          rows.Add(index, value, -solver::kInfinity, 0);
        }
      }
    }
    return true;
  }

  // y(a, f) <= sum of the x that choose a in columns holding f.
  bool AddPoolRows(solver::ProgramRows& rows, const std::vector<int>& yIndex, int vars) {
    const std::size_t width = Width();
    std::vector<std::vector<std::pair<int, double>>> yRows(static_cast<std::size_t>(vars));
    for (const std::int32_t c : group_) {
      const Column& col = p_.cols[Ix(c)];
      for (std::size_t k = 0; k < col.picks.size(); ++k)
        for (FuncSet s = col.funcs; s != 0; s &= s - 1) {
          const int y = yIndex[Ix(col.terms[k]) * width + Ix(std::countr_zero(s))];
          yRows[Ix(y)].emplace_back(xBase_[Ix(c)] + static_cast<int>(k), -1.0);
        }
    }
    std::vector<int> index;
    std::vector<double> value;
    for (const int y : yVars_) {
      index.push_back(y);
      value.push_back(1);
      for (const auto& [x, v] : yRows[Ix(y)]) {
        index.push_back(x);
        value.push_back(v);
      }
      if (BuildStops(index.size())) return false;
      rows.Add(index, value, -solver::kInfinity, 0);
    }
    return true;
  }

  // Objective of stage 1: the pool terms at big_ each, above the weighted candidate numbers,
  // which only break ties.
  std::vector<double> Stage1Objective(int vars) {
    const auto g = static_cast<std::int64_t>(group_.size());
    std::vector<double> objective(Ix(vars), 0.0);
    double secondary = 0;
    for (std::int64_t pos = 0; pos < g; ++pos) {
      const std::int32_t c = group_[Ix(pos)];
      const auto weight = 1 + (3 * pos) / std::max<std::int64_t>(g - 1, 1);
      const std::size_t count = p_.cols[Ix(c)].picks.size();
      for (std::size_t k = 0; k < count; ++k)
        objective[Ix(xBase_[Ix(c)]) + k] =
            static_cast<double>(static_cast<std::int64_t>(k) * weight);
      secondary += static_cast<double>(static_cast<std::int64_t>(count - 1) * weight);
    }
    big_ = secondary + 1;
    for (const int y : yVars_) objective[Ix(y)] = big_;
    return objective;
  }

  // Term a and the terms strictly inside it.
  Ids Down(std::int32_t a) const {
    Ids d = p_.sub[Ix(a)];
    d.push_back(a);
    return d;
  }

  // Each column of the group takes its candidate of largest value in x (the first on a tie).
  void Round(const double* x, Ids& choice) const {
    for (const std::int32_t c : group_) {
      const std::size_t count = p_.cols[Ix(c)].picks.size();
      const double* v = x + xBase_[Ix(c)];
      std::size_t most = 0;
      for (std::size_t k = 1; k < count; ++k)
        if (v[k] > v[most] + kTolerance) most = k;
      choice[Ix(c)] = static_cast<std::int32_t>(most);
    }
  }
  void Read(const double* x, Ids& choice) const {
    for (const std::int32_t c : group_) {
      const std::size_t count = p_.cols[Ix(c)].picks.size();
      for (std::size_t k = 0; k < count; ++k)
        if (x[Ix(xBase_[Ix(c)]) + k] > 0.5) choice[Ix(c)] = static_cast<std::int32_t>(k);
    }
  }
  [[nodiscard]] std::int64_t YCount(const double* x) const {
    std::int64_t count = 0;
    for (const int y : yVars_) count += x[Ix(y)] > 0.5 ? 1 : 0;
    return count;
  }
  // The run's deadline caps the solver's own calls too: a root's relaxation and cuts raise no
  // node event to stop them by. A little past the deadline, so that the run's limit is then
  // surely reached.
  [[nodiscard]] std::optional<double> TimeCap() const {
    const double left = control_.SecondsLeft();
    if (left < 0) return std::nullopt;
    return left + 0.05;
  }

  // A lower bound of the group's least cost from the solver's best possible objective b of stage
  // 1 (objective = big * cost + less than big): cost > b / big - 1, so cost >= floor(b / big - 1)
  // + 1, read with a margin for rounding. 0 where the solver has none.
  [[nodiscard]] std::int64_t SolverBound(const solver::SearchResult& result) const {
    return BoundOf(result.bestPossible);
  }
  [[nodiscard]] std::int64_t BoundOf(double objective) const {
    const double b = objective / big_;
    if (!(std::abs(b) < 1e15)) return 0;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(b - 1 - 1e-6)) + 1);
  }

  // The closed-form cost of the group's choice.
  std::int64_t Cost(const Ids& choice) {
    for (const std::int32_t c : group_) bound_.Assign(c, choice[Ix(c)]);
    const std::int64_t cost = bound_.Bound(INT64_MAX);
    for (auto it = group_.rbegin(); it != group_.rend(); ++it) bound_.Unassign(*it);
    return cost;
  }
  [[nodiscard]] bool Integral(const double* x) const {
    const int vars = program_->Variables();
    for (int v = 0; v < vars; ++v)
      if (std::abs(x[v] - std::round(x[v])) > kTolerance) return false;
    return true;
  }

  // False when the solver left a digit undecided without a stop (never expected).
  bool FirstOfCost(GroupOutcome& out, Ids& choice) {
    const std::int64_t best = out.cost;
    std::vector<double> objective(Ix(program_->Variables()), 0.0);
    for (const int y : yVars_) objective[Ix(y)] = 1;
    program_->SetObjective(objective);
    std::vector<int> closed;
    for (auto it = group_.rbegin(); it != group_.rend(); ++it) {
      const std::int32_t c = *it;
      const int base = xBase_[Ix(c)];
      const auto count = static_cast<std::int32_t>(p_.cols[Ix(c)].picks.size());
      // One test for every smaller digit at once: the digit and the larger ones closed, is there
      // still a choice of cost `best`? A yes brings one with a smaller digit, asked again.
      while (choice[Ix(c)] > 0) {
        if (control_.NodeQuiet(1, best, best)) {
          if (control_.Cancelled()) throw AppError(msg::kCancelled);
          out.firstProven = false;
          return true;
        }
        closed.clear();
        for (std::int32_t k = choice[Ix(c)]; k < count; ++k)
          if (program_->Upper(base + k) > 0.5) {
            program_->SetUpper(base + k, 0);
            closed.push_back(base + k);
          }
        Ids trial = choice;
        const Outcome outcome = Completes(best, trial);
        for (const int x : closed) program_->SetUpper(x, 1);
        if (outcome == Outcome::kUnsure && !control_.Stopped()) return false;
        if (outcome == Outcome::kUnsure) {
          out.firstProven = false;
          return true;
        }
        if (outcome == Outcome::kNo) break;
        // The closed digits kept every choice of the fixed digits and at most the smaller ones.
        if (trial[Ix(c)] >= choice[Ix(c)]) return false;
        ++control_.Stats().tieSmaller;
        choice = std::move(trial);
      }
      program_->SetLower(base + choice[Ix(c)], 1);
    }
    return true;
  }

  enum class Outcome { kYes, kNo, kUnsure };
  // kYes, with `choice` set to it, when some choice of cost `best` is left within the program's
  // bounds as they stand: the linear relaxation decides where it is above `best` or integral,
  // else a branch and bound of the solver with `best` as its cutoff.
  Outcome Completes(std::int64_t best, Ids& choice) {
    const solver::Relaxation lp =
        program_->ResolveRelaxation(TimeCap(), [&] { return control_.NodeQuiet(0, best, best); });
    // Every choice costs a whole number of pairs (the objective is the sum of y): a relaxation
    // more than half a pair above `best` leaves none of cost `best`, with room to spare for the
    // solver's own tolerances, since a "no" here settles a whole digit.
    const double limit = static_cast<double>(best) + 0.5;
    if (lp.infeasible || (lp.optimal && lp.objective > limit)) {
      ++control_.Stats().tieByRelaxation;
      return Outcome::kNo;
    }
    if (!lp.optimal) {  // ended by a stop or its clock: the run's time is up
      if (!control_.Stopped()) control_.AskNow(best, best);
      if (control_.Cancelled()) throw AppError(msg::kCancelled);
      return Outcome::kUnsure;
    }
    bool completes = false;
    if (Integral(lp.solution)) {
      ++control_.Stats().tieByRelaxation;
      Read(lp.solution, choice);
      completes = true;
    } else {
      ++control_.Stats().tieBySolver;
      // Gomory cuts alone: with the cost known, probing and knapsack covers took longer than
      // they saved on the many small tests of random tables (about 0.4 s against 0.25 s).
      solver::SearchOptions options;
      options.probing = solver::Probing::kNone;
      options.knapsackCover = false;
      options.cutoff = static_cast<double>(best) + 0.5;
      options.onEvent = ProgressEvents(control_, 1.0, best, best);
      options.seconds = TimeCap();
      const solver::SearchResult result = program_->Search(options);
      if (!result.finished && !control_.Stopped() && options.seconds)
        control_.AskNow(best, best);  // ended by its own time cap
      if (control_.Stopped() && !result.rootDone) ++control_.Stats().stopsSolverRoot;
      if (control_.Cancelled()) throw AppError(msg::kCancelled);
      if (!result.solution.empty() && result.objective <= limit) {
        Read(result.solution.data(), choice);
        completes = true;
      } else if (!result.finished) {  // stopped, or the solver gave up
        return Outcome::kUnsure;
      }
    }
    // The closed form has the last word; a disagreeing answer is never expected.
    if (!completes || Cost(choice) != best) return Outcome::kNo;
    return Outcome::kYes;
  }

  const SearchProblem& p_;
  CostBound& bound_;
  const Ids& group_;
  const VariantSearchParams& ps_;
  SearchControl& control_;
  std::unique_ptr<solver::ZeroOneProgram> program_;
  std::vector<int> xBase_;  // column: index of its first x variable, -1 outside the group
  std::vector<int> yVars_;
  double big_ = 1;
  double relaxationSeconds_ = 0;  // the relaxation solved before stage 1 took this long
  std::size_t buildWork_ = 0;     // entries built since the poll was last asked
  std::int64_t pollCost_ = 0, pollBound_ = 0;  // the figures the poll reports while building
};

}  // namespace

GroupOutcome SearchGroupByMilp(const SearchProblem& problem, CostBound& bound, const Ids& group,
                               const VariantSearchParams& ps, SearchControl& control, Ids& choice,
                               std::int64_t least) {
  const Ids known = choice;
  if (least < 0)
    for (const std::int32_t c : group) choice[Ix(c)] = 0;
  bool solved = false;
  GroupOutcome out = Milp(problem, bound, group, ps, control).Run(choice, solved, least);
  if (solved) return out;
  if (least >= 0) {  // the solver did not finish: the branch and bound, from the choice that came
    for (const std::int32_t c : group) choice[Ix(c)] = known[Ix(c)];
    return FirstChoiceOfCost(problem, bound, group, ps, control, choice, least);
  }
  const Ids solverChoice = choice;  // the solver's choice (costs out.cost), or the first
  for (const std::int32_t c : group) choice[Ix(c)] = 0;
  GroupOutcome branched = SearchGroupByBranching(problem, bound, group, {}, control, choice);
  if (branched.bound < branched.cost) {  // stopped
    // It keeps the better of the two lower bounds (the relaxation's) and, stopped with a dearer
    // choice, the solver's.
    if (out.bound > branched.bound) {
      ++control.Stats().relaxationBound;
      branched.bound = std::min(out.bound, branched.cost);
    }
    if (out.cost < branched.cost) {
      ++control.Stats().solverCheaper;
      for (const std::int32_t c : group) choice[Ix(c)] = solverChoice[Ix(c)];
      branched.cost = out.cost;
      branched.bound = std::min(branched.bound, out.cost);
      branched.firstProven = false;
    }
  }
  return branched;
}

}  // namespace velmor::engine::detail
