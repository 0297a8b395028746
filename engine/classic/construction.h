#pragma once

// One station assignment by the randomised first-fit construction.
//
// A construction draws exactly one random value: its first task is entry
// (draw mod AvailableCount) of the tasks available at the start. Every later
// task is the first available task in table order that still fits into the
// station being filled (task time + station time <= cycle time, summed in
// double precision; the station time itself is kept as a 32-bit float). A
// station closes when no available task fits.

#include <cstdint>

#include "balancing_state.h"
#include "random.h"

namespace balanceamento {

// Puts the first unassigned task with this number into the station being
// filled and removes it from the table; tasks that waited only for it become
// available. An unknown number changes nothing.
void AssignTask(BalancingState& state, std::int32_t taskNumber);

// Builds one complete solution into the station table from a freshly reset
// table (AvailableCount at least 1), drawing one value from `draws`: its
// first task is entry (draw mod AvailableCount) of the available tasks.
void BuildSolution(BalancingState& state, float cycleTime, DrawSource& draws);

// The same construction with its first task given: entry `entry` (from 0 to
// AvailableCount - 1) of the available tasks in table order.
void BuildSolutionFromEntry(BalancingState& state, float cycleTime, std::int32_t entry);

}  // namespace balanceamento
