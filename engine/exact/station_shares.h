#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace balanceamento {

// Whole-number shares of a station for each task, such that the tasks of any
// one station (total time at most the capacity) hold at most `unit` shares.
// Any set of tasks then needs at least its shares over `unit` stations,
// whatever the order between the tasks.
struct StationShares {
  std::vector<std::int64_t> shares;
  std::int64_t unit = 1;
};

// Shares from the dual of the fractional bin-packing bound, found by column
// generation. A station's most shares are checked exactly at the end, so the
// shares are valid even where the floating-point search settles early; they
// are all zero where it finds nothing useful, or when `stopped` says so
// while it works (checked before each pricing).
StationShares FitStationShares(const std::vector<std::int64_t>& times, std::int64_t capacity,
                               const std::function<bool()>& stopped = {});

// The most shares the tasks of one station can hold, counted up to `cap`.
std::int64_t MostShares(const std::vector<std::int64_t>& times, const std::vector<std::int64_t>& shares,
                        std::int64_t capacity, std::int64_t cap);

}  // namespace balanceamento
