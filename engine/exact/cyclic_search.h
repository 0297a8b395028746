#pragma once

// A cyclic best-first search for an assignment into a given number of
// stations or fewer. A state is a set of assigned tasks reached with k
// stations. There is one queue per k, and the queues are visited in turn
// (k = 0, 1, 2, …, then 0 again), each giving up its state of least idle
// time per station, with a small preference for states with fewer tasks
// left. Going down every level at once finds tight packings that a
// depth-first search, stuck below its first stations, never reaches.
//
// A state's children are the maximal loads of its next station that pass
// the depth-first search's tests (station_search.h), less the loads of
// tasks that no task waits for while some remaining task has a successor
// (such a load can always wait for a later station). A set reached again
// with as many stations or more is dropped; one reached with fewer stations
// is queued again.
//
// A first pass caps the loads of each expansion, which proves nothing where
// a cap was hit; a second pass without the cap follows. The queues are kept
// between runs, so turns of this search go on where they stopped.

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "station_search.h"

namespace balanceamento::exact {

// Whether the line is better searched reversed: the published rule, which
// compares how many tasks can stand in each of the first stations from
// either end, and takes the end with fewer.
template <class Set>
bool PreferReversed(const Graph<Set>& forward, const Graph<Set>& reverse);

template <class Set>
class CyclicSearch {
 public:
  // The first pass's cap on one expansion: its loads, and the steps spent
  // finding them. The published codes cap at 10,000 loads; with that many,
  // SCHOLL's line at cycle time 1483 stays open after 10 s, and with 1,000
  // it closes in 3.5 s, since each expansion costs less.
  static constexpr std::size_t CappedLoads = 1000;
  static constexpr std::uint64_t CappedSteps = 100000;

  // The loads come from `loads`, whose graph, memory and stopper are this
  // search's too; its steps count here. Its states take at most the memory
  // of `memoryEntries` entries of the depth-first search's memory
  // (state_memory.h): beyond them the search gives up (Run returns
  // Stopped, and GaveUp() is true).
  CyclicSearch(StationSearch<Set>& loads, const Graph<Set>& g, const Stopper& stop, std::size_t memoryEntries,
               std::size_t cappedLoads = CappedLoads);
  CyclicSearch(const CyclicSearch&) = delete;
  CyclicSearch& operator=(const CyclicSearch&) = delete;

  // Found: an assignment into at most `target` stations (Solution());
  // Impossible: there is none; Stopped: after `budget` more steps, when the
  // stopper falls due, or on giving up. A later run with the same or a
  // smaller target goes on from where this one stopped.
  SearchResult Run(int target, std::uint64_t budget);

  // Takes its loads from `loads` from now on: a search of the same line
  // and direction, whose bounds may be sharper.
  void Use(StationSearch<Set>& loads) { loads_ = &loads; }

  Loads<Set> Solution() const { return solution_; }
  bool GaveUp() const { return gaveUp_; }

 private:
  struct State {
    Set assigned;
    std::int64_t time;     // of the assigned tasks
    std::int32_t stations;
    std::int32_t parent;   // the state it came from, or -1
  };
  struct Queued {
    double key;
    std::int32_t state;
    bool operator<(const Queued& other) const { return key > other.key; }  // least key on top
  };
  // The states known, by their assigned sets, as indices into states_.
  struct SameSetHash {
    const std::vector<State>* states;
    std::size_t operator()(std::int32_t i) const { return static_cast<std::size_t>((*states)[At(i)].assigned.Hash()); }
  };
  struct SameSet {
    const std::vector<State>* states;
    bool operator()(std::int32_t a, std::int32_t b) const {
      return (*states)[At(a)].assigned == (*states)[At(b)].assigned;
    }
  };

  void Restart();
  // Adds a state reached with `stations`; false when it is dropped.
  bool Reach(const Set& assigned, std::int64_t time, int stations, std::int32_t parent);
  // Expands a state; Found, Impossible (expanded in full), or Stopped (the
  // state is queued again, or the search gives up).
  SearchResult Expand(std::int32_t index, std::uint64_t budgetEnd);
  Loads<Set> PathTo(std::int32_t index, const Set& last) const;

  StationSearch<Set>* loads_;
  const Graph<Set>& g_;
  const Stopper& stop_;
  std::size_t maxStates_;
  std::size_t cappedLoads_;
  Set withSuccessors_;
  std::int64_t totalTime_ = 0;
  std::vector<State> states_;
  std::unordered_set<std::int32_t, SameSetHash, SameSet> seen_{0, SameSetHash{&states_}, SameSet{&states_}};
  std::vector<std::vector<Queued>> queues_;  // heaps, by stations closed
  std::size_t nextQueue_ = 0;
  std::vector<typename StationSearch<Set>::Load> gathered_;
  int target_ = -1;
  bool capped_ = true;
  std::uint64_t uncappedSteps_ = CappedSteps;  // the least an uncapped gathering may take
  bool cut_ = false;  // a capped expansion left loads out in this pass
  bool gaveUp_ = false;
  Loads<Set> solution_;
};

}  // namespace balanceamento::exact
