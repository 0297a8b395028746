#pragma once

// The memory of states that cannot finish: the set of assigned tasks and the
// most stations with which it was shown unable to take the rest. Open
// addressing; it doubles up to its maximum size, then overwrites, so a full
// memory only costs the search speed, never a wrong answer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exact_sets.h"

namespace balanceamento::exact {

template <class Set>
class StateMemory {
 public:
  // At most the memory of `maxEntries` entries of a line of up to 256 tasks
  // (40 bytes each): wider sets get fewer entries in the same memory. The
  // count is rounded down to a power of two, at least 16. `tasks`: the
  // line's, which sets the width of a heap-backed set.
  StateMemory(std::size_t maxEntries, int tasks);

  // The most stations known to be too few after `assigned`, or 0.
  int Failed(const Set& assigned) const {
    std::size_t slot = assigned.Hash() & mask_;
    for (int probe = 0; probe < Probes; ++probe, slot = (slot + 1) & mask_) {
      const Entry& entry = table_[slot];
      if (entry.stations == 0) return 0;
      if (entry.key == assigned) return entry.stations;
    }
    return 0;
  }

  void RecordFailure(const Set& assigned, int stations);

 private:
  // Slots looked at from a key's hash: more keep more entries in a full
  // table, and cost every lookup that misses.
  static constexpr int Probes = 8;
  // The table's first size; it doubles while half full. Small: a search on
  // a small line makes a few memories and fills none, and 4096 entries
  // (160 KB, which malloc maps and the kernel zeroes anew each time) took
  // nearly all of its time.
  static constexpr std::size_t FirstSize = std::size_t{1} << 8;

  struct Entry {
    Set key;
    std::int32_t stations = 0;  // 0: empty
  };

  void Insert(const Set& key, int stations);
  void Resize(std::size_t size);

  std::size_t maxSize_;
  std::vector<Entry> table_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace balanceamento::exact
