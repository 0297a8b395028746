#pragma once

// Runs on a line that builds several models, balanced on each task's
// demand-weighted mean time: the models file read, the split line's time
// column replaced by the mean times before the load (so every method and
// report sees them), and each model's station times after the run.

#include <filesystem>
#include <string>
#include <vector>

#include "balancing_state.h"
#include "exact_problem.h"
#include "line_file.h"
#include "model_mix.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento {

// A line's models with the name of their file, as messages name it.
struct ModelsOfLine {
  std::string file;
  ModelMix mix;
  // Every model within the cycle time, not only the weighted mean.
  bool everyModel = false;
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

// Every model within the cycle time, for the classic method's first fit:
// each model's times by row, as floats ([model][row]), into `times`.
// TaskTimeExceedsCycle when some task's time in some model exceeds the
// cycle time (as the load compares a time with it).
RunResult EveryModelTimes(const LineMix& line, float cycleTime, std::vector<std::vector<float>>& times);

// Every model within the cycle time, for the exact method: the loaded
// problem in the units of UseEveryModel. TaskTimeExceedsCycle as above;
// ExactTimesUnsupported when no whole units hold the times.
RunResult EveryModelProblem(const LineMix& line, float cycleTime, ExactProblem& problem);

// The loaded line's problem with every model within the cycle time: whole
// units in which each model's times and demands are whole numbers, each
// task's time the demand-weighted sum of its model times (a bound), each
// model's times scaled by the total demand, the capacity the cycle time's
// units times the total demand. Empty when a time has more than six
// decimals or the units grow too large. `problem` keeps its rules.
bool UseEveryModel(const LineMix& line, float cycleTime, ExactProblem& problem);

// The text that follows the report of a balance of a line with models:
// each model's time in each station.
std::string ModelStationTable(const LineMix& line, const TaskTable& tasks, const BestSolution& best);

// The balance `best` with each task's time in model `model` (from 0) in
// place of its mean time: the model's own figures, chart and stations above
// the cycle time follow from it as the line's follow from `best`.
BestSolution ModelBalance(const LineMix& line, const TaskTable& tasks, const BestSolution& best, std::size_t model);

// A completed run's report followed by the models' table, in the results
// file and in `report`; ReportNotWritten when the file cannot be written.
// The caller holds the WorkLock.
RunResult AppendModelTable(const WorkDirectory& work, const LineMix& line, const TaskTable& tasks,
                           const BestSolution& best, std::string& report);

}  // namespace balanceamento
