#include "station_moves.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <utility>

namespace balanceamento {
namespace {

struct Place {
  std::int32_t station = -1;
  std::int32_t position = -1;
};

std::unordered_map<std::int32_t, Place> PlacesOf(const BestSolution& best) {
  std::unordered_map<std::int32_t, Place> places;
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    const StationRow& row = best.BestStationRows[static_cast<std::size_t>(s)];
    for (std::size_t p = 0; p < row.TaskNumbers.size(); ++p)
      places[row.TaskNumbers[p]] = {s, static_cast<std::int32_t>(p)};
  }
  return places;
}

// Reorders a station's tasks so that each comes after its predecessors
// among them, keeping the given order wherever precedence allows (the
// smallest rank first among the tasks free to come next).
void PrecedenceOrder(const TaskTable& tasks, const std::unordered_map<std::int32_t, std::size_t>& rowOf,
                     std::vector<std::pair<std::int32_t, float>>& station, const std::vector<double>& rank) {
  const std::size_t n = station.size();
  std::unordered_map<std::int32_t, std::size_t> indexOf;
  for (std::size_t i = 0; i < n; ++i) indexOf[station[i].first] = i;
  std::vector<int> waiting(n, 0);
  std::vector<std::vector<std::size_t>> after(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const std::int32_t p : tasks.Predecessors[rowOf.at(station[i].first)]) {
      const auto found = indexOf.find(tasks.TaskNumbers[static_cast<std::size_t>(p)]);
      if (found == indexOf.end()) continue;
      ++waiting[i];
      after[found->second].push_back(i);
    }
  using Entry = std::pair<double, std::size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> ready;
  for (std::size_t i = 0; i < n; ++i)
    if (waiting[i] == 0) ready.push({rank[i], i});
  std::vector<std::pair<std::int32_t, float>> ordered;
  while (!ready.empty()) {
    const std::size_t i = ready.top().second;
    ready.pop();
    ordered.push_back(station[i]);
    for (const std::size_t j : after[i])
      if (--waiting[j] == 0) ready.push({rank[j], j});
  }
  station = std::move(ordered);
}

}  // namespace

MoveResult MoveTask(const TaskTable& tasks, BestSolution& best, std::int32_t task, std::int32_t to) {
  MoveResult result;
  const std::unordered_map<std::int32_t, Place> places = PlacesOf(best);
  const auto place = places.find(task);
  if (place == places.end() || to < 0 || to > best.BestStationCount) {
    result.kind = MoveResult::Kind::UnknownTask;
    return result;
  }
  const std::int32_t from = place->second.station;
  if (to == from) return result;

  std::unordered_map<std::int32_t, std::size_t> rowOf;
  for (std::size_t row = 0; row < static_cast<std::size_t>(tasks.RowCount); ++row) rowOf[tasks.TaskNumbers[row]] = row;
  const std::size_t row = rowOf.at(task);
  // The first task in the way, predecessors before successors, each in table order.
  for (const std::int32_t p : tasks.Predecessors[row]) {
    const std::int32_t number = tasks.TaskNumbers[static_cast<std::size_t>(p)];
    if (places.at(number).station > to) {
      result.kind = MoveResult::Kind::Refused;
      result.blocking = number;
      return result;
    }
  }
  for (const std::int32_t q : tasks.Successors[row]) {
    const std::int32_t number = tasks.TaskNumbers[static_cast<std::size_t>(q)];
    if (places.at(number).station < to) {
      result.kind = MoveResult::Kind::Refused;
      result.blocking = number;
      result.blockedBySuccessor = true;
      return result;
    }
  }

  // Out of its station...
  StationRow& source = best.BestStationRows[static_cast<std::size_t>(from)];
  const auto at = static_cast<std::size_t>(place->second.position);
  const float time = source.TaskTimes[at];
  source.TaskNumbers.erase(source.TaskNumbers.begin() + static_cast<std::ptrdiff_t>(at));
  source.TaskTimes.erase(source.TaskTimes.begin() + static_cast<std::ptrdiff_t>(at));
  --best.BestStationTaskCounts[static_cast<std::size_t>(from)];

  // ... into the other: last, or just before the first of its successors
  // there, then the station put back in precedence order.
  if (to == best.BestStationCount) {
    best.BestStationRows.emplace_back();
    best.BestStationTaskCounts.push_back(0);
    ++best.BestStationCount;
  }
  StationRow& target = best.BestStationRows[static_cast<std::size_t>(to)];
  std::vector<std::pair<std::int32_t, float>> station;
  std::vector<double> rank;
  auto movedRank = static_cast<double>(target.TaskNumbers.size());
  const auto& successors = tasks.Successors[row];
  for (std::size_t p = 0; p < target.TaskNumbers.size(); ++p) {
    station.emplace_back(target.TaskNumbers[p], target.TaskTimes[p]);
    rank.push_back(static_cast<double>(p));
    const auto other = static_cast<std::int32_t>(rowOf.at(target.TaskNumbers[p]));
    if (std::binary_search(successors.begin(), successors.end(), other))
      movedRank = std::min(movedRank, static_cast<double>(p) - 0.5);
  }
  station.emplace_back(task, time);
  rank.push_back(movedRank);
  PrecedenceOrder(tasks, rowOf, station, rank);
  target.TaskNumbers.clear();
  target.TaskTimes.clear();
  for (const auto& [number, taskTime] : station) {
    target.TaskNumbers.push_back(number);
    target.TaskTimes.push_back(taskTime);
  }
  best.BestStationTaskCounts[static_cast<std::size_t>(to)] = static_cast<std::int32_t>(station.size());

  if (best.BestStationTaskCounts[static_cast<std::size_t>(from)] == 0) {
    best.BestStationRows.erase(best.BestStationRows.begin() + from);
    best.BestStationTaskCounts.erase(best.BestStationTaskCounts.begin() + from);
    --best.BestStationCount;
  }
  result.kind = MoveResult::Kind::Moved;
  return result;
}

std::vector<std::int32_t> OverloadedStations(const BestSolution& best, float cycleTime) {
  std::vector<std::int32_t> overloaded;
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    float total = 0.0f;
    for (const float time : best.BestStationRows[static_cast<std::size_t>(s)].TaskTimes) total = total + time;
    if (total > cycleTime) overloaded.push_back(s + 1);
  }
  return overloaded;
}

std::string RefusalMessage(std::int32_t task, const MoveResult& result) {
  if (!result.brokenRule.empty())
    return std::string("O processo ") + std::to_string(task) + " não pode ir para essa estação: " + result.brokenRule +
           " não seria mantida.";
  const std::string other = std::to_string(result.blocking);
  return "O processo " + std::to_string(task) + " não pode ir para essa estação: " +
         (result.blockedBySuccessor ? "o processo " + other + ", seu sucessor, ficaria antes dele."
                                    : "o processo " + other + ", seu predecessor, ficaria depois dele.");
}

}  // namespace balanceamento
