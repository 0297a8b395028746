// The shortest cycle time for a number of stations over the classic
// instances: each distinct pair of a graph and a station count m_opt that
// the published table gives for it (graphs of at most 200 tasks), its proven
// cycle time, its time, the total and how many were proven.
//
//   cycle_bench [--data DIR] [--max-tasks N] [--graph NAME] [--every K] [--time-limit SECONDS]
//
// --every K takes every K-th pair only (a short form for CI). Each pair
// stops after --time-limit seconds (default 10). The exit status is 1 when
// an answer contradicts the table: for each row (graph, c, m_opt), the
// shortest cycle time for m_opt stations must be at most c.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "scholl_data.h"
#include "shortest_cycle.h"

using namespace balanceamento;
using namespace balanceamento::testing;

int main(int argc, char** argv) {
  std::string data = SCHOLL_DATA_DIR;
  int maxTasks = 200;
  int every = 1;
  std::string onlyGraph;
  double timeLimit = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--data") data = value;
    else if (option == "--max-tasks") maxTasks = std::stoi(value);
    else if (option == "--graph") onlyGraph = value;
    else if (option == "--every") every = std::max(1, std::stoi(value));
    else if (option == "--time-limit") timeLimit = std::stod(value);
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  // The pairs, each with the largest cycle time the table gives it.
  std::map<std::pair<std::string, int>, std::pair<std::string, std::int64_t>> pairs;
  for (const SchollInstance& instance : ReadSchollInstances(data)) {
    if (instance.tasks > maxTasks || (!onlyGraph.empty() && instance.graph != onlyGraph)) continue;
    auto& [file, cycle] = pairs[{instance.graph, instance.minimum}];
    file = instance.file;
    cycle = std::max(cycle, instance.cycle);
  }
  int run = 0, proven = 0, wrong = 0, index = 0;
  double total = 0, slowest = 0;
  std::string slowestName;
  for (const auto& [key, value] : pairs) {
    if (index++ % every != 0) continue;
    const auto& [graph, stations] = key;
    const auto& [file, tableCycle] = value;
    const std::optional<In2Line> line = ReadIn2File(data + "/" + file);
    if (!line) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    ExactLimits limits;
    if (timeLimit > 0) limits.timeLimit = std::chrono::duration<double>(timeLimit);
    const auto start = std::chrono::steady_clock::now();
    const CycleSearch search = ShortestCycle(ProblemOfIn2(*line, 0), stations, limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++run;
    proven += search.proven ? 1 : 0;
    if (search.cycle > tableCycle) {
      ++wrong;
      std::printf("WRONG: the table fits %d stations at %lld\n", stations, static_cast<long long>(tableCycle));
    }
    total += seconds;
    if (seconds > slowest) {
      slowest = seconds;
      slowestName = graph + " m=" + std::to_string(stations);
    }
    std::printf("%-9s m=%3d C=%7lld lb=%7lld %-7s %9.4f s\n", graph.c_str(), stations,
                static_cast<long long>(search.cycle), static_cast<long long>(search.lowerBound),
                search.proven ? "proven" : "OPEN", seconds);
    std::fflush(stdout);
  }
  std::printf("\n%d pairs, %d proven; total %.3f s, slowest %.3f s (%s)\n", run, proven, total, slowest,
              slowestName.c_str());
  return wrong == 0 ? 0 : 1;
}
