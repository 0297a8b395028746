#pragma once

// The exact search's first assignment: priority-rule constructions, plain
// and perturbed, of which the best is kept. A good start settles many lines
// at once (its station count meets the lower bound) and caps the search on
// the others.

#include <cstdint>

#include "exact_graph.h"
#include "exact_stop.h"

namespace balanceamento::exact {

// One priority-rule construction: each station takes, while any fits, the
// available task of highest priority (ties to the smaller index).
template <class Set>
Loads<Set> Construct(const Graph<Set>& g, const std::vector<double>& priority);

// The best of four priority rules (positional weight, tail stations, time,
// successors) and of perturbed copies of them, drawn from `seed`; the
// perturbed ones only while `stop`, if given, is not due (long lines).
template <class Set>
Loads<Set> Heuristic(const Graph<Set>& g, std::uint64_t seed, const Stopper* stop = nullptr);

// Hoffmann's method, weighed as the published branch, bound and remember
// codes weigh it: station by station, the load of least cost among those a
// depth-first enumeration finds (at most a few thousand complete loads per
// station), where each task costs γ less its time, α times its positional
// weight and β times its count of immediate successors; the best
// assignment over a grid of the three weights, or an empty one when `stop`
// fell due before any was complete. Fuller stations than the priority rules
// on long lines of short tasks.
template <class Set>
Loads<Set> BestLoadsHeuristic(const Graph<Set>& g, const Stopper* stop = nullptr);

// One task per station: the start that leaves the whole work to the search.
template <class Set>
Loads<Set> OnePerStation(const Graph<Set>& g);

}  // namespace balanceamento::exact
