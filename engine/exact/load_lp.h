#pragma once

// A lower bound from the linear relaxation over station loads: can the
// tasks be covered by loads of `count` numbered stations, each load within
// the capacity and standing at a station inside each of its tasks' windows
// (from the first station its head needs to the last its tail leaves), each
// station holding at most one load? Precedence inside a load is ignored,
// and loads may be taken fractionally; when even that has no solution,
// `count` stations are too few.
//
// Solved by column generation with COIN-OR CLP (first phase: the least
// uncovered share of tasks), loads priced by a knapsack over whole-number
// prices. The proof is checked in whole numbers: prices p_j of the tasks
// and, for each station, the most prices one of its loads holds, P_k; when
// Σ p_j exceeds Σ P_k no cover exists, whatever the floating point did.

#include <cstdint>
#include <functional>
#include <vector>

namespace balanceamento::exact {

struct LoadLpLine {
  std::int64_t capacity = 0;
  std::vector<std::int64_t> times;  // each within the capacity
  // Per task, from 1: the first station it can take and how many stations
  // it and its successors need at least.
  std::vector<int> headStations, tailStations;
};

// True when `count` stations are shown too few; false when not, or when
// `stopped` says so (checked before each station's pricing), or when the
// knapsack's table (tasks times the capacity) would be too large.
bool LoadLpRefutes(const LoadLpLine& line, int count, const std::function<bool()>& stopped = {});

}  // namespace balanceamento::exact
