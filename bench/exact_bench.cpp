// The exact solver over the classic benchmark instances: per-instance
// times, the total, and how many minima were proven and matched.
//
//   exact_bench [--data DIR] [--max-tasks N] [--graph NAME] [--cycle C] [--every K]
//               [--time-limit SECONDS] [--memory ENTRIES]
//
// --every K runs every K-th instance only (a short form for CI). Each
// instance stops after --time-limit seconds (default 5; 0: no limit). The exit
// status is 1 when an answer contradicts the known minimum (fewer stations,
// a lower bound above it, or a proven count that differs); an instance left
// unproven is only counted.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exact_solver.h"
#include "scholl_data.h"

using namespace balanceamento;
using namespace balanceamento::testing;

int main(int argc, char** argv) {
  std::string data = SCHOLL_DATA_DIR;
  int maxTasks = 200;
  int every = 1;
  std::string onlyGraph;
  long long onlyCycle = 0;
  double timeLimit = 5;  // the longest an instance should take
  std::size_t memoryEntries = ExactLimits{}.memoryEntries;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--data") data = value;
    else if (option == "--max-tasks") maxTasks = std::stoi(value);
    else if (option == "--graph") onlyGraph = value;
    else if (option == "--every") every = std::max(1, std::stoi(value));
    else if (option == "--time-limit") timeLimit = std::stod(value);
    else if (option == "--memory") memoryEntries = std::stoull(value);
    else if (option == "--cycle") onlyCycle = std::stoll(value);
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  const std::vector<SchollInstance> instances = ReadSchollInstances(data);
  int run = 0, proven = 0, matched = 0, index = 0, wrong = 0;
  double total = 0, slowest = 0;
  std::string slowestName;
  for (const SchollInstance& instance : instances) {
    if (instance.tasks > maxTasks) continue;
    if (!onlyGraph.empty() && instance.graph != onlyGraph) continue;
    if (onlyCycle != 0 && instance.cycle != onlyCycle) continue;
    if (index++ % every != 0) continue;
    const std::optional<In2Line> line = ReadIn2File(data + "/" + instance.file);
    if (!line) {
      std::fprintf(stderr, "cannot read %s\n", instance.file.c_str());
      return 2;
    }
    const ExactProblem problem = ProblemOfIn2(*line, instance.cycle);
    ExactLimits limits;
    limits.memoryEntries = memoryEntries;
    if (timeLimit > 0) limits.timeLimit = std::chrono::duration<double>(timeLimit);

    const auto start = std::chrono::steady_clock::now();
    const ExactSolution solution = SolveExactly(problem, limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const int stations = static_cast<int>(solution.stations.size());
    ++run;
    proven += solution.proven ? 1 : 0;
    matched += stations == instance.minimum ? 1 : 0;
    if (stations < instance.minimum || solution.lowerBound > instance.minimum ||
        (solution.proven && stations != instance.minimum)) {
      ++wrong;
      std::printf("WRONG: contradicts the known minimum\n");
    }
    total += seconds;
    if (seconds > slowest) {
      slowest = seconds;
      slowestName = instance.graph + " c=" + std::to_string(instance.cycle);
    }
    std::printf("%-9s n=%3d c=%6lld m_opt=%3d found=%3d lb=%3d %-7s %9.4f s %12llu nodes\n",
                instance.graph.c_str(), instance.tasks, static_cast<long long>(instance.cycle), instance.minimum,
                stations, solution.lowerBound, solution.proven ? "proven" : "OPEN", seconds,
                static_cast<unsigned long long>(solution.nodes));
    std::fflush(stdout);
  }
  std::printf("\n%d instances, %d proven, %d at the known minimum; total %.3f s, slowest %.3f s (%s)\n", run, proven,
              matched, total, slowest, slowestName.c_str());
  return wrong == 0 ? 0 : 1;
}
