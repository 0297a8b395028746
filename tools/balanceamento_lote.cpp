// balanceamento-lote: balances a line file without windows, for batch work
// and scripts. The parameters are checked and converted as the windows do;
// the report goes to the results file and to standard output, byte for byte
// the same; a failure prints the windows' message to standard error and
// exits with a status of its own.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "balancing_run.h"
#include "numbers.h"
#include "outcome_text.h"
#include "parameters.h"

namespace {

using namespace balanceamento;

constexpr std::string_view Usage =
    "Uso: balanceamento-lote ARQUIVO_DA_LINHA TEMPO_DE_CICLO ITERACOES [--seed N] [--work-dir DIR]\n"
    "\n"
    "Balanceia a linha de montagem do arquivo (colunas separadas por TAB: processo,\n"
    "descrição, tempo, predecessores) e escreve o relatório das estações na saída\n"
    "padrão e no arquivo de resultados \"balanceamento.txt\" do diretório de trabalho\n"
    "(padrão: $XDG_DATA_HOME/balanceamento ou ~/.local/share/balanceamento).\n"
    "\n"
    "  --seed N        semente do gerador aleatório (padrão: o relógio, em segundos)\n"
    "  --work-dir DIR  diretório de trabalho\n";

enum ExitStatus {
  Success = 0,
  UsageError = 1,
  InsufficientParameters = 2,
  InvalidParameter = 3,
};

int ExitStatusOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::RunCompleted: return 0;
    case RunOutcome::LineFileUnavailable: return 4;
    case RunOutcome::ColumnFilesUnavailable: return 5;
    case RunOutcome::TaskTimeExceedsCycle: return 6;
    case RunOutcome::ReportNotWritten: return 7;
    case RunOutcome::NoTasks: return 10;
    case RunOutcome::MissingColumns: return 11;
    case RunOutcome::TooManyTasks: return 12;
    case RunOutcome::InvalidTaskNumber: return 13;
    case RunOutcome::DuplicateTask: return 14;
    case RunOutcome::UnknownPredecessor: return 15;
    case RunOutcome::SelfPredecessor: return 16;
    case RunOutcome::PrecedenceCycle: return 17;
  }
  return UsageError;
}

int Fail(std::string_view message, int status) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  return status;
}

struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> workDirectory;
};

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if ((argument == "--seed" || argument == "--work-dir") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (argument == "--work-dir") {
        arguments.workDirectory = std::string(value);
        continue;
      }
      const IntegerText seed = ReadIntegerPrefix(value);
      if (!seed.hasDigits || !seed.inRange || seed.value < 0 ||
          value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      arguments.seed = static_cast<std::uint64_t>(seed.value);
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      arguments.positional.emplace_back(argument);
    }
  }
  if (arguments.positional.size() != 3) return std::nullopt;
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    return Success;
  }
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::fwrite(Usage.data(), 1, Usage.size(), stderr);
    return UsageError;
  }
  const std::string& lineFile = arguments->positional[0];
  const std::string& cycleText = arguments->positional[1];
  const std::string& iterationsText = arguments->positional[2];

  if (cycleText.empty() || iterationsText.empty())
    return Fail(TextInsufficientParameters, InsufficientParameters);
  if (!ParametersValid(cycleText, iterationsText)) return Fail(TextInvalidParameter, InvalidParameter);
  const float cycleTime = CycleTimeWithMargin(ConvertCycleTime(cycleText));
  const std::int32_t iterations = ConvertIterationCount(iterationsText);

  WorkDirectory work = WorkDirectory::ForCurrentUser();
  if (arguments->workDirectory) {
    work = WorkDirectory(*arguments->workDirectory);
    std::error_code ignored;
    std::filesystem::create_directories(work.path(), ignored);
  }

  RandomGenerator random;
  if (arguments->seed) random.Seed(*arguments->seed);
  else random.SeedFromClock();

  auto state = std::make_unique<BalancingState>();
  const BalancingRun run = BalanceLineFile(*state, work, lineFile, cycleTime, iterations, random);
  if (!run.result.Completed()) {
    const std::string message = run.result.outcome == RunOutcome::TaskTimeExceedsCycle
                                    ? std::string(CaptionInvalidCycleTime)
                                    : OutcomeMessage(run.result);
    return Fail(message, ExitStatusOf(run.result.outcome));
  }
  if (std::fwrite(run.report.data(), 1, run.report.size(), stdout) != run.report.size() ||
      std::fflush(stdout) != 0)
    return Fail(TextCannotOpenFile, ExitStatusOf(RunOutcome::ReportNotWritten));
  return Success;
}
