#pragma once

// Runs on a line that builds several models, balanced on each task's
// demand-weighted mean time: the models file read, the split line's time
// column replaced by the mean times before the load (so every method and
// report sees them), and each model's station times after the run.

#include <filesystem>
#include <string>
#include <vector>

#include "balancing_state.h"
#include "line_file.h"
#include "model_mix.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento {

// A line's models with the name of their file, as messages name it.
struct ModelsOfLine {
  std::string file;
  ModelMix mix;
};

// Reads a models file into `into`. LineFileUnavailable (with the file and
// the reason) when it cannot be read, ModelsInvalid when it holds a fault;
// otherwise completed.
RunResult ReadModelsFile(const std::filesystem::path& file, ModelsOfLine& into);

// On a line just split: the time column file rewritten with each row's
// demand-weighted mean time (to six decimals), and the mix by the line's
// rows in `line`. ModelsInvalid when the file and the line disagree (a
// task the line lacks, or one missing from the file); ColumnFilesUnavailable
// when the column files cannot be read or written. The caller holds the
// WorkLock.
RunResult UseMeanTimes(const WorkDirectory& work, const SplitResult& split, const ModelsOfLine& models,
                       LineMix& line);

// The text that follows the report of a balance of a line with models:
// each model's time in each station.
std::string ModelStationTable(const LineMix& line, const TaskTable& tasks, const BestSolution& best);

// A completed run's report followed by the models' table, in the results
// file and in `report`; ReportNotWritten when the file cannot be written.
// The caller holds the WorkLock.
RunResult AppendModelTable(const WorkDirectory& work, const LineMix& line, const BalancingState& state,
                           std::string& report);

}  // namespace balanceamento
