// How fast an exact search stops when the user cancels it: the time from
// ExactJob::Cancel to the end of the worker (which then stores the best
// assignment's report), on the classic instance that takes the solver
// longest, ARC111 at cycle time 11570 (about a second to prove).
//
//   cancel_bench [--repeats N]
//
// Cancels after each of several delays, from the start of the job to most
// of the way through the search, N times each (default 5), and prints every
// latency, then the median and the largest. The target is under 100 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "exact_job.h"
#include "parameters.h"

using namespace balanceamento;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  int repeats = 5;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--repeats") repeats = std::max(1, std::atoi(argv[i + 1]));

  std::string pattern = (std::filesystem::temp_directory_path() / "cancel-bench-XXXXXX").string();
  const std::filesystem::path directory = ::mkdtemp(pattern.data());
  const WorkDirectory work(directory);
  const std::filesystem::path line = std::filesystem::path(SCHOLL_DATA_DIR) / "ARC111.IN2";
  const float cycle = CycleTimeWithMargin(11570);

  std::vector<double> latencies;
  for (const int delayMs : {0, 5, 20, 50, 100, 200, 400, 600, 800}) {
    for (int r = 0; r < repeats; ++r) {
      ExactJob job(work, line, cycle);
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      const Clock::time_point cancelled = Clock::now();
      job.Cancel();
      while (!job.Finished()) std::this_thread::sleep_for(std::chrono::microseconds(50));
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - cancelled).count();
      latencies.push_back(ms);
      std::printf("cancel after %4d ms: stopped in %7.2f ms (%d stations, %s)\n", delayMs, ms, job.Run().stations,
                  job.Run().proven ? "proven" : "not proven");
    }
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("%zu cancels: median %.2f ms, largest %.2f ms\n", latencies.size(), latencies[latencies.size() / 2],
              latencies.back());
  std::filesystem::remove_all(directory);
  return 0;
}
