#include "adjusted_balance.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace balanceamento {

AdjustedBalance::AdjustedBalance(const TaskTable& tasks, const BestSolution& start, LineRules rules)
    : tasks_(tasks), rules_(std::move(rules)), steps_{start} {
  if (rules_.Empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(tasks_.RowCount);
  line_.numbers.assign(tasks_.TaskNumbers.begin(), tasks_.TaskNumbers.begin() + n);
  line_.times.assign(static_cast<std::size_t>(n), 0);
  line_.predecessors.assign(tasks_.Predecessors.begin(), tasks_.Predecessors.begin() + n);
}

MoveResult AdjustedBalance::Move(std::int32_t task, std::int32_t toStation) {
  BestSolution next = Current();
  MoveResult result = MoveTask(tasks_, next, task, toStation);
  if (result.kind == MoveResult::Kind::Moved && !rules_.Empty()) {
    std::unordered_map<std::int64_t, std::int32_t> rowOf;
    for (std::size_t row = 0; row < line_.numbers.size(); ++row)
      rowOf.emplace(line_.numbers[row], static_cast<std::int32_t>(row));
    std::vector<std::vector<std::int32_t>> stations(static_cast<std::size_t>(next.BestStationCount));
    for (std::size_t s = 0; s < stations.size(); ++s)
      for (const std::int32_t number : next.BestStationRows[s].TaskNumbers) stations[s].push_back(rowOf.at(number));
    if (std::optional<std::string> broken = BrokenRule(rules_, line_, stations)) {
      result.kind = MoveResult::Kind::Refused;
      result.brokenRule = std::move(*broken);
      return result;
    }
  }
  if (result.kind == MoveResult::Kind::Moved) {
    steps_.resize(current_ + 1);
    steps_.push_back(std::move(next));
    ++current_;
  }
  return result;
}

bool AdjustedBalance::Undo() {
  if (!CanUndo()) return false;
  --current_;
  return true;
}

bool AdjustedBalance::Redo() {
  if (!CanRedo()) return false;
  ++current_;
  return true;
}

std::int32_t AdjustedBalance::StationOf(std::int32_t task) const {
  const BestSolution& best = Current();
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    const auto& numbers = best.BestStationRows[static_cast<std::size_t>(s)].TaskNumbers;
    if (std::find(numbers.begin(), numbers.end(), task) != numbers.end()) return s;
  }
  return -1;
}

}  // namespace balanceamento
