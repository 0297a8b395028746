// The exact solver over generated lines (tests/line_generator.h): each
// combination of time distribution, order strength (0.2, 0.6, 0.9) and
// graph shape, with more lines of the peak-in-the-middle kind, where a
// station holds two or three tasks. Per line: stations, bound, time; then
// the proven count, the total and median time, the 10 slowest and the
// process's peak memory.
//
//   generated_bench [--tasks N] [--per-cell K] [--every K] [--time-limit SECONDS]
//                   [--seed S] [--list] [--write-alb DIR]
//
// --per-cell K scales the set: K lines of the middle kind, K/2 bimodal and
// K/4 of the bottom kind in each of the 9 cells of order strength and
// shape (default 16: 252 lines). --every K runs every K-th line only.
// --list prints each line's settings and order strength without solving.
// --write-alb DIR writes each line, without solving it, as DIR/NAME.alb in
// the public benchmark's format (tasks renumbered in a topological order,
// as that format requires), to run other solvers on the same lines.
// Each line stops after --time-limit seconds (default 10).

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "exact_solver.h"
#include "line_generator.h"

using namespace balanceamento;
using namespace balanceamento::testing;

namespace {

// The line in the public benchmark's .alb format, its tasks numbered from 1
// in a topological order (every predecessor numbered before its
// successors).
bool WriteAlb(const std::string& path, const ExactProblem& line, double orderStrength) {
  const std::size_t n = line.times.size();
  std::vector<int> waiting(n), number(n, 0);
  std::vector<std::vector<std::int32_t>> successors(n);
  std::vector<std::size_t> ready;
  for (std::size_t j = 0; j < n; ++j) {
    waiting[j] = static_cast<int>(line.predecessors[j].size());
    for (std::int32_t i : line.predecessors[j])
      successors[static_cast<std::size_t>(i)].push_back(static_cast<std::int32_t>(j));
    if (waiting[j] == 0) ready.push_back(j);
  }
  std::vector<std::size_t> order;
  while (!ready.empty()) {
    const std::size_t i = ready.back();
    ready.pop_back();
    order.push_back(i);
    number[i] = static_cast<int>(order.size());
    for (std::int32_t j : successors[i])
      if (--waiting[static_cast<std::size_t>(j)] == 0) ready.push_back(static_cast<std::size_t>(j));
  }
  std::ofstream out(path);
  out << "<number of tasks>\n" << n << "\n\n<cycle time>\n" << line.capacity << "\n\n<order strength>\n"
      << orderStrength << "\n\n<task times>\n";
  for (std::size_t k = 0; k < order.size(); ++k) out << k + 1 << ' ' << line.times[order[k]] << '\n';
  out << "\n<precedence relations>\n";
  for (std::size_t i : order)
    for (std::int32_t j : successors[i]) out << number[i] << ',' << number[static_cast<std::size_t>(j)] << '\n';
  out << "\n<end>\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  int tasks = 100, perCell = 16, every = 1;
  double timeLimit = 10;
  std::uint64_t seed = 2026;
  bool list = false;
  std::string albDirectory;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--list") {
      list = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", option.c_str());
      return 2;
    }
    const std::string value = argv[++i];
    if (option == "--tasks") tasks = std::stoi(value);
    else if (option == "--per-cell") perCell = std::max(1, std::stoi(value));
    else if (option == "--every") every = std::max(1, std::stoi(value));
    else if (option == "--time-limit") timeLimit = std::stod(value);
    else if (option == "--seed") seed = std::stoull(value);
    else if (option == "--write-alb") albDirectory = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }

  std::vector<LineSettings> set;
  for (const double strength : {0.2, 0.6, 0.9})
    for (const GraphShape shape : {GraphShape::Mixed, GraphShape::Chains, GraphShape::Bottlenecks})
      for (const auto& [times, count] : {std::pair{TimeDistribution::PeakMiddle, perCell},
                                         std::pair{TimeDistribution::Bimodal, std::max(1, perCell / 2)},
                                         std::pair{TimeDistribution::PeakBottom, std::max(1, perCell / 4)}})
        for (int k = 0; k < count; ++k)
          set.push_back(LineSettings{tasks, 1000, times, strength, shape, seed + set.size()});

  struct Result {
    std::string name;
    double seconds;
  };
  std::vector<Result> results;
  int proven = 0;
  double total = 0;
  for (std::size_t index = 0; index < set.size(); index += static_cast<std::size_t>(every)) {
    const LineSettings& settings = set[index];
    const ExactProblem line = GenerateLine(settings);
    char name[96];
    std::snprintf(name, sizeof name, "%s/%.1f/%s/%llu", NameOf(settings.times).c_str(), settings.orderStrength,
                  NameOf(settings.shape).c_str(), static_cast<unsigned long long>(settings.seed));
    if (list) {
      std::printf("%-34s n=%d OS=%.3f\n", name, tasks, OrderStrengthOf(line));
      continue;
    }
    if (!albDirectory.empty()) {
      std::string file = name;
      std::replace(file.begin(), file.end(), '/', '_');
      if (!WriteAlb(albDirectory + "/" + file + ".alb", line, OrderStrengthOf(line))) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 2;
      }
      continue;
    }
    ExactLimits limits;
    if (timeLimit > 0) limits.timeLimit = std::chrono::duration<double>(timeLimit);
    const auto start = std::chrono::steady_clock::now();
    const ExactSolution solution = SolveExactly(line, limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    proven += solution.proven ? 1 : 0;
    total += seconds;
    results.push_back({name, seconds});
    std::printf("%-34s found=%3zu lb=%3d %-6s %8.3f s %12llu nodes\n", name, solution.stations.size(),
                solution.lowerBound, solution.proven ? "proven" : "OPEN", seconds,
                static_cast<unsigned long long>(solution.nodes));
    std::fflush(stdout);
  }
  if (list || !albDirectory.empty() || results.empty()) return 0;

  std::vector<Result> byTime = results;
  std::sort(byTime.begin(), byTime.end(), [](const Result& a, const Result& b) { return a.seconds > b.seconds; });
  const double median = byTime[byTime.size() / 2].seconds;
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("\n%zu lines of %d tasks, %d proven; total %.3f s, median %.3f s, peak memory %.0f MB\nslowest:",
              results.size(), tasks, proven, total, median, static_cast<double>(usage.ru_maxrss) / 1024.0);
  for (std::size_t k = 0; k < std::min<std::size_t>(10, byTime.size()); ++k)
    std::printf(" %s (%.2f s)", byTime[k].name.c_str(), byTime[k].seconds);
  std::printf("\n");
  return 0;
}
