#include "exact_job.h"

#include "line_file.h"

namespace balanceamento {

ExactJob::ExactJob(WorkDirectory work, std::filesystem::path lineFile, float cycleTime)
    : work_(std::move(work)),
      lineFile_(std::move(lineFile)),
      cycleTime_(cycleTime),
      thread_([this](std::stop_token stop) { Work(std::move(stop)); }) {}

ExactJob::ExactJob(WorkDirectory work, std::filesystem::path lineFile, Stations stations)
    : work_(std::move(work)),
      lineFile_(std::move(lineFile)),
      cycleTime_(0),
      stations_(stations.count),
      thread_([this](std::stop_token stop) { Work(std::move(stop)); }) {}

ExactJob::~ExactJob() {
  Abandon();
  // The jthread joins here.
}

void ExactJob::Cancel() { thread_.request_stop(); }

void ExactJob::Abandon() {
  abandoned_ = true;
  thread_.request_stop();
}

ExactJob::Progress ExactJob::CurrentProgress() const {
  const std::lock_guard lock(progressMutex_);
  Progress progress = progress_;
  progress.elapsed = std::chrono::steady_clock::now() - start_;
  return progress;
}

void ExactJob::SearchStations(std::stop_token stop) {
  StationsLoad load;
  {
    const WorkLock lock(work_);
    if (lock.Held()) {
      SplitResult split = SplitLineOrIn2File(work_, lineFile_);
      descriptions_ = std::move(split.descriptions);
      load = LoadForStations(*state_, work_, split);
    } else {
      load.run.result.outcome = RunOutcome::LineFileUnavailable;
    }
  }
  run_ = load.run;
  if (run_.result.Completed() && run_.timesSupported) {
    {
      const std::lock_guard lock(progressMutex_);
      progress_.searching = true;
    }
    ExactLimits limits;
    limits.stop = stop;
    const CycleSearch search = SearchForStations(load, stations_, limits, [this](float cycle, float lowerBound) {
      const std::lock_guard lock(progressMutex_);
      progress_.cycle = cycle;
      progress_.cycleLowerBound = lowerBound;
    });
    if (abandoned_) {
      run_.result.outcome = RunOutcome::ReportNotWritten;  // nobody reads it
    } else {
      const WorkLock lock(work_);
      if (lock.Held()) StoreStationsSolution(*state_, work_, load, search, run_);
      else run_.result.outcome = RunOutcome::ReportNotWritten;
    }
  }
  finished_.store(true, std::memory_order_release);
}

void ExactJob::Work(std::stop_token stop) {
  if (stations_ > 0) {
    SearchStations(std::move(stop));
    return;
  }
  ExactLoad load;
  {
    const WorkLock lock(work_);
    if (lock.Held()) {
      SplitResult split = SplitLineOrIn2File(work_, lineFile_);
      descriptions_ = std::move(split.descriptions);
      load = LoadExactProblem(*state_, work_, split, cycleTime_);
    } else {
      load.run.result.outcome = RunOutcome::LineFileUnavailable;
    }
  }
  run_ = load.run;
  if (run_.result.Completed() && run_.timesSupported) {
    {
      const std::lock_guard lock(progressMutex_);
      progress_.searching = true;
    }
    ExactLimits limits;
    limits.stop = stop;
    limits.progress = [this](const ExactProgress& now) {
      const std::lock_guard lock(progressMutex_);
      progress_.stations = now.stations;
      progress_.lowerBound = now.lowerBound;
    };
    const ExactSolution solution = SolveExactly(load.problem, limits);
    if (abandoned_) {
      run_.result.outcome = RunOutcome::ReportNotWritten;  // nobody reads it
    } else {
      const WorkLock lock(work_);
      if (lock.Held()) StoreExactSolution(*state_, work_, solution, run_);
      else run_.result.outcome = RunOutcome::ReportNotWritten;
    }
  }
  finished_.store(true, std::memory_order_release);
}

}  // namespace balanceamento
