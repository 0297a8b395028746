#pragma once

// The three steps of a run that searches, for the windows' background job
// and the batch tool alike: the load holds the work directory (the line is
// split and loaded), the search holds nothing, so other operations may use
// the directory meanwhile, and the store holds it again.
//
//   load(const SplitResult&)            -> Loaded, whose `run` says how it went
//   search(const Loaded&)               -> what was found
//   store(const Loaded&, found, ExactRun&)  writes it, under the lock
//
// A search that runs out of memory ends the run with the outcome that says
// so; a lock that cannot be taken ends it with the lock's failure. When
// `abandoned` is given and set once the search ends, nobody wants the
// result: the run ends unwritten without waiting for the lock.

#include <atomic>
#include <filesystem>
#include <new>
#include <optional>

#include "balancing_run.h"
#include "exact_run.h"
#include "line_file.h"
#include "work_directory.h"

namespace balanceamento {

template <class Loaded, class Load, class Search, class Store>
ExactRun RunInSteps(const WorkDirectory& work, const std::filesystem::path& lineFile, Load load, Search search,
                    Store store, const std::atomic<bool>* abandoned = nullptr) {
  Loaded loaded;
  {
    const WorkLock lock(work);
    if (!lock.Held()) {
      loaded.run.result = LockFailure(work, lock);
      return loaded.run;
    }
    loaded = load(SplitLineOrIn2File(work, lineFile));
  }
  ExactRun run = loaded.run;
  if (!run.result.Completed()) return run;
  std::optional<decltype(search(loaded))> found;
  try {
    found.emplace(search(loaded));
  } catch (const std::bad_alloc&) {
    run.result = OutOfMemoryResult(static_cast<std::int64_t>(loaded.Problem().times.size()));
    return run;
  }
  if (abandoned && abandoned->load()) {
    run.result.outcome = RunOutcome::ReportNotWritten;
    return run;
  }
  const WorkLock lock(work);
  if (!lock.Held()) {
    run.result = LockFailure(work, lock);
    return run;
  }
  store(loaded, *found, run);
  return run;
}

}  // namespace balanceamento
