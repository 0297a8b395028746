// Run time of the balancing engine on 200-task lines: a whole run (one load
// of the column files, then the iterations), reported per iteration.
//
//   build/bench/engine_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine.h"
#include "line_file.h"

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
      if (linked(random)) predecessors += (predecessors.empty() ? "" : ",") + std::to_string(earlier);
    line += std::to_string(task) + "\tT\t" + std::to_string(time(random)) + "\t" +
            (predecessors.empty() ? "-" : predecessors) + "\n";
  }
  return line + "\n";
}

class Fixture {
 public:
  Fixture(double density) : work_(MakeDirectory()) {
    const auto path = work_.path() / "linha.txt";
    std::ofstream(path) << MakeLine(200, density, 1);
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

void BM_Run(benchmark::State& benchState, double density) {
  Fixture fixture(density);
  auto state = std::make_unique<BalancingState>();
  RandomGenerator random(42);
  const auto iterations = static_cast<std::int32_t>(benchState.range(0));
  for (auto _ : benchState) {
    const RunResult result = RunIterations(*state, fixture.work(), fixture.taskCount(), 500.00001f, iterations, random);
    if (!result.Completed()) benchState.SkipWithError("the line did not load");
    benchmark::DoNotOptimize(state->Best.BestStationCount);
  }
  benchState.SetItemsProcessed(benchState.iterations() * iterations);
  benchState.counters["stations"] = state->Best.BestStationCount;
}

void BM_RunSparse(benchmark::State& state) { BM_Run(state, 0.02); }
void BM_RunDense(benchmark::State& state) { BM_Run(state, 0.2); }

BENCHMARK(BM_RunSparse)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunDense)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
