/*
 * Fits a line built in several models to runs that balance one time per task. UseMeanTimes matches
 * the models' file to the line's rows and writes weighted means over the time column, so it must
 * run after the split and before the load. EveryModelTimes and EveryModelProblem carry each
 * model's own times instead, to hold each to the cycle time. Once a balance is stored,
 * AppendModelTable adds the station times by model. LineMix holds times by row, then model; the
 * tables made from it for the solvers go by model, then row.
 */
#include "models_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "file_io.h"
#include "line_check.h"
#include "report.h"

namespace balanceamento {

RunResult ReadModelsFile(const std::filesystem::path& file, ModelsOfLine& into) {
  RunResult result;
  // Set before the read, so that messages can name the file. The mix is replaced only when parsing
  // succeeds.
  into.file = file.filename().string();
  const std::optional<std::string> text = ReadTextFile(file, &result.failure);
  if (!text) {
    result.outcome = RunOutcome::LineFileUnavailable;
    return result;
  }
  ModelsRead read = ParseModels(*text);
  if (read.error) {
    result.outcome = RunOutcome::ModelsInvalid;
    result.detail = ModelsMessage(into.file, *read.error);
    return result;
  }
  into.mix = std::move(read.mix);
  return result;
}

RunResult UseMeanTimes(const WorkDirectory& work, const SplitResult& split, const ModelsOfLine& models,
                       LineMix& line) {
  RunResult result;
  const std::filesystem::path numbersFile = work.ColumnFile(Column::Elementos);
  const std::optional<std::string> numbers = ReadTextFile(numbersFile, &result.failure);
  if (!numbers) {
    result.outcome = RunOutcome::ColumnFilesUnavailable;
    return result;
  }
  // The rows' numbers as the load reads them; a row without a valid number
  // is left to the load's own check (InvalidTaskNumber).
  std::vector<std::int64_t> rowNumbers;
  const std::vector<std::string_view> lines = TextLines(*numbers);
  // The split's task count decides, not the file's lines: a missing line reads as empty and
  // surplus lines are ignored.
  for (std::size_t row = 0; row < static_cast<std::size_t>(split.taskCount); ++row) {
    const LoadedRow loaded = ReadLoadedRow(row < lines.size() ? lines[row] : std::string_view(), {});
    // The 0 holds the row's place, so later numbers still match their rows.
    rowNumbers.push_back(loaded.numberValid ? loaded.number : 0);
  }
  LineMixRead mix = MixOfLine(models.mix, rowNumbers);
  if (mix.error) {
    result.outcome = RunOutcome::ModelsInvalid;
    result.detail = ModelsMessage(models.file, *mix.error);
    return result;
  }
  std::string times;
  // One line per row in table order, as the load pairs the columns by position.
  for (const double mean : mix.mix.mean) times += MeanTimeText(mean) + "\n";
  if (!WriteFileTruncating(work.ColumnFile(Column::Tempo), times, &result.failure)) {
    result.outcome = RunOutcome::ColumnFilesUnavailable;
    return result;
  }
  // Handed over only after the write, so a failure leaves the caller's mix alone.
  line = std::move(mix.mix);
  return result;
}

namespace {

// The balance's stations by task row.
std::vector<std::vector<std::int32_t>> StationRowsOf(const TaskTable& tasks, const BestSolution& best) {
  // Maps task numbers to rows. If a number occurs twice, emplace keeps the first row.
  std::unordered_map<std::int32_t, std::int32_t> rowOf;
  for (std::int32_t row = 0; row < tasks.RowCount; ++row)
    rowOf.emplace(tasks.TaskNumbers[static_cast<std::size_t>(row)], row);
  std::vector<std::vector<std::int32_t>> stations(static_cast<std::size_t>(best.BestStationCount));
  // The table and the balance must belong to the same line: at() throws for a number the table
  // lacks. The order within each station is kept, which ModelBalance relies on.
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (const std::int32_t number : best.BestStationRows[s].TaskNumbers) stations[s].push_back(rowOf.at(number));
  return stations;
}

}  // namespace

std::string ModelStationTable(const LineMix& line, const TaskTable& tasks, const BestSolution& best) {
  const std::vector<std::vector<std::int32_t>> stations = StationRowsOf(tasks, best);
  const std::vector<std::vector<double>> times = ModelStationTimes(line, stations);
  std::string table = "Tempos das estacoes por modelo:\nEstacao";
  // (Appended in two steps: GCC 12 at -O3 warns wrongly about a literal
  // added before a string.)
  for (std::size_t m = 0; m < line.names.size(); ++m) {
    table += '\t';
    table += line.names[m];
  }
  table += "\n";
  for (std::size_t s = 0; s < stations.size(); ++s) {
    table += std::to_string(s + 1);
    for (std::size_t m = 0; m < line.names.size(); ++m) {
      table += '\t';
      // Narrowed to float so these times print like those of the report above them.
      table += FormatTime(static_cast<float>(times[m][s]));
    }
    table += "\n";
  }
  table += "Demanda";
  for (const double demand : line.demands) {
    char text[64];
    // %g drops trailing zeros: a demand of 3 prints as 3, one of 0.5 as 0.5.
    std::snprintf(text, sizeof text, "%g", demand);
    table += std::string("\t") + text;
  }
  return table + "\n";
}

namespace {

// Whether some task's time in some model exceeds the cycle time.
bool ModelTimeExceeds(const LineMix& line, float cycleTime) {
  // Compared as floats because the cycle time is one: as a double, 2.3 would exceed a cycle of
  // 2.3f, which lies slightly below it.
  for (const auto& row : line.times)
    for (const double time : row)
      if (static_cast<float>(time) > cycleTime) return true;
  return false;
}

// The least power of ten, up to 10^6, that makes every value whole.
std::optional<double> WholeScale(const std::vector<double>& values) {
  // The values are doubles, so a small relative tolerance decides what is whole: 0.07 * 100 gives
  // 7.000000000000001 and passes. An empty list yields 1.
  double scale = 1;
  for (int decimals = 0; decimals <= 6; ++decimals, scale *= 10) {
    const bool whole = std::all_of(values.begin(), values.end(), [&](double v) {
      const double scaled = v * scale;
      return std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled));
    });
    if (whole) return scale;
  }
  return std::nullopt;
}

}  // namespace

// Multiplies capacity and model times by the total demand, so that the weighted mean stays a whole
// number in the same unit. With a cycle of 10, demands 3 and 1 and a task taking 8 and 4, the
// total is 4: the capacity becomes 40, the model times 32 and 16, and the task's time 8*3 + 4*1 =
// 28, which is its mean of 7 times 4.
bool UseEveryModel(const LineMix& line, float cycleTime, ExactProblem& problem) {
  std::vector<double> times;
  for (const auto& row : line.times) times.insert(times.end(), row.begin(), row.end());
  const std::optional<double> timeScale = WholeScale(times), demandScale = WholeScale(line.demands);
  if (!timeScale || !demandScale) return false;
  std::vector<std::int64_t> demands;
  // Kept as a double, so the products below can be tested against 1e15 before they are formed in
  // 64 bits.
  double total = 0;
  for (const double demand : line.demands)
    total += static_cast<double>(demands.emplace_back(std::llround(demand * *demandScale)));
  // The largest number of time units not above the cycle time, as a run reads it.
  double units = std::floor(static_cast<double>(cycleTime) * *timeScale) + 1;
  while (units > 0 && static_cast<float>(units / *timeScale) > cycleTime) --units;
  if (units * total > 1e15) return false;
  const auto totalDemand = static_cast<std::int64_t>(total);
  problem.capacity = static_cast<std::int64_t>(units) * totalDemand;
  problem.modelTimes.assign(line.names.size(), std::vector<std::int64_t>(line.times.size()));
  for (std::size_t row = 0; row < line.times.size(); ++row) {
    std::int64_t weighted = 0;
    for (std::size_t m = 0; m < line.names.size(); ++m) {
      const std::int64_t time = std::llround(line.times[row][m] * *timeScale);
      // By now the capacity and some of the times are already replaced, so after false the problem
      // must not be solved.
      if (static_cast<double>(time) * total > 1e15) return false;
      problem.modelTimes[m][row] = time * totalDemand;
      weighted += time * demands[m];
    }
    // Written by index: problem.times must already have an entry for each row of the line.
    problem.times[row] = weighted;
  }
  return true;
}

// Keeps the stations and their order and swaps in one model's task times. The model index is not
// checked and must be below the number of names.
BestSolution ModelBalance(const LineMix& line, const TaskTable& tasks, const BestSolution& best, std::size_t model) {
  BestSolution balance = best;
  const std::vector<std::vector<std::int32_t>> stations = StationRowsOf(tasks, best);
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (std::size_t place = 0; place < stations[s].size(); ++place)
      balance.BestStationRows[s].TaskTimes[place] =
          static_cast<float>(line.times[static_cast<std::size_t>(stations[s][place])][model]);
  return balance;
}

RunResult EveryModelTimes(const LineMix& line, float cycleTime, std::vector<std::vector<float>>& times) {
  RunResult result;
  if (ModelTimeExceeds(line, cycleTime)) {
    result.outcome = RunOutcome::TaskTimeExceedsCycle;
    return result;
  }
  // Reached only if all times fit the cycle; otherwise the caller's vector is left as it was.
  times.assign(line.names.size(), std::vector<float>(line.times.size()));
  for (std::size_t row = 0; row < line.times.size(); ++row)
    for (std::size_t m = 0; m < line.names.size(); ++m) times[m][row] = static_cast<float>(line.times[row][m]);
  return result;
}

RunResult EveryModelProblem(const LineMix& line, float cycleTime, ExactProblem& problem) {
  RunResult result;
  // Tested first, so that a false from UseEveryModel can only mean times or demands that do not
  // scale, or numbers too large.
  if (ModelTimeExceeds(line, cycleTime)) result.outcome = RunOutcome::TaskTimeExceedsCycle;
  else if (!UseEveryModel(line, cycleTime, problem)) result.outcome = RunOutcome::ExactTimesUnsupported;
  return result;
}

RunResult AppendModelTable(const WorkDirectory& work, const LineMix& line, const TaskTable& tasks,
                           const BestSolution& best, std::string& report) {
  RunResult result;
  // Built as a separate string, so that the caller's report changes only once the file holds the
  // same text. The write replaces the whole file, hence the report goes in again before the table.
  std::string full = report + ModelStationTable(line, tasks, best);
  if (!WriteFileAtomically(work.ResultsFile(), full, &result.failure)) {
    result.outcome = RunOutcome::ReportNotWritten;
    return result;
  }
  report = std::move(full);
  return result;
}

}  // namespace balanceamento
