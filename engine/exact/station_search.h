#pragma once

// The depth-first station search: is there an assignment of the line into a
// given number of stations? A state is the set of tasks already assigned;
// from it, each maximal load that fits into the next station is a branch.
// Left out are:
//  - loads beaten by an exchange with an available task that is at least as
//    long and has the same or more successors (the graph's dominance), which
//    also bounds how full a load must end while it is built;
//  - loads after which the remaining tasks cannot fit into the stations left
//    (exact_bounds.h), nor into the windows of stations that their
//    predecessors and successors leave them;
//  - states the memory knows cannot finish in as many stations, or that are
//    part of such a state.
// A state's loads are built a task in or out at each step, tasks taken by
// decreasing time. When a state has few loads they are gathered first and
// followed from the fullest; otherwise each is followed as soon as it is
// complete and passes the tests.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exact_bounds.h"
#include "exact_graph.h"
#include "exact_stop.h"
#include "state_memory.h"

namespace balanceamento::exact {

enum class SearchResult { Found, Impossible, Stopped };

template <class Set>
class StationSearch {
 public:
  // A load that passed every test, gathered to be followed in order.
  struct Load {
    Set tasks;
    Weights weights;
    std::uint64_t priority;  // the tasks' perturbed positional weights
  };

  // The graph, the memory and the stopper must outlive the search. The
  // memory is written by this search and may be read by others.
  StationSearch(const Graph<Set>& g, StateMemory<Set>& memory, const Stopper& stop);

  // Found, Impossible, or Stopped after `budget` more steps (or when the
  // stopper falls due). Round 0 tries tasks by decreasing time and then
  // positional weight; later rounds, which keep the memory, perturb the
  // weights to look elsewhere.
  SearchResult Run(int stations, std::uint64_t budget, std::uint64_t round);

  // The loads of the assignment that Run found, station by station.
  Loads<Set> Solution() const { return Loads<Set>(path_.begin(), path_.begin() + found_); }
  // Steps taken so far, by Run and by GatherLoads.
  std::uint64_t nodes() const { return nodes_; }

  // For searches built on this one (the beam). The task order of a round,
  // as Run sets it.
  void SetOrder(std::uint64_t round);
  // Tasks in index order (a topological order) instead: where a cap cuts
  // the gathering of loads, the loads found first then spread over the
  // line's front rather than over its longest tasks.
  void SetIndexOrder();
  // The loads of the state `assigned` (with the weights `rest` unassigned
  // and `left` stations to go) that pass every test, fullest first, found
  // in at most `steps` steps; false when the steps ran out, the stopper fell
  // due or there were more than `most` (the loads found so far stay in
  // `loads`).
  bool GatherLoads(int left, const Set& assigned, const Weights& rest, std::vector<Load>& loads,
                   std::uint64_t steps, std::size_t most = MaxGathered);

  // The most loads a state of Run gathers; with more, it follows them as
  // found.
  static constexpr std::size_t MaxGathered = 2000;
  // The costlier tests of a state about to be followed: the memory's
  // one-task supersets, the packing bound and the windows.
  bool Promising(const Set& assigned, int left, std::int64_t total);

 private:
  // One state of the search and what its loads must reach.
  struct State {
    int depth;
    int left;  // stations from this one on
    Set assigned;
    Weights rest;                  // of the tasks not assigned
    std::int64_t needed;           // the least load time that leaves a fit rest
    std::vector<Load>* collected;  // loads gathered here first, or null: followed at once
  };
  // A load being built.
  struct Partial {
    Set load;
    std::int64_t time = 0;
    Set open;     // available and not in the load (decided or not)
    Set out;      // available, never in this load: left out or too long
    Set blocked;  // cannot join this load: out, or after a task that is
    std::int64_t blockedTime = 0;
    std::int64_t minimumTime = 0;  // below it the load is not maximal or is beaten
  };

  bool PromisingState(const Set& assigned, int left, std::int64_t total);  // Promising, inlined here
  bool SupersetFailed(const Set& assigned, int left) const;
  bool Fits(const Weights& weights, std::int64_t left) const { return StationsNeeded(g_, weights) <= left; }
  bool WindowsFit(const Set& assigned, int left);
  bool Node(int depth, const Set& assigned, const Weights& rest);
  State StateOf(int depth, int left, const Set& assigned, const Weights& rest,
                std::vector<Load>* collected) const;
  Partial Start(const Set& assigned) const;
  bool Gather(const State& state, std::uint64_t end);
  bool Extend(const State& state, Partial& p);
  bool KeepOut(Partial& p, int i);
  bool Dominance(Partial& p, int out, int in) const;
  bool Complete(const State& state, const Partial& p);

  const Graph<Set>& g_;
  StateMemory<Set>& memory_;
  const Stopper& stop_;
  std::vector<Set> mustAfter_;
  std::vector<int> rank_;
  std::vector<std::uint64_t> weight_;       // positional weights, perturbed after the first round
  std::vector<std::int64_t> late_, early_;  // WindowsFit's sums by station
  std::vector<std::vector<Load>> levels_;   // each depth's gathered loads
  Loads<Set> path_;
  int stations_ = 0;
  int found_ = 0;
  bool stopped_ = false;
  std::uint64_t nodes_ = 0;
  std::uint64_t budgetEnd_ = 0;
  std::size_t mostGathered_ = MaxGathered;
};

}  // namespace balanceamento::exact
