/*
 * Carries a run from its checked arguments to its printed report, by one of three methods. Each
 * path reads the rules and models before it opens the work directory, then splits the line, puts
 * in the mean times if there are models, balances, and adds the model table to the report. The
 * exact and shortest-cycle searches do this as load, solve and store steps passed to RunInSteps;
 * the classic method does it in sequence under its own WorkLock. KeepBalance fills the summary
 * before PrintReport, and failures come back as exit statuses.
 */
#include "runs.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "balancing_run.h"
#include "exact_run.h"
#include "line_figures.h"
#include "line_file.h"
#include "numbers.h"
#include "outcome_text.h"
#include "parameters.h"
#include "random.h"
#include "report.h"
#include "models_run.h"
#include "ruled_run.h"
#include "rules_run.h"
#include "run_in_steps.h"

namespace balanceamento::lote {
namespace {

// Takes the work directory for this run, or says why it cannot.
std::optional<int> FailedLock(const WorkLock& lock, const WorkDirectory& work) {
  // As in ReadRules and ReadModels, an empty result means go on, and a value is the exit status to
  // return, its message already printed.
  if (lock.Held()) return std::nullopt;
  return FailRun(LockFailure(work, lock));
}

WorkDirectory WorkDirectoryOf(const Arguments& arguments) {
  return arguments.workDirectory ? WorkDirectory::Created(*arguments.workDirectory) : WorkDirectory::ForCurrentUser();
}

ExactLimits LimitsOf(const Arguments& arguments) {
  ExactLimits limits;
  limits.timeLimit = std::chrono::duration<double>(arguments.timeLimitSeconds);
  return limits;
}

// --restricoes: the rules, read before anything else; a file that cannot
// be read or holds a line that is no rule fails the run.
std::optional<int> ReadRules(const Arguments& arguments, std::optional<RulesOfLine>& rules, Summary& summary) {
  // Without the option `rules` stays empty, which later selects a run without rules; a file that
  // was read leaves it set, even if it holds no rule.
  if (!arguments.rulesFile) return std::nullopt;
  rules.emplace();
  const RunResult read = ReadRulesFile(*arguments.rulesFile, *rules);
  if (!read.Completed()) return FailRun(read);
  // The summary gets its own copy, from which KeepBalance later takes the rule lines and the
  // groups drawn together.
  summary.rulesFile = rules->file;
  summary.rules = rules->rules;
  return std::nullopt;
}

// The pointer looks into the caller's optional, so it is good only while that optional lives and
// is not reassigned; null means no rules.
const RulesOfLine* RulesOf(const std::optional<RulesOfLine>& rules) { return rules ? &*rules : nullptr; }

// --modelos: the models, read before anything else, like the rules.
std::optional<int> ReadModels(const Arguments& arguments, std::optional<ModelsOfLine>& models) {
  if (!arguments.modelsFile) return std::nullopt;
  models.emplace();
  const RunResult read = ReadModelsFile(*arguments.modelsFile, *models);
  if (!read.Completed()) return FailRun(read);
  return std::nullopt;
}

// On a line with models, the split line takes the mean times (see
// UseMeanTimes); `line` receives the mix by its rows.
RunResult MeanTimesOf(const WorkDirectory& work, const SplitResult& split, const std::optional<ModelsOfLine>& models,
                      LineMix& line) {
  // A failed split comes back as the outcome here, so callers need no check of their own. Without
  // models the split's outcome is returned as it is and `line` stays untouched.
  RunResult result = OutcomeOfSplit(split);
  if (!models || !result.Completed()) return result;
  return UseMeanTimes(work, split, *models, line);
}

// --exato: the fewest stations for the cycle time.
int RunExactly(const Arguments& arguments, const WorkDirectory& work, float cycleTime, Summary& summary,
               const std::optional<RulesOfLine>& rules, const std::optional<ModelsOfLine>& models) {
  auto state = std::make_unique<BalancingState>();
  std::vector<std::string> descriptions;
  LineMix mix;
  // The state, descriptions and mix live outside the steps because the load step fills them and
  // both the store step and KeepBalance read them afterwards. The solve step sees only the loaded
  // problem and the limits, not the state.
  const ExactRun run = RunInSteps<ExactLoad>(
      work, arguments.positional[0],
      [&](const SplitResult& split) {
        // The split is at hand only in this step, and KeepBalance needs the descriptions after the
        // run.
        descriptions = split.descriptions;
        ExactLoad load;
        // The mean times have to be in place before the problem is loaded, or the solver would
        // work with other times than the models' means.
        load.run.result = MeanTimesOf(work, split, models, mix);
        if (!load.run.result.Completed()) return load;
        load = LoadExactProblem(*state, work, split, cycleTime, RulesOf(rules));
        // The loaded problem is then adapted to the mix, so that the solver holds each model, not
        // just the mean, to the cycle time.
        if (load.run.result.Completed() && arguments.everyModel)
          load.run.result = EveryModelProblem(mix, cycleTime, load.problem);
        return load;
      },
      [&](const ExactLoad& load) { return SolveExactly(load.problem, LimitsOf(arguments)); },
      [&](const ExactLoad& load, const ExactSolution& found, ExactRun& stored) {
        // The solution must be stored first: the model table reads the state's best balance and is
        // appended to the report stored here. If the table fails, the whole run counts as failed.
        StoreExactSolution(*state, work, load, found, stored);
        if (models && stored.result.Completed())
          stored.result = AppendModelTable(work, mix, state->Tasks, state->Best, stored.report);
      });
  if (!run.result.Completed()) return FailRun(run.result);
  summary.found = std::to_string(run.stations);
  summary.lowerBound = std::to_string(run.lowerBound);
  summary.proven = run.proven;
  // The cycle time arrives with the margin RunWithCycleTime added; the sheet and the report are
  // given the nominal one.
  KeepBalance(summary, *state, descriptions, NominalCycleTime(cycleTime),
              run.proven ? "Método exato. Mínimo provado: " + std::to_string(run.stations) + " estações."
                         : "Método exato. Melhor solução encontrada: " + std::to_string(run.stations) +
                               " estações; limite inferior: " + std::to_string(run.lowerBound) + ".",
              run.lowerBound, models ? &mix : nullptr);
  const int status = PrintReport(run.report);
  if (status != Success) return status;
  // The verdict goes to standard error so that standard output holds nothing but the report.
  if (run.proven)
    std::fprintf(stderr, "Mínimo provado: %d estações.\n", run.stations);
  else
    std::fprintf(stderr, "Melhor solução encontrada: %d estações; limite inferior: %d.\n", run.stations,
                 run.lowerBound);
  return Success;
}

}  // namespace

int RunForStations(const Arguments& arguments, Summary& summary) {
  // Set before anything can fail, so the summary line names the method and the parameter even for
  // a run that is refused.
  summary.method = "estacoes";
  summary.parameter = *arguments.stations;
  if (arguments.everyModel)
    return Fail("O menor tempo de ciclo com cada modelo dentro do tempo de ciclo ainda não é oferecido; sem "
                "--cada-modelo, ele é provado para a média dos modelos.",
                UsageError);
  // The text is converted before any file is read, so a bad station count ends the run with
  // InvalidParameter and leaves the work directory alone.
  const std::optional<std::int32_t> stations = ReadStations(*arguments.stations);
  if (!stations) return Fail(TextInvalidParameter, InvalidParameter);
  std::optional<RulesOfLine> rules;
  if (const std::optional<int> failed = ReadRules(arguments, rules, summary)) return *failed;
  std::optional<ModelsOfLine> models;
  if (const std::optional<int> failed = ReadModels(arguments, models)) return *failed;
  const WorkDirectory work = WorkDirectoryOf(arguments);

  auto state = std::make_unique<BalancingState>();
  std::vector<std::string> descriptions;
  LineMix mix;
  // The same three steps as in RunExactly, with the roles turned round: the number of stations is
  // given to the search, and the cycle time is its result, so none is passed to the load step.
  const ExactRun run = RunInSteps<StationsLoad>(
      work, arguments.positional[0],
      [&](const SplitResult& split) {
        descriptions = split.descriptions;
        StationsLoad load;
        load.run.result = MeanTimesOf(work, split, models, mix);
        if (!load.run.result.Completed()) return load;
        return LoadForStations(*state, work, split, RulesOf(rules));
      },
      [&](const StationsLoad& load) { return SearchForStations(load, *stations, LimitsOf(arguments)); },
      [&](const StationsLoad& load, const CycleSearch& found, ExactRun& stored) {
        StoreStationsSolution(*state, work, load, found, stored);
        if (models && stored.result.Completed())
          stored.result = AppendModelTable(work, mix, state->Tasks, state->Best, stored.report);
      });
  if (!run.result.Completed()) return FailRun(run.result);
  // The cycle times as the report writes times.
  const std::string cycle = FormatTime(run.cycleTime);
  summary.found = cycle;
  summary.lowerBound = FormatTime(run.cycleLowerBound);
  summary.proven = run.proven;
  // No lower bound goes to the sheet, whose bound is a whole number of stations; this run's bound
  // is a cycle time and is kept as text in the summary.
  KeepBalance(summary, *state, descriptions, static_cast<double>(run.cycleTime),
              "Menor tempo de ciclo. " + std::string(run.proven ? "Provado: " : "Melhor encontrado: ") + cycle + " (" +
                  std::to_string(*stations) + " estações).",
              std::nullopt, models ? &mix : nullptr);
  const int status = PrintReport(run.report);
  if (status != Success) return status;
  if (run.proven)
    std::fprintf(stderr, "Menor tempo de ciclo provado: %s (%d estações).\n", cycle.c_str(), *stations);
  else
    std::fprintf(stderr, "Melhor tempo de ciclo encontrado: %s; limite inferior: %s (%d estações).\n", cycle.c_str(),
                 summary.lowerBound.c_str(), *stations);
  return Success;
}

int RunWithCycleTime(const Arguments& arguments, Summary& summary) {
  const std::string& cycleText = arguments.positional[1];
  summary.method = arguments.exact ? "exato" : "classico";
  summary.parameter = cycleText;
  // The exact method needs no iteration count; any valid one stands in.
  const std::string iterationsText = arguments.positional.size() == 3 ? arguments.positional[2] : "1";

  // Empty text is told apart from wrong text: the first ends with status 2, the second with status
  // 3.
  if (cycleText.empty() || iterationsText.empty())
    return Fail(TextInsufficientParameters, InsufficientParameters);
  if (!ParametersValid(cycleText, iterationsText)) return Fail(TextInvalidParameter, InvalidParameter);
  // Conversion relies on the validity check above. From here on the cycle time includes the
  // margin, and NominalCycleTime is used where the plain value is wanted.
  const float cycleTime = CycleTimeWithMargin(ConvertCycleTime(cycleText));
  const std::int32_t iterations = ConvertIterationCount(iterationsText);

  std::optional<RulesOfLine> rules;
  if (const std::optional<int> failed = ReadRules(arguments, rules, summary)) return *failed;
  std::optional<ModelsOfLine> models;
  if (const std::optional<int> failed = ReadModels(arguments, models)) return *failed;
  const WorkDirectory work = WorkDirectoryOf(arguments);
  // The exact method leaves before the lock below is taken; its steps get the work directory
  // through RunInSteps instead.
  if (arguments.exact) return RunExactly(arguments, work, cycleTime, summary, rules, models);

  // Other runs on this work directory (windows, batch runs) wait while this
  // one holds it, and this one waits for them.
  const WorkLock lock(work);
  // The lock lasts until this function returns, so it covers the split, the balancing, the model
  // table and the printing of the report.
  if (const std::optional<int> failed = FailedLock(lock, work)) return *failed;
  auto state = std::make_unique<BalancingState>();
  const SplitResult split = SplitLineOrIn2File(work, arguments.positional[0]);
  LineMix mix;
  // This also catches a failed split, which is why the split is not checked on its own.
  if (const RunResult mean = MeanTimesOf(work, split, models, mix); !mean.Completed()) return FailRun(mean);
  RandomGenerator random;
  // A given seed makes the random sequence repeatable; without one, each run starts from the
  // clock.
  if (arguments.seed) random.Seed(*arguments.seed);
  else random.SeedFromClock();
  // Every model within the cycle time: the first fit checks each model's
  // station time, with the rules or none.
  std::optional<std::vector<std::vector<float>>> modelTimes;
  // The emplace sets `modelTimes` as it is filled, and that alone is enough to choose the ruled
  // run below, even without a rules file.
  if (arguments.everyModel)
    if (const RunResult fits = EveryModelTimes(mix, cycleTime, modelTimes.emplace()); !fits.Completed())
      return FailRun(fits);
  // Either rules or model times call for the ruled run. The one that is absent is passed as an
  // empty set of rules or as a null pointer.
  BalancingRun run = rules || modelTimes
                         ? BalanceSplitLineWithRules(*state, work, split, cycleTime, iterations, random,
                                                     rules ? *rules : RulesOfLine{},
                                                     modelTimes ? &*modelTimes : nullptr)
                         : BalanceSplitLine(*state, work, split, cycleTime, iterations, random);
  if (models && run.result.Completed()) run.result = AppendModelTable(work, mix, state->Tasks, state->Best, run.report);
  if (!run.result.Completed()) return FailRun(run.result);
  // The classic method proves nothing, so the lower bound stays empty and `proven` false: the
  // summary line shows an empty column and a 0.
  summary.found = std::to_string(state->Best.BestStationCount);
  KeepBalance(summary, *state, split.descriptions, NominalCycleTime(cycleTime),
              "Método clássico com " + std::to_string(iterations) + " iterações: " +
                  std::to_string(state->Best.BestStationCount) + " estações.",
              std::nullopt, models ? &mix : nullptr);
  return PrintReport(run.report);
}

}  // namespace balanceamento::lote
