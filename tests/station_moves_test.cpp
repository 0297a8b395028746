#include "station_moves.h"

#include "adjusted_balance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace balanceamento {
namespace {

using StationTasks = std::vector<std::vector<std::int32_t>>;

// The line: 1 -> 2 -> 4, 1 -> 3, 5 free; times 4, 3, 2, 5, 6.
TaskTable MoveLine() {
  TaskTable tasks;
  tasks.RowCount = 5;
  tasks.TaskNumbers = {1, 2, 3, 4, 5};
  tasks.TaskTimes = {4, 3, 2, 5, 6};
  tasks.Predecessors = {{}, {0}, {0}, {1}, {}};
  tasks.Successors = {{1, 2}, {3}, {}, {}, {}};
  return tasks;
}

BestSolution BalanceOf(const StationTasks& stations, const TaskTable& tasks) {
  BestSolution best;
  best.Resize(static_cast<std::int32_t>(stations.size()));
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (const std::int32_t task : stations[s])
      best.Append(static_cast<std::int32_t>(s), task, tasks.TaskTimes[static_cast<std::size_t>(task - 1)]);
  return best;
}

StationTasks TasksByStation(const BestSolution& best) {
  StationTasks stations;
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    stations.push_back(best.BestStationRows[static_cast<std::size_t>(s)].TaskNumbers);
    EXPECT_EQ(best.BestStationTaskCounts[static_cast<std::size_t>(s)], static_cast<std::int32_t>(stations.back().size()));
  }
  return stations;
}

TEST(StationMovesTest, MovesFollowPrecedence) {
  using Kind = MoveResult::Kind;
  struct Case {
    const char* name;
    StationTasks before;
    std::int32_t task, to;
    Kind kind;
    std::int32_t blocking;
    bool bySuccessor;
    StationTasks after;
  };
  const Case cases[] = {
      {"last in a later station", {{1, 3}, {2, 5}, {4}}, 3, 1, Kind::Moved, 0, false, {{1}, {2, 5, 3}, {4}}},
      {"just before its successor there", {{1, 2}, {4, 3}, {5}}, 2, 1, Kind::Moved, 0, false, {{1}, {2, 4, 3}, {5}}},
      {"beside its predecessor", {{1}, {2, 3}, {4, 5}}, 4, 1, Kind::Moved, 0, false, {{1}, {2, 3, 4}, {5}}},
      {"before a successor in a later station", {{1}, {3}, {2, 4}}, 2, 1, Kind::Moved, 0, false, {{1}, {3, 2}, {4}}},
      {"a new station at the end", {{1, 2}, {3, 4, 5}}, 5, 2, Kind::Moved, 0, false, {{1, 2}, {3, 4}, {5}}},
      {"an emptied station goes", {{1}, {5}, {2, 3, 4}}, 5, 2, Kind::Moved, 0, false, {{1}, {2, 3, 4, 5}}},
      {"before its predecessor", {{1}, {2, 3}, {4, 5}}, 4, 0, Kind::Refused, 2, false, {{1}, {2, 3}, {4, 5}}},
      {"after its successor", {{1}, {2, 3}, {4, 5}}, 1, 2, Kind::Refused, 2, true, {{1}, {2, 3}, {4, 5}}},
      {"where it is", {{1, 2}, {3, 4, 5}}, 3, 1, Kind::Unchanged, 0, false, {{1, 2}, {3, 4, 5}}},
      {"no such task", {{1, 2}, {3, 4, 5}}, 9, 0, Kind::UnknownTask, 0, false, {{1, 2}, {3, 4, 5}}},
      {"no such station", {{1, 2}, {3, 4, 5}}, 5, 3, Kind::UnknownTask, 0, false, {{1, 2}, {3, 4, 5}}},
  };
  const TaskTable tasks = MoveLine();
  for (const Case& c : cases) {
    BestSolution best = BalanceOf(c.before, tasks);
    const MoveResult result = MoveTask(tasks, best, c.task, c.to);
    EXPECT_EQ(result.kind, c.kind) << c.name;
    EXPECT_EQ(result.blocking, c.blocking) << c.name;
    EXPECT_EQ(result.blockedBySuccessor, c.bySuccessor) << c.name;
    EXPECT_EQ(TasksByStation(best), c.after) << c.name;
    EXPECT_EQ(best.BestStationCount, static_cast<std::int32_t>(c.after.size())) << c.name;
  }
}

// A station where the moved task must come between two tasks that were in
// either order: the station is reordered, the rest keeping its order.
TEST(StationMovesTest, ReordersAStationToFitTheMovedTaskBetween) {
  TaskTable tasks;
  tasks.RowCount = 4;
  tasks.TaskNumbers = {1, 2, 3, 4};
  tasks.TaskTimes = {1, 1, 1, 1};
  tasks.Predecessors = {{}, {0}, {1}, {}};  // 1 -> 2 -> 3
  tasks.Successors = {{1}, {2}, {}, {}};
  BestSolution best = BalanceOf({{3, 4, 1}, {2}}, tasks);
  ASSERT_EQ(MoveTask(tasks, best, 2, 0).kind, MoveResult::Kind::Moved);
  EXPECT_EQ(TasksByStation(best), (StationTasks{{4, 1, 2, 3}}));
}

TEST(StationMovesTest, OverloadedStationsAndTheRefusalAreNamed) {
  const TaskTable tasks = MoveLine();
  BestSolution best = BalanceOf({{1, 2}, {3, 4, 5}}, tasks);  // 7 and 13
  EXPECT_EQ(OverloadedStations(best, 10.00001f), (std::vector<std::int32_t>{2}));
  ASSERT_EQ(MoveTask(tasks, best, 3, 0).kind, MoveResult::Kind::Moved);  // 9 and 11
  EXPECT_EQ(OverloadedStations(best, 10.00001f), (std::vector<std::int32_t>{2}));
  ASSERT_EQ(MoveTask(tasks, best, 4, 2).kind, MoveResult::Kind::Moved);  // 9, 6, 5
  EXPECT_TRUE(OverloadedStations(best, 10.00001f).empty());

  MoveResult refused;
  refused.kind = MoveResult::Kind::Refused;
  refused.blocking = 2;
  EXPECT_EQ(RefusalMessage(4, refused),
            "O processo 4 não pode ir para essa estação: o processo 2, seu predecessor, ficaria depois dele.");
  refused.blockedBySuccessor = true;
  EXPECT_EQ(RefusalMessage(1, refused),
            "O processo 1 não pode ir para essa estação: o processo 2, seu sucessor, ficaria antes dele.");
}

// Undo and redo walk through every move made; a refused move is no step; a
// move after an undo drops the moves undone.
TEST(StationMovesTest, HistoryWalksBackAndForthThroughTheMoves) {
  const TaskTable tasks = MoveLine();
  const StationTasks computed{{1, 2}, {3, 4, 5}};
  AdjustedBalance balance(tasks, BalanceOf(computed, tasks));
  EXPECT_FALSE(balance.CanUndo());
  EXPECT_FALSE(balance.Undo());

  ASSERT_EQ(balance.Move(3, 0).kind, MoveResult::Kind::Moved);
  const StationTasks first{{1, 2, 3}, {4, 5}};
  ASSERT_EQ(balance.Move(5, 2).kind, MoveResult::Kind::Moved);
  const StationTasks second{{1, 2, 3}, {4}, {5}};
  ASSERT_EQ(balance.Move(1, 1).kind, MoveResult::Kind::Refused);
  EXPECT_EQ(TasksByStation(balance.Current()), second);
  EXPECT_EQ(balance.MoveCount(), 2);
  EXPECT_EQ(balance.StationOf(5), 2);

  EXPECT_TRUE(balance.Undo());
  EXPECT_EQ(TasksByStation(balance.Current()), first);
  EXPECT_TRUE(balance.Undo());
  EXPECT_EQ(TasksByStation(balance.Current()), computed);
  EXPECT_EQ(balance.MoveCount(), 0);
  EXPECT_TRUE(balance.Redo());
  EXPECT_TRUE(balance.Redo());
  EXPECT_FALSE(balance.Redo());
  EXPECT_EQ(TasksByStation(balance.Current()), second);

  EXPECT_TRUE(balance.Undo());
  ASSERT_EQ(balance.Move(4, 0).kind, MoveResult::Kind::Moved);
  EXPECT_FALSE(balance.CanRedo());
  EXPECT_EQ(balance.MoveCount(), 2);
  EXPECT_EQ(TasksByStation(balance.Current()), (StationTasks{{1, 2, 3, 4}, {5}}));
  EXPECT_EQ(balance.StationOf(9), -1);
}

// With rules, a move that would break one is refused and names it; a move
// that keeps them is made. A station emptied by a move goes, so the later
// stations move up, and a window can refuse that too.
TEST(StationMovesTest, MovesKeepTheRules) {
  const TaskTable tasks = MoveLine();
  LineRules rules;
  rules.together.push_back({{1, 3}, 2});
  rules.apart.push_back({{4, 5}, 3});
  rules.windows.push_back({5, 3, 3, 4});
  AdjustedBalance balance(tasks, BalanceOf({{1, 3}, {2, 4}, {5}}, tasks), rules);
  struct Case {
    std::int32_t task, to;
    const char* refusal;
  };
  const Case cases[] = {
      {3, 1, "O processo 3 não pode ir para essa estação: a regra da linha 2 (juntos 1 3) não seria mantida."},
      {4, 2, "O processo 4 não pode ir para essa estação: a regra da linha 3 (separados 4 5) não seria mantida."},
      {5, 0, "O processo 5 não pode ir para essa estação: a regra da linha 4 (estacao 5 3) não seria mantida."},
  };
  for (const Case& c : cases) {
    const MoveResult result = balance.Move(c.task, c.to);
    ASSERT_EQ(result.kind, MoveResult::Kind::Refused) << c.task;
    EXPECT_EQ(RefusalMessage(c.task, result), c.refusal);
  }
  EXPECT_EQ(balance.MoveCount(), 0);
  ASSERT_EQ(balance.Move(4, 3).kind, MoveResult::Kind::Moved);
  EXPECT_EQ(TasksByStation(balance.Current()), (StationTasks{{1, 3}, {2}, {5}, {4}}));
  // Station 2 emptied would go, and 5 would stand in station 2.
  const MoveResult emptied = balance.Move(2, 0);
  EXPECT_EQ(RefusalMessage(2, emptied),
            "O processo 2 não pode ir para essa estação: a regra da linha 4 (estacao 5 3) não seria mantida.");
  EXPECT_EQ(balance.MoveCount(), 1);
}

}  // namespace
}  // namespace balanceamento
