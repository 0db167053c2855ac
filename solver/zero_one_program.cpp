#include "solver/zero_one_program.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <coin/CbcEventHandler.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CglGomory.hpp>
#include <coin/CglKnapsackCover.hpp>
#include <coin/CglProbing.hpp>
#include <coin/ClpEventHandler.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinPackedMatrix.hpp>
#include <coin/OsiClpSolverInterface.hpp>

namespace velmor::solver {
namespace {

double Finite(double v) {
  if (v == kInfinity) return COIN_DBL_MAX;
  if (v == -kInfinity) return -COIN_DBL_MAX;
  return v;
}

struct EventState {
  bool nodeSeen = false;     // a node was finished: the root's linear program and cuts are done
  bool stopped = false;      // the callback asked to stop
  bool clockForced = false;  // ... where only the clocks could end the search: see Events
};

// Forwards the search's events. Node and tree-status events answer "stop" to the library;
// for the others the same code means something else, so a stop asked there (in the root's cut
// passes and heuristics, which raise no node event) brings the search's clocks forward to now:
// the library ends at its next look at them, its linear programs included.
class Events : public CbcEventHandler {
 public:
  // The library works with a copy of the handler: what it learns goes to `state`.
  Events(const SearchCallback& callback, EventState& state) : callback_(callback), state_(state) {}
  CbcAction event(CbcEvent which) override {
    CbcModel& m = *model_;  // the model the library works on
    SearchEvent e;
    e.node = which == node;
    e.hasSolution = m.bestSolution() != nullptr;
    e.objective = m.getObjValue();
    e.bestPossible = m.getBestPossibleObjValue();
    if (e.node) state_.nodeSeen = true;
    if (!callback_(e)) return noAction;
    state_.stopped = true;
    if (which == node || which == treeStatus) return stop;
    state_.clockForced = true;
    m.setMaximumSeconds(0);
    if (auto* clp = dynamic_cast<OsiClpSolverInterface*>(m.solver()))
      clp->getModelPtr()->setMaximumWallSeconds(0);
    return noAction;
  }
  CbcEventHandler* clone() const override { return new Events(*this); }

 private:
  const SearchCallback& callback_;
  EventState& state_;
};

// Asks `ask` every kIterationsPerAsk simplex iterations; once it answers true, this simplex run
// and every later one of the program (in whichever copy the library made) ends at its next
// iteration.
class IterationEvents : public ClpEventHandler {
 public:
  IterationEvents(const std::function<bool()>& ask, bool& stopped) : ask_(ask), stopped_(stopped) {}
  int event(Event which) override {
    if (which != endOfIteration) return -1;
    if (stopped_) return 0;
    if (++iterations_ % kIterationsPerAsk != 0) return -1;
    stopped_ = ask_();
    return stopped_ ? 0 : -1;
  }
  ClpEventHandler* clone() const override { return new IterationEvents(*this); }

 private:
  const std::function<bool()>& ask_;
  bool& stopped_;
  int iterations_ = 0;
};

using Clock = std::chrono::steady_clock;

// The linear programs' own clock runs this much past the search's, so that a node's linear
// program under way when the search's clock strikes ends by itself and the stop comes at the
// next node; only a program that runs longer than that (a large root) is cut short.
constexpr std::chrono::duration<double> kLpGrace{0.25};

// Every search builds its model, cut generators and factorizations afresh and frees them at the
// end. With the allocator's default, the freed top of the heap goes back to the system after each
// one and is faulted in again by the next: on programs of a few hundred variables that took a
// third of the time of a search. Freed memory up to this much stays with the process.
constexpr int kKeptFreeBytes = 128 << 20;

void KeepFreedMemory() {
  static const bool once = [] { return mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes) == 1; }();
  (void)once;
}

void Quiet(OsiSolverInterface& solver) {
  solver.messageHandler()->setLogLevel(0);
  solver.setHintParam(OsiDoReducePrint, true, OsiHintTry);
}

}  // namespace

void ProgramRows::Add(std::vector<int>& index, std::vector<double>& value, double lower,
                      double upper) {
  const auto row = static_cast<int>(lower_.size());
  for (std::size_t e = 0; e < index.size(); ++e) {
    row_.push_back(row);
    col_.push_back(index[e]);
    value_.push_back(value[e]);
  }
  lower_.push_back(Finite(lower));
  upper_.push_back(Finite(upper));
  index.clear();
  value.clear();
}

struct ZeroOneProgram::Impl {
  OsiClpSolverInterface solver;
  bool solved = false;  // the relaxation has a basis to start from
};

ZeroOneProgram::ZeroOneProgram(int vars, const std::vector<double>& objective,
                               const ProgramRows& rows, bool columnOrdered)
    : impl_(std::make_unique<Impl>()) {
  KeepFreedMemory();
  const CoinPackedMatrix matrix(columnOrdered, rows.row_.data(), rows.col_.data(),
                                rows.value_.data(), static_cast<CoinBigIndex>(rows.value_.size()));
  const auto n = static_cast<std::size_t>(vars);
  std::vector<double> colLower(n, 0.0), colUpper(n, 1.0);
  impl_->solver.loadProblem(matrix, colLower.data(), colUpper.data(), objective.data(),
                            rows.lower_.data(), rows.upper_.data());
  for (int v = 0; v < vars; ++v) impl_->solver.setInteger(v);
  Quiet(impl_->solver);
}

ZeroOneProgram::~ZeroOneProgram() = default;

int ZeroOneProgram::Variables() const { return impl_->solver.getNumCols(); }
void ZeroOneProgram::SetObjective(const std::vector<double>& objective) {
  impl_->solver.setObjective(objective.data());
}
void ZeroOneProgram::SetLower(int var, double lower) { impl_->solver.setColLower(var, lower); }
void ZeroOneProgram::SetUpper(int var, double upper) { impl_->solver.setColUpper(var, upper); }
double ZeroOneProgram::Upper(int var) const { return impl_->solver.getColUpper()[var]; }

Relaxation ZeroOneProgram::SolveRelaxation(std::optional<double> seconds) {
  Relaxation out;
  if (seconds) {
    OsiClpSolverInterface copy(impl_->solver);
    copy.getModelPtr()->setMaximumWallSeconds(std::max(*seconds, 0.01));
    copy.initialSolve();
    out.optimal = copy.isProvenOptimal();
    out.objective = copy.getObjValue();
    return out;
  }
  impl_->solver.initialSolve();
  impl_->solved = true;
  out.optimal = impl_->solver.isProvenOptimal();
  out.infeasible = impl_->solver.isProvenPrimalInfeasible();
  out.objective = impl_->solver.getObjValue();
  out.solution = impl_->solver.getColSolution();
  return out;
}

Relaxation ZeroOneProgram::ResolveRelaxation(std::optional<double> seconds,
                                             const StopCallback& stop) {
  ClpSimplex& clp = *impl_->solver.getModelPtr();
  if (seconds) clp.setMaximumWallSeconds(std::max(*seconds, 0.01));
  bool stopped = false;
  if (stop) {
    IterationEvents events(stop, stopped);
    clp.passInEventHandler(&events);  // the simplex keeps a copy
  }
  if (impl_->solved)
    impl_->solver.resolve();
  else
    impl_->solver.initialSolve();
  impl_->solved = true;
  if (seconds) clp.setMaximumWallSeconds(-1);
  if (stop) {
    const ClpEventHandler none;
    clp.passInEventHandler(&none);
  }
  Relaxation out;
  if (stopped) return out;  // cut short: decides nothing
  out.optimal = impl_->solver.isProvenOptimal();
  out.infeasible = impl_->solver.isProvenPrimalInfeasible();
  out.objective = impl_->solver.getObjValue();
  out.solution = impl_->solver.getColSolution();
  return out;
}

SearchResult ZeroOneProgram::Search(const SearchOptions& options) {
  CglProbing probing;
  probing.setUsingObjective(1);
  if (options.probing == Probing::kShallow) {
    probing.setMaxPass(3);
    probing.setMaxProbe(100);
    probing.setMaxLook(50);
    probing.setRowCuts(3);
  }
  CglGomory gomory;
  CglKnapsackCover knapsack;
  // The cut generators tighten the weak relaxation of covering programs: with them, most proofs
  // end at the root instead of in a tree of hundreds of nodes.
  CbcModel model(impl_->solver);
  model.setLogLevel(0);
  model.messageHandler()->setLogLevel(0);
  model.solver()->messageHandler()->setLogLevel(0);
  if (options.probing != Probing::kNone) model.addCutGenerator(&probing, -1, "Probing");
  model.addCutGenerator(&gomory, -1, "Gomory");
  if (options.knapsackCover) model.addCutGenerator(&knapsack, -1, "KnapsackCover");
  if (options.start) {
    const int vars = impl_->solver.getNumCols();
    const double* objective = impl_->solver.getObjCoefficients();
    double value = 0;
    for (int v = 0; v < vars; ++v)
      value += (*options.start)[static_cast<std::size_t>(v)] * objective[v];
    model.setBestSolution(options.start->data(), vars, value);
  }
  if (options.cutoff) model.setCutoff(*options.cutoff);
  // The cap is wall-clock time, from now: the library counts processor time unless told, and
  // on a loaded machine that ran seconds past it.
  model.setUseElapsedTime(true);
  const Clock::time_point start = Clock::now();
  const double seconds = options.seconds ? std::max(*options.seconds, 0.01) : 0;
  if (options.seconds) {
    model.setMaximumSeconds(seconds);
    // The search looks at its clock between nodes only; a large program spends minutes in the
    // root node's linear programs, which answer to a clock of their own.
    if (auto* clp = dynamic_cast<OsiClpSolverInterface*>(model.solver()))
      clp->getModelPtr()->setMaximumWallSeconds(seconds + kLpGrace.count());
  }
  EventState state;
  std::optional<Events> events;
  // The linear programs ask too: a large root's runs for seconds between two events.
  bool lpStopped = false;
  const std::function<bool()> askFromLp = [&] {
    SearchEvent e;
    e.hasSolution = model.bestSolution() != nullptr;
    e.objective = model.getObjValue();
    e.bestPossible = model.getBestPossibleObjValue();
    if (!options.onEvent(e)) return false;
    state.stopped = state.clockForced = true;
    model.setMaximumSeconds(0);
    return true;
  };
  if (options.onEvent) {
    events.emplace(options.onEvent, state);
    model.passInEventHandler(&*events);
    if (auto* clp = dynamic_cast<OsiClpSolverInterface*>(model.solver())) {
      IterationEvents lpEvents(askFromLp, lpStopped);
      clp->getModelPtr()->passInEventHandler(&lpEvents);
    }
  }
  model.branchAndBound();
  SearchResult out;
  if (const double* x = model.bestSolution())
    out.solution.assign(x, x + impl_->solver.getNumCols());
  out.objective = model.getObjValue();
  out.bestPossible = model.getBestPossibleObjValue();
  out.provenOptimal = model.isProvenOptimal();
  out.finished = model.status() == 0;
  // Ended by its clock, the library may have read a linear program it cut short as infeasible
  // or solved: nothing it says then is decided.
  const std::chrono::duration<double> spent = Clock::now() - start;
  out.timedOut = options.seconds && spent.count() >= seconds;
  out.rootDone = state.nodeSeen;
  if (out.timedOut || state.stopped) {
    out.provenOptimal = false;
    out.finished = false;
    // A linear program cut short by a clock may have been read as infeasible and its node
    // dropped, and the bound over the nodes left is then no bound: none where that may have
    // happened (stopped in the root, clocks forced, or past the linear programs' own cap).
    // Stopped at a node event, every node's linear program was finished.
    const bool lpCut =
        state.clockForced || (options.seconds && spent.count() >= seconds + kLpGrace.count());
    if (!state.nodeSeen || lpCut) out.bestPossible = -COIN_DBL_MAX;
  }
  return out;
}

}  // namespace velmor::solver
