/*
 * Runs an exact balancing on a thread of its own, which the constructors start. Work picks one of
 * two runs by stations_, and each hands RunInSteps three callbacks: load, search and store. They
 * pass data through members: the load fills descriptions_, mix_, the task table in state_ and
 * pinsStart_, and the later callbacks read them. progressMutex_ guards progress_ alone, since that
 * is read during the run; run_ and the other results may be read only once Finished returns true.
 */
#include "exact_job.h"

#include "line_file.h"
#include "run_in_steps.h"

#include <new>
#include <optional>

namespace balanceamento {

// stations_ keeps its in-class 0 here, which makes Work choose Exactly.
ExactJob::ExactJob(WorkDirectory work, std::filesystem::path lineFile, float cycleTime, Pins pins,
                   std::optional<RulesOfLine> rules, std::optional<ModelsOfLine> models)
    : work_(std::move(work)),
      lineFile_(std::move(lineFile)),
      cycleTime_(cycleTime),
      pins_(std::move(pins)),
      rules_(std::move(rules)),
      models_(std::move(models)),
      thread_([this](std::stop_token stop) { Work(std::move(stop)); }) {}

// The count must be at least 1: with 0 or less, Work would choose Exactly with the cycle time of 0
// set here.
ExactJob::ExactJob(WorkDirectory work, std::filesystem::path lineFile, Stations stations, Pins pins,
                   std::optional<RulesOfLine> rules, std::optional<ModelsOfLine> models)
    : work_(std::move(work)),
      lineFile_(std::move(lineFile)),
      cycleTime_(0),
      stations_(stations.count),
      pins_(std::move(pins)),
      rules_(std::move(rules)),
      models_(std::move(models)),
      thread_([this](std::stop_token stop) { Work(std::move(stop)); }) {}

ExactJob::~ExactJob() {
  // The jthread's own destructor requests a stop too, but only Abandon sets abandoned_, which
  // tells the run to store nothing.
  Abandon();
  // The jthread joins here.
}

// Leaves abandoned_ unset, the one difference from Abandon.
void ExactJob::Cancel() { thread_.request_stop(); }

void ExactJob::Abandon() {
  // The flag goes up before the stop: a search may return as soon as the stop is requested, and
  // the run must by then see that it is abandoned.
  abandoned_ = true;
  thread_.request_stop();
}

ExactJob::Progress ExactJob::CurrentProgress() const {
  const std::lock_guard lock(progressMutex_);
  // Copied under the lock, so that a count and its bound come from the same update.
  Progress progress = progress_;
  progress.elapsed = std::chrono::steady_clock::now() - start_;
  return progress;
}

void ExactJob::Work(std::stop_token stop) {
  run_ = stations_ > 0 ? ForStations(std::move(stop)) : Exactly(std::move(stop));
  // Must stay the last write: its release pairs with the acquire in Finished, so a thread that
  // reads true also sees run_ and all the run wrote before.
  finished_.store(true, std::memory_order_release);
}

ExactLimits ExactJob::Searching(const std::stop_token& stop) {
  {
    const std::lock_guard lock(progressMutex_);
    progress_.searching = true;
  }
  ExactLimits limits;
  limits.stop = stop;
  limits.start = pinsStart_;
  return limits;
}

ExactRun ExactJob::ForStations(std::stop_token stop) {
  return RunInSteps<StationsLoad>(
      work_, lineFile_,
      [this](const SplitResult& split) {
        descriptions_ = split.descriptions;
        StationsLoad load;
        // The means must replace the time column before the load reads it, and only a successful
        // split has columns to rewrite. Without models the result keeps its default, which counts
        // as completed.
        if (models_ && (load.run.result = OutcomeOfSplit(split)).Completed())
          load.run.result = UseMeanTimes(work_, split, *models_, mix_);
        if (!load.run.result.Completed()) return load;
        load = LoadForStations(*state_, work_, split, rules_ ? &*rules_ : nullptr);
        // Pins are given by task number, so they can be turned into rows only once the table is
        // loaded.
        if (load.run.result.Completed()) pinsStart_ = PinTasks(state_->Tasks, pins_, load.scaled.problem);
        return load;
      },
      [this, &stop](const StationsLoad& load) {
        return SearchForStations(load, stations_, Searching(stop), [this](float cycle, float lowerBound) {
          const std::lock_guard lock(progressMutex_);
          progress_.cycle = cycle;
          progress_.cycleLowerBound = lowerBound;
        });
      },
      [this](const StationsLoad& load, const CycleSearch& found, ExactRun& run) {
        if (found.solution.stations.empty() && !load.Problem().times.empty() && load.rulesKept.empty())
          run.result = PinsNotKeptResult(state_->Tasks, load.Problem(), found.unsatisfiable);
        else StoreStationsSolution(*state_, work_, load, found, run);
        // Comes after the store, which fills both state_->Best and the report that the table is
        // added to.
        if (models_ && run.result.Completed())
          run.result = AppendModelTable(work_, mix_, state_->Tasks, state_->Best, run.report);
      },
      &abandoned_);
}

ExactRun ExactJob::Exactly(std::stop_token stop) {
  return RunInSteps<ExactLoad>(
      work_, lineFile_,
      [this](const SplitResult& split) {
        descriptions_ = split.descriptions;
        ExactLoad load;
        if (models_ && (load.run.result = OutcomeOfSplit(split)).Completed())
          load.run.result = UseMeanTimes(work_, split, *models_, mix_);
        if (!load.run.result.Completed()) return load;
        // Loads with the mean times first: EveryModelProblem overwrites load.problem.times row by
        // row and needs it at its full size.
        load = LoadExactProblem(*state_, work_, split, cycleTime_, rules_ ? &*rules_ : nullptr);
        // Every model within the cycle time: each load is checked in every model.
        if (load.run.result.Completed() && models_ && models_->everyModel)
          load.run.result = EveryModelProblem(mix_, cycleTime_, load.problem);
        if (load.run.result.Completed()) pinsStart_ = PinTasks(state_->Tasks, pins_, load.problem);
        return load;
      },
      [this, &stop](const ExactLoad& load) {
        ExactLimits limits = Searching(stop);
        limits.progress = [this](const ExactProgress& now) {
          const std::lock_guard lock(progressMutex_);
          progress_.stations = now.stations;
          progress_.lowerBound = now.lowerBound;
        };
        return SolveExactly(load.problem, limits);
      },
      [this](const ExactLoad& load, const ExactSolution& found, ExactRun& run) {
        if (found.stations.empty() && !load.problem.times.empty() && load.rulesKept.empty())
          run.result = PinsNotKeptResult(state_->Tasks, load.problem, found.unsatisfiable);
        else StoreExactSolution(*state_, work_, load, found, run);
        if (models_ && run.result.Completed())
          run.result = AppendModelTable(work_, mix_, state_->Tasks, state_->Best, run.report);
      },
      &abandoned_);
}

}  // namespace balanceamento
