// The exact solver over the classic benchmark instances: per-instance
// times, the total, and how many minima were proven and matched.
//
//   exact_bench [--data DIR] [--max-tasks N] [--graph NAME] [--cycle C] [--every K]
//               [--time-limit SECONDS] [--memory ENTRIES] [--rules K [--seed S]]
//               [--models mean|every]
//
// --rules K gives each instance K random zoning rules that an assignment
// keeps (tasks together from one of its stations, tasks apart from
// different ones, a task's station window around its station), drawn from
// the seed; the run then proves the fewest stations under them, and the
// known minimum is only a floor.
// --models turns each instance into a mix of three models (demands 5, 3
// and 2), each task's time in a model drawn around its own (60 % to 140 %,
// at most the cycle time, and now and then 0: the model does not need it);
// the run proves the fewest stations with the demand-weighted mean within
// the cycle time ("mean") or every model within it ("every"). The known
// minimum then does not apply.
// --every K runs every K-th instance only (a short form for CI). Each
// instance stops after --time-limit seconds (default 5; 0: no limit). The exit
// status is 1 when an answer contradicts the known minimum (fewer stations,
// a lower bound above it, or a proven count that differs); an instance left
// unproven is only counted.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exact_solver.h"
#include "models_run.h"
#include "scholl_data.h"

using namespace balanceamento;
using namespace balanceamento::testing;

namespace {

// `count` rules that `stations` (an assignment of the problem) keeps.
void AddRules(ExactProblem& problem, const std::vector<std::vector<std::int32_t>>& stations, int count,
              std::mt19937& random) {
  const auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
  problem.firstStation.assign(problem.times.size(), -1);
  problem.lastStation.assign(problem.times.size(), -1);
  std::vector<std::size_t> shared;  // stations of two tasks or more
  for (std::size_t s = 0; s < stations.size(); ++s)
    if (stations[s].size() > 1) shared.push_back(s);
  for (int made = 0, tries = 0; made < count && tries < 100 * count; ++tries) {
    const auto kind = random() % 3;
    if (kind == 0 && !shared.empty()) {
      const auto& station = stations[shared[pick(shared.size())]];
      const std::int32_t a = station[pick(station.size())], b = station[pick(station.size())];
      if (a == b) continue;
      problem.together.push_back({a, b});
    } else if (kind == 1 && stations.size() > 1) {
      std::vector<std::int32_t> group;
      std::vector<std::size_t> used;
      for (int k = 0; k < 2 + static_cast<int>(random() % 2) && used.size() < stations.size(); ++k) {
        const std::size_t s = pick(stations.size());
        if (std::find(used.begin(), used.end(), s) != used.end()) continue;
        used.push_back(s);
        group.push_back(stations[s][pick(stations[s].size())]);
      }
      if (group.size() < 2) continue;
      problem.apart.push_back(group);
    } else if (kind == 2) {
      const std::size_t s = pick(stations.size());
      const auto task = static_cast<std::size_t>(stations[s][pick(stations[s].size())]);
      if (problem.firstStation[task] >= 0) continue;
      const auto station = static_cast<std::int32_t>(s);
      problem.firstStation[task] = std::max(0, station - static_cast<std::int32_t>(random() % 2));
      problem.lastStation[task] = station + static_cast<std::int32_t>(random() % 2);
    } else {
      continue;
    }
    ++made;
  }
}

// Three models around each task's time of the line.
LineMix DrawMix(const In2Line& line, long long cycle, std::mt19937& random) {
  LineMix mix;
  mix.names = {"A", "B", "C"};
  mix.demands = {5, 3, 2};
  std::uniform_real_distribution<double> around(0.6, 1.4);
  for (const std::int64_t time : line.times) {
    std::vector<double> times;
    for (std::size_t m = 0; m < mix.names.size(); ++m) {
      const double drawn = random() % 10 == 0 ? 0.0 : std::round(static_cast<double>(time) * around(random));
      times.push_back(std::min(drawn, static_cast<double>(cycle)));
    }
    if (std::all_of(times.begin(), times.end(), [](double t) { return t == 0; }))
      times[0] = static_cast<double>(std::max<std::int64_t>(1, std::min<std::int64_t>(time, cycle)));
    double mean = 0;
    for (std::size_t m = 0; m < times.size(); ++m) mean += mix.demands[m] * times[m] / 10;
    mix.times.push_back(std::move(times));
    mix.mean.push_back(mean);
  }
  return mix;
}

// The mean within the cycle time, in whole units: each task's
// demand-weighted sum of its times against the cycle time times the total
// demand.
void UseMeanOfMix(const LineMix& mix, long long cycle, ExactProblem& problem) {
  for (std::size_t row = 0; row < mix.times.size(); ++row) {
    double weighted = 0;
    for (std::size_t m = 0; m < mix.demands.size(); ++m) weighted += mix.demands[m] * mix.times[row][m];
    problem.times[row] = std::llround(weighted);
  }
  problem.capacity = cycle * 10;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = SCHOLL_DATA_DIR;
  int maxTasks = 200;
  int every = 1;
  std::string onlyGraph;
  long long onlyCycle = 0;
  double timeLimit = 5;  // the longest an instance should take
  std::size_t memoryEntries = ExactLimits{}.memoryEntries;
  int rules = 0;
  unsigned seed = 36;
  std::string models;  // "mean" or "every": a mix of three models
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
    else if (option == "--rules") rules = std::stoi(value);
    else if (option == "--seed") seed = static_cast<unsigned>(std::stoul(value));
    else if (option == "--models" && (value == "mean" || value == "every")) models = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  const std::vector<SchollInstance> instances = ReadSchollInstances(data);
  std::mt19937 random(seed);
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
    ExactProblem problem = ProblemOfIn2(*line, instance.cycle);
    if (rules > 0) {
      // The rules come from the priority rules' assignment, which keeps them.
      ExactLimits quick;
      quick.timeLimit = std::chrono::duration<double>(0);
      AddRules(problem, SolveExactly(problem, quick).stations, rules, random);
    }
    if (!models.empty()) {
      const LineMix mix = DrawMix(*line, instance.cycle, random);
      if (models == "mean") {
        UseMeanOfMix(mix, instance.cycle, problem);
      } else if (!UseEveryModel(mix, static_cast<float>(instance.cycle), problem)) {
        std::fprintf(stderr, "%s: the mix has no whole units\n", instance.file.c_str());
        return 2;
      }
    }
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
    // Under rules the known minimum is a floor only; a mix is another line.
    const bool contradicts = !models.empty() ? solution.stations.empty()
                             : rules > 0     ? stations < instance.minimum || solution.stations.empty()
                                       : stations < instance.minimum || solution.lowerBound > instance.minimum ||
                                             (solution.proven && stations != instance.minimum);
    if (contradicts) {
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
