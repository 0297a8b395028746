#pragma once

// An exact run on its own thread, for the windows: the window starts it,
// reads its progress while it runs, may cancel it, and takes its result
// once it has finished. The job has its own engine state; it shares nothing
// with the window's run but the work directory, which it takes turns on
// through the WorkLock (only while it reads the line and while it stores the
// report, never during the search).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "balancing_state.h"
#include "exact_run.h"
#include "models_run.h"
#include "work_directory.h"

namespace balanceamento {

class ExactJob {
 public:
  // Starts the run of the line file (a line file or an ".IN2" file) at the
  // cycle time (the user's value plus the margin), with no time limit.
  // `pins` keeps tasks in their stations (nothing when empty); `rules`, the
  // line's rules, when it has any; `models`, the models built on the line,
  // when given (balanced on the weighted mean times, the models' table after
  // the report; with `everyModel`, each model within the cycle time).
  ExactJob(WorkDirectory work, std::filesystem::path lineFile, float cycleTime, Pins pins = {},
           std::optional<RulesOfLine> rules = std::nullopt, std::optional<ModelsOfLine> models = std::nullopt);
  // Starts the search for the shortest cycle time with `stations` stations
  // (at least 1) instead.
  struct Stations {
    std::int32_t count = 1;
  };
  ExactJob(WorkDirectory work, std::filesystem::path lineFile, Stations stations, Pins pins = {},
           std::optional<RulesOfLine> rules = std::nullopt, std::optional<ModelsOfLine> models = std::nullopt);
  // Abandons a run still going (see Abandon) and waits for its thread.
  ~ExactJob();
  ExactJob(const ExactJob&) = delete;
  ExactJob& operator=(const ExactJob&) = delete;

  // Stops the search; the best assignment found so far is stored and
  // reported as a completed run that is not proven.
  void Cancel();
  // Stops the search and stores nothing: the results file stays as it is.
  void Abandon();

  struct Progress {
    bool searching = false;          // the line is loaded and the search runs
    std::int32_t stations = 0;       // of the best assignment so far (0: none yet)
    std::int32_t lowerBound = 0;
    float cycle = 0;                 // shortest cycle time: the best so far (0: none yet)
    float cycleLowerBound = 0;
    std::chrono::steady_clock::duration elapsed{};
  };
  Progress CurrentProgress() const;

  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  // Once Finished: the run (its report is the one it stored) and the state
  // that holds its best solution and its task table.
  const ExactRun& Run() const { return run_; }
  const BalancingState& State() const { return *state_; }
  const std::vector<std::string>& Descriptions() const { return descriptions_; }
  bool ForStations() const { return stations_ > 0; }
  // Once Finished, with models: the mix by the line's rows.
  const LineMix* Mix() const { return models_ ? &mix_ : nullptr; }

 private:
  void Work(std::stop_token stop);
  ExactRun ForStations(std::stop_token stop);
  ExactRun Exactly(std::stop_token stop);
  // The line is loaded and the search begins: says so, and gives its
  // limits (the stop, the pins' balance to start from).
  ExactLimits Searching(const std::stop_token& stop);

  const WorkDirectory work_;
  const std::filesystem::path lineFile_;
  const float cycleTime_;
  const std::int32_t stations_ = 0;  // > 0: the shortest cycle time for so many stations
  const Pins pins_;
  const std::optional<RulesOfLine> rules_;
  const std::optional<ModelsOfLine> models_;
  LineMix mix_;
  std::vector<std::vector<std::int32_t>> pinsStart_;  // the pins' balance, by row once loaded
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<BalancingState> state_ = std::make_unique<BalancingState>();
  ExactRun run_;
  std::vector<std::string> descriptions_;  // of the line's rows, in table order
  std::atomic<bool> abandoned_ = false;
  std::atomic<bool> finished_ = false;
  mutable std::mutex progressMutex_;
  Progress progress_;
  std::jthread thread_;  // last: started once everything above exists
};

}  // namespace balanceamento
