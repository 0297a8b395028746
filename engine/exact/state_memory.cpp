#include "state_memory.h"

#include <algorithm>
#include <bit>

namespace balanceamento::exact {

StateMemory::StateMemory(std::size_t maxEntries)
    : maxSize_(std::max<std::size_t>(std::bit_floor(std::max<std::size_t>(maxEntries, 16)), 16)) {
  Resize(std::min<std::size_t>(maxSize_, FirstSize));
}

void StateMemory::RecordFailure(const TaskSet& assigned, int stations) {
  if (count_ * 2 >= table_.size() && table_.size() < maxSize_) Resize(table_.size() * 2);
  Insert(assigned, stations);
}

void StateMemory::Insert(const TaskSet& key, int stations) {
  std::size_t slot = key.Hash() & mask_;
  std::size_t weakest = slot;
  for (int probe = 0; probe < Probes; ++probe, slot = (slot + 1) & mask_) {
    Entry& entry = table_[slot];
    if (entry.stations == 0) {
      entry = {key, stations};
      ++count_;
      return;
    }
    if (entry.key == key) {
      entry.stations = std::max(entry.stations, stations);
      return;
    }
    if (entry.stations < table_[weakest].stations) weakest = slot;
  }
  // Full here: keep the entry that prunes more.
  table_[weakest] = {key, stations};
}

void StateMemory::Resize(std::size_t size) {
  std::vector<Entry> old = std::move(table_);
  table_.assign(size, Entry{});
  mask_ = size - 1;
  count_ = 0;
  for (const Entry& entry : old)
    if (entry.stations != 0) Insert(entry.key, entry.stations);
}

}  // namespace balanceamento::exact
