// How long the precedence diagram's layout takes: the graph of a classic
// line made from its columns, as the editor hands it over, then Graphviz's
// layout, for the largest classic lines of at most 200 tasks and for a
// random line of the most rows the diagram draws.
//
//   diagram_bench
//
// The target is under a second for a 200-task line, with the drawing.

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "diagram_layout.h"
#include "file_io.h"
#include "in2_file.h"
#include "line_graph.h"

using namespace balanceamento;
using Clock = std::chrono::steady_clock;

namespace {

void Measure(const std::string& name, const std::string& numbers, const std::string& descriptions,
             const std::string& times, const std::string& predecessors) {
  const Clock::time_point start = Clock::now();
  const LineGraph graph = GraphOfColumns(numbers, descriptions, times, predecessors);
  const Clock::time_point built = Clock::now();
  const ui::DiagramLayout layout = ui::LayOut(graph);
  const Clock::time_point done = Clock::now();
  std::printf("%-28s %5zu tasks %6zu arcs: graph %8.2f ms, layout %8.2f ms%s\n", name.c_str(), graph.nodes.size(),
              graph.arcs.size(), std::chrono::duration<double, std::milli>(built - start).count(),
              std::chrono::duration<double, std::milli>(done - built).count(), layout.laidOut ? "" : " (FAILED)");
}

}  // namespace

int main() {
  for (const char* file : {"ARC111.IN2", "BARTHOL2.IN2", "BARTHOLD.IN2", "WEE-MAG.IN2"}) {
    const auto bytes = ReadFileBytes(std::string(SCHOLL_DATA_DIR) + "/" + file);
    const auto line = bytes ? ReadIn2(*bytes) : std::nullopt;
    if (!line) return 2;
    std::string numbers, descriptions, times, predecessors;
    std::vector<std::string> named(line->times.size());
    for (const auto& [from, to] : line->arcs) {
      std::string& list = named[static_cast<std::size_t>(to - 1)];
      if (!list.empty()) list += ',';
      list += std::to_string(from);
    }
    for (std::size_t i = 0; i < line->times.size(); ++i) {
      numbers += std::to_string(i + 1) + "\n";
      descriptions += "\n";
      times += std::to_string(line->times[i]) + "\n";
      predecessors += (named[i].empty() ? "-" : named[i]) + "\n";
    }
    Measure(file, numbers, descriptions, times, predecessors);
  }
  // Random lines up to the most rows drawn: each task after one to three
  // random earlier ones, denser than real lines.
  for (const std::size_t tasks : {std::size_t{200}, MaxDrawnTasks}) {
    std::mt19937 random(15);
    std::string numbers, descriptions, times, predecessors;
    for (std::size_t i = 1; i <= tasks; ++i) {
      numbers += std::to_string(i) + "\n";
      descriptions += "\n";
      times += "5\n";
      std::string named;
      for (int k = 0; i > 1 && k < 3; ++k) {
        if (!named.empty()) named += ',';
        named += std::to_string(std::uniform_int_distribution<std::size_t>(1, i - 1)(random));
      }
      predecessors += (named.empty() ? "-" : named) + "\n";
    }
    Measure("random, " + std::to_string(tasks) + " tasks", numbers, descriptions, times, predecessors);
  }
  return 0;
}
