#pragma once

// A line as a precedence graph, for drawing: one node per row, one arc per
// predecessor named, read and checked by the same code as a run, so the
// drawing and the engine never disagree about what the line is. A line the
// engine refuses is still a graph: what can be drawn is, and what is wrong
// is marked.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balancing_state.h"
#include "run_outcome.h"

namespace balanceamento {

struct GraphNode {
  std::int32_t number = 0;  // 0 when the number field is not a valid task number
  std::string numberText;   // the field as typed, for a number that is not valid
  float time = 0;
  std::string description;
  std::int32_t station = 0;  // from 1 after a run; 0: none
};

struct GraphArc {
  std::size_t from = 0;      // the predecessor's node
  std::size_t to = 0;        // the task that waits for it
  bool transitive = false;   // other arcs already imply it
  bool inCycle = false;      // one of the arcs of the cycle the check found
};

// A predecessor that names no task of the line.
struct UnknownPredecessor {
  std::size_t task = 0;     // the node that names it
  std::int64_t number = 0;  // the number named
};

struct LineGraph {
  std::vector<GraphNode> nodes;  // in table order
  std::vector<GraphArc> arcs;
  std::vector<UnknownPredecessor> unknown;
  // Nodes that a rule puts in one station ("juntos", with the tasks that
  // precedence puts between them), each group apart from the others.
  std::vector<std::vector<std::size_t>> together;
  RunResult check;  // the run's outcome for this line: RunCompleted, or why it cannot be balanced
};

// The most rows whose graph is made and drawn; above it the layout would
// take too long, and GraphOfColumns only reports the count (TooManyTasks).
inline constexpr std::size_t MaxDrawnTasks = 1000;

// The graph of the four column texts as the editor holds them (line k of
// each text is field k of row k), with the run's checks. A task named twice
// as a predecessor gives one arc; a number used by two rows gives arcs to
// the first of them.
LineGraph GraphOfColumns(std::string_view numbers, std::string_view descriptions, std::string_view times,
                         std::string_view predecessors);

// The graph of a line loaded into the task table (a run's line, which has
// passed the checks), with each row's description.
LineGraph GraphOfTable(const TaskTable& tasks, const std::vector<std::string>& descriptions);

// Gives each node the station that the best solution puts its task in.
void ColourByStations(LineGraph& graph, const BestSolution& best);

}  // namespace balanceamento
