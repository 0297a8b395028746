// Run time of the balancing engine on 200-task lines, sparse and dense
// precedence: a whole run (one load of the column files, then the
// iterations), beside the straightforward loop of one construction per
// iteration, with the ratio of the two printed at the end. Then whole runs
// on 1000-task lines with as many predecessors per task.
//
//   build/bench/engine_bench                           full measurement
//   build/bench/engine_bench --benchmark_min_time=0    one pass of each
//   (the suite's short pass leaves out the straightforward loop of 10000)
//
// Peak memory of a whole run does not grow with the iterations; compare
//   /usr/bin/time -f %M build/tools/balanceamento-lote LINE 500 1
//   /usr/bin/time -f %M build/tools/balanceamento-lote LINE 500 2147483647

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "classic.h"
#include "line_file.h"
#include "oracle.h"

namespace {

using namespace balanceamento;

// A reproducible line of `tasks` tasks: each task names each earlier one as
// a predecessor with the given probability, times from 1 to 100.
std::string MakeLine(int tasks, double density, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> time(1, 100);
  std::bernoulli_distribution linked(density);
  std::string line;
  for (int task = 1; task <= tasks; ++task) {
    std::string predecessors;
    for (int earlier = 1; earlier < task; ++earlier)
      if (linked(random)) {
        if (!predecessors.empty()) predecessors += ',';
        predecessors += std::to_string(earlier);
      }
    line += std::to_string(task) + "\tT\t" + std::to_string(time(random)) + "\t" +
            (predecessors.empty() ? "-" : predecessors) + "\n";
  }
  return line + "\n";
}

class Fixture {
 public:
  Fixture(int tasks, double density) : work_(MakeDirectory()) {
    const auto path = work_.path() / "linha.txt";
    std::ofstream(path) << MakeLine(tasks, density, 1);
    taskCount_ = SplitLineFile(work_, path).taskCount;
  }
  ~Fixture() { std::filesystem::remove_all(work_.path()); }
  const WorkDirectory& work() const { return work_; }
  std::int64_t taskCount() const { return taskCount_; }

 private:
  static std::filesystem::path MakeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
  }
  WorkDirectory work_;
  std::int64_t taskCount_ = 0;
};

constexpr float CycleTime = 500.00001f;
constexpr double Independent = 0.0, Sparse = 0.02, Dense = 0.2;

void Run(benchmark::State& benchState, double density, int tasks = 200) {
  Fixture fixture(tasks, density);
  auto state = std::make_unique<BalancingState>();
  RandomGenerator random(42);
  const auto iterations = static_cast<std::int32_t>(benchState.range(0));
  for (auto _ : benchState) {
    if (!RunIterations(*state, fixture.work(), fixture.taskCount(), CycleTime, iterations, random).Completed())
      benchState.SkipWithError("the line did not load");
    benchmark::DoNotOptimize(state->Best.BestStationCount);
  }
  benchState.SetItemsProcessed(benchState.iterations() * std::max(iterations, 1));  // items: balancing iterations
  benchState.counters["stations"] = state->Best.BestStationCount;
  benchState.counters["starts"] = state->Memo.EntryCount;
}

void Oracle(benchmark::State& benchState, double density) {
  Fixture fixture(200, density);
  RandomGenerator random(42);
  const auto iterations = static_cast<std::int32_t>(benchState.range(0));
  for (auto _ : benchState) {
    const testing::OracleRun run = testing::RunOracle(fixture.work(), fixture.taskCount(), CycleTime, iterations, random);
    benchmark::DoNotOptimize(run.best->BestStationCount);
  }
}

void BM_RunSparse(benchmark::State& state) { Run(state, Sparse); }
void BM_RunDense(benchmark::State& state) { Run(state, Dense); }
void BM_RunIndependent(benchmark::State& state) { Run(state, Independent); }
// 1000 tasks: the densities scaled so each task has as many predecessors
// on average as on the 200-task lines.
void BM_Run1000Sparse(benchmark::State& state) { Run(state, Sparse / 5, 1000); }
void BM_Run1000Dense(benchmark::State& state) { Run(state, Dense / 5, 1000); }
void BM_Run1000Independent(benchmark::State& state) { Run(state, Independent, 1000); }
void BM_OracleSparse(benchmark::State& state) { Oracle(state, Sparse); }
void BM_OracleDense(benchmark::State& state) { Oracle(state, Dense); }

BENCHMARK(BM_RunSparse)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OracleSparse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunDense)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OracleDense)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// No precedence at all: every task can come first, the most distinct solutions.
BENCHMARK(BM_RunIndependent)->Arg(10000)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run1000Sparse)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run1000Dense)->Arg(2147483647)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run1000Independent)->Arg(2147483647)->Unit(benchmark::kMicrosecond);

// Keeps the time of every run for the ratios printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (const char* kind : {"Sparse", "Dense"}) {
      for (const char* iterations : {"1000", "10000"}) {
        const auto fast = times_.find(std::string("BM_Run") + kind + "/" + iterations);
        const auto oracle = times_.find(std::string("BM_Oracle") + kind + "/" + iterations);
        if (fast != times_.end() && oracle != times_.end() && fast->second > 0)
          std::printf("%-6s %6s iterations: straightforward loop / run = %.0f\n", kind, iterations,
                      oracle->second / fast->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
