// The shortest cycle time for a number of stations over the classic
// instances: for each, its cycle time, its lower bound, whether it is
// proven, and its time; then the total and how many were proven.
//
//   cycle_bench [--data DIR] [--set classic|pairs] [--max-tasks N] [--graph NAME]
//               [--stations M] [--every K] [--time-limit SECONDS] [--direct]
//
// --set classic (the default) takes the 302 classic instances: 17 graphs,
// each with its published range of station counts. --set pairs takes each
// distinct pair of a graph and a station count m_opt that the station-count
// table gives (graphs of at most --max-tasks tasks, default 200: 209 pairs).
// --set generated takes generated lines of 100 tasks (tests/line_generator.h):
// in each of the 9 cells of order strength (0.2, 0.6, 0.9) and graph shape,
// one line whose stations hold two or three tasks at the cycle time of
// 1000 and one of mixed long and short tasks, each with 10, 20, ..., 60
// stations (108 instances; no table to check them against).
// --stations M takes the instances of M stations only. --every K takes
// every K-th instance only (a short form for CI). Each one
// stops after --time-limit seconds (default 10).
//
// --direct measures the direct search over every cycle time at once
// (direct_cycle.h) on its own: from the bounds and the assignment of the
// quick probes (a search stopped at once), it alone searches on.
//
// The exit status is 1 when an answer contradicts the station-count table:
// for each of its rows (graph, c, m_opt), the shortest cycle time for m_opt
// stations or more is at most c (no lower bound above it), and for fewer
// stations it is above c (no assignment at c or below).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "direct_cycle.h"
#include "line_generator.h"
#include "scholl_data.h"
#include "shortest_cycle.h"

using namespace balanceamento;
using namespace balanceamento::testing;

namespace {

// The classic instances: each graph with its range of station counts.
struct StationRange {
  const char* graph;
  int first, last;
};
constexpr StationRange ClassicSet[] = {
    {"BUXEY", 7, 14},   {"GUNTHER", 6, 15},  {"KILBRID", 3, 11},  {"LUTZ1", 8, 12},    {"LUTZ2", 9, 28},
    {"SAWYER30", 7, 14}, {"TONGE70", 3, 25}, {"ARC83", 3, 22},    {"ARC111", 3, 27},   {"HAHN", 3, 10},
    {"WARNECKE", 3, 29}, {"WEE-MAG", 3, 30}, {"LUTZ3", 3, 23},    {"MUKHERJE", 3, 26}, {"BARTHOLD", 3, 15},
    {"BARTHOL2", 27, 51}, {"SCHOLL", 25, 52},
};

bool useDirect = false;

// The quick probes' answer, then the direct search alone until it proves
// its best assignment or the time runs out.
CycleSearch DirectAlone(const ExactProblem& problem, int stations, double timeLimit) {
  const auto deadline =
      DirectCycleSearch::Clock::now() + std::chrono::duration_cast<DirectCycleSearch::Clock::duration>(
                                            std::chrono::duration<double>(timeLimit > 0 ? timeLimit : 1e9));
  ExactLimits quick;
  quick.timeLimit = std::chrono::duration<double>(0);
  CycleSearch search = ShortestCycle(problem, stations, quick);
  if (search.proven || problem.times.size() < 2 || !problem.pinnedStation.empty()) return search;
  DirectCycleSearch direct(problem, stations, search.cycle, ExactLimits{}.memoryEntries);
  while (!direct.GaveUp() && DirectCycleSearch::Clock::now() < deadline) {
    DirectCycleSearch::Answer answer = direct.Run(search.lowerBound, search.cycle, deadline, {});
    if (answer.exhausted) {
      search.lowerBound = search.cycle;
      search.proven = true;
      break;
    }
    if (!answer.stations.empty()) {
      search.cycle = std::max(answer.cycle, search.lowerBound);
      search.solution.stations = std::move(answer.stations);
    }
  }
  return search;
}

// One line's shortest cycle time within the time limit, printed; whether it
// was proven.
bool RunOne(const std::string& name, const ExactProblem& problem, int stations, double timeLimit, double& seconds,
            CycleSearch& search) {
  ExactLimits limits;
  if (timeLimit > 0) limits.timeLimit = std::chrono::duration<double>(timeLimit);
  const auto start = std::chrono::steady_clock::now();
  search = useDirect ? DirectAlone(problem, stations, timeLimit) : ShortestCycle(problem, stations, limits);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int width = name.size() > 9 ? 24 : 9;  // graph names, or the generated lines' settings
  std::printf("%-*s m=%3d C=%7lld lb=%7lld %-7s %9.4f s\n", width, name.c_str(), stations,
              static_cast<long long>(search.cycle), static_cast<long long>(search.lowerBound),
              search.proven ? "proven" : "OPEN", seconds);
  std::fflush(stdout);
  return search.proven;
}

int RunGenerated(int every, double timeLimit) {
  int run = 0, proven = 0, index = 0;
  double total = 0;
  std::uint64_t seed = 2026;
  for (const double strength : {0.2, 0.6, 0.9})
    for (const GraphShape shape : {GraphShape::Mixed, GraphShape::Chains, GraphShape::Bottlenecks})
      for (const TimeDistribution times : {TimeDistribution::PeakMiddle, TimeDistribution::Bimodal}) {
        const LineSettings settings{100, 1000, times, strength, shape, seed++};
        const ExactProblem line = GenerateLine(settings);
        char name[64];
        std::snprintf(name, sizeof name, "%s/%.1f/%s", NameOf(times).c_str(), strength, NameOf(shape).c_str());
        for (int stations = 10; stations <= 60; stations += 10) {
          if (index++ % every != 0) continue;
          double seconds = 0;
          CycleSearch search;
          proven += RunOne(name, line, stations, timeLimit, seconds, search) ? 1 : 0;
          ++run;
          total += seconds;
        }
      }
  std::printf("\n%d instances, %d proven; total %.3f s\n", run, proven, total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = SCHOLL_DATA_DIR;
  std::string set = "classic";
  int maxTasks = -1;
  int every = 1;
  std::string onlyGraph;
  int onlyStations = 0;
  double timeLimit = 10;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--direct") {
      useDirect = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value\n", option.c_str());
      return 2;
    }
    const std::string value = argv[i + 1];
    if (option == "--data") data = value;
    else if (option == "--set") set = value;
    else if (option == "--max-tasks") maxTasks = std::stoi(value);
    else if (option == "--graph") onlyGraph = value;
    else if (option == "--stations") onlyStations = std::stoi(value);
    else if (option == "--every") every = std::max(1, std::stoi(value));
    else if (option == "--time-limit") timeLimit = std::stod(value);
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  if (set != "classic" && set != "pairs" && set != "generated") {
    std::fprintf(stderr, "unknown set %s (classic, pairs or generated)\n", set.c_str());
    return 2;
  }
  if (set == "generated") return RunGenerated(every, timeLimit);
  if (maxTasks < 0) maxTasks = set == "pairs" ? 200 : 1 << 30;
  const std::vector<SchollInstance> table = ReadSchollInstances(data);
  std::map<std::string, std::string> fileOf;
  std::map<std::string, int> tasksOf;
  for (const SchollInstance& instance : table) {
    fileOf[instance.graph] = instance.file;
    tasksOf[instance.graph] = instance.tasks;
  }

  // The instances, in the order they run.
  std::vector<std::pair<std::string, int>> instances;
  if (set == "classic") {
    for (const StationRange& range : ClassicSet) {
      if (!fileOf.count(range.graph)) {
        std::fprintf(stderr, "no graph %s in %s\n", range.graph, data.c_str());
        return 2;
      }
      for (int m = range.first; m <= range.last; ++m) instances.emplace_back(range.graph, m);
    }
  } else {
    std::set<std::pair<std::string, int>> pairs;
    for (const SchollInstance& instance : table) pairs.insert({instance.graph, instance.minimum});
    instances.assign(pairs.begin(), pairs.end());
  }

  // What the station-count table says of the shortest cycle time for m
  // stations: it is at most every c whose minimum is m or less (so the
  // lower bound may not exceed c), and above every c whose minimum is more
  // than m (so no assignment fits there).
  const auto contradicts = [&](const std::string& graph, int stations, std::int64_t cycle, std::int64_t bound) {
    for (const SchollInstance& row : table) {
      if (row.graph != graph) continue;
      if (row.minimum <= stations && bound > row.cycle) return true;
      if (row.minimum > stations && cycle <= row.cycle) return true;
    }
    return false;
  };

  int run = 0, proven = 0, wrong = 0, index = 0;
  double total = 0, slowest = 0;
  std::string slowestName;
  for (const auto& [graph, stations] : instances) {
    if (tasksOf[graph] > maxTasks || (!onlyGraph.empty() && graph != onlyGraph) ||
        (onlyStations > 0 && stations != onlyStations))
      continue;
    if (index++ % every != 0) continue;
    const std::string& file = fileOf[graph];
    const std::optional<In2Line> line = ReadIn2File(data + "/" + file);
    if (!line) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    double seconds = 0;
    CycleSearch search;
    proven += RunOne(graph, ProblemOfIn2(*line, 0), stations, timeLimit, seconds, search) ? 1 : 0;
    ++run;
    if (contradicts(graph, stations, search.cycle, search.lowerBound)) {
      ++wrong;
      std::printf("WRONG: the station-count table contradicts %s m=%d\n", graph.c_str(), stations);
    }
    total += seconds;
    if (seconds > slowest) {
      slowest = seconds;
      slowestName = graph + " m=" + std::to_string(stations);
    }
  }
  std::printf("\n%d instances, %d proven; total %.3f s, slowest %.3f s (%s)\n", run, proven, total, slowest,
              slowestName.c_str());
  return wrong == 0 ? 0 : 1;
}
