// search/detail/search_control.h — what the drivers of the variant search share: the node count,
// the figures the user watches (best cost so far, lower bound), and the user's way out.
//
// The figures are those of the whole search: the group being searched plus `others`, the
// finished groups at their cost and the groups still to come at their first choice (best) and
// their bound. Cancel throws AppError(msg::kCancelled) from Node(); NodeQuiet() never throws and
// remembers it instead, for a solver's callback. A stop leaves Stopped() true: each driver then
// returns the best it has.
#pragma once

#include <cstdint>
#include <string>

#include "search/variant_search.h"
#include "workspace/progress.h"

namespace velmor::engine::detail {

class SearchControl {
 public:
  SearchControl(ProgressReporter& progress, VariantSearchStats& stats)
      : progress_(progress), stats_(stats) {}

  void SetOthers(std::int64_t best, std::int64_t bound) {
    othersBest_ = best;
    othersBound_ = bound;
  }
  // Reports the figures now, with nothing counted for the group (throws on cancel).
  void Report(std::int64_t best, std::int64_t bound) {
    SetOthers(best, bound);
    progress_.Report(Figures(0, 0), stats_.nodes, 0, true);
  }
  // Counts one node; true once the user asked to stop with the best so far.
  bool Node(std::int64_t groupBest, std::int64_t groupBound) {
    ++stats_.nodes;
    if (progress_.Due()) progress_.Report(Figures(groupBest, groupBound), stats_.nodes, 0, true);
    return progress_.StopRequested();
  }
  // For the work inside one node, which can be long on big groups: reports when due (throws on
  // cancel); true once the user asked to stop. Reads the clock at every call, since a call can
  // stand for milliseconds of work (a column's look-ahead over hundreds of candidates).
  bool Poll(std::int64_t groupBest, std::int64_t groupBound) {
    if (progress_.DueByClock())
      progress_.Report(Figures(groupBest, groupBound), stats_.nodes, 0, true);
    return progress_.StopRequested();
  }
  // As Node for a step that takes long (a solver's node or relaxation), counting `nodes` at
  // once, reading the clock every time and never throwing.
  bool NodeQuiet(std::uint64_t nodes, std::int64_t groupBest, std::int64_t groupBound) {
    stats_.nodes += nodes;
    if (progress_.DueByClock() &&
        progress_.Ask(Figures(groupBest, groupBound), stats_.nodes, 0) == ProgressAnswer::kCancel)
      cancelled_ = true;
    return cancelled_ || progress_.StopRequested();
  }
  [[nodiscard]] bool Stopped() const { return progress_.StopRequested(); }
  // As NodeQuiet without a node, asking now whatever the clock: after a solver call that ended
  // on its own time cap, whether the run's time is up.
  bool AskNow(std::int64_t groupBest, std::int64_t groupBound) {
    if (progress_.Ask(Figures(groupBest, groupBound), stats_.nodes, 0) == ProgressAnswer::kCancel)
      cancelled_ = true;
    return cancelled_ || progress_.StopRequested();
  }
  // Seconds to the run's deadline (negative without one): the cap of a solver's own calls.
  [[nodiscard]] double SecondsLeft() const { return progress_.SecondsLeft(); }
  [[nodiscard]] bool Cancelled() const { return cancelled_; }
  VariantSearchStats& Stats() { return stats_; }

 private:
  [[nodiscard]] std::string Figures(std::int64_t groupBest, std::int64_t groupBound) const {
    return "Поиск варианта: лучшая стоимость " + std::to_string(othersBest_ + groupBest) +
           ", нижняя граница " + std::to_string(othersBound_ + groupBound) + ", узлов " +
           std::to_string(stats_.nodes);
  }

  ProgressReporter& progress_;
  VariantSearchStats& stats_;
  std::int64_t othersBest_ = 0, othersBound_ = 0;
  bool cancelled_ = false;
};

}  // namespace velmor::engine::detail
