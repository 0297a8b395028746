#include "outcome_text.h"

namespace balanceamento {
namespace {

std::string ListTasks(const std::vector<std::int32_t>& tasks) {
  std::string list;
  for (size_t i = 0; i < tasks.size(); ++i) {
    if (i > 0) list += i + 1 == tasks.size() ? " e " : ", ";
    list += std::to_string(tasks[i]);
  }
  return list;
}

}  // namespace

std::string OutcomeMessage(const RunResult& result) {
  switch (result.outcome) {
    case RunOutcome::RunCompleted:
      return {};
    case RunOutcome::LineFileUnavailable:
    case RunOutcome::ColumnFilesUnavailable:
    case RunOutcome::ReportNotWritten:
      return std::string(TextCannotOpenFile);
    case RunOutcome::TaskTimeExceedsCycle:
      return " ";
    case RunOutcome::ExactTimesUnsupported:
      return std::string(TextExactTimesUnsupported);
    case RunOutcome::OutOfMemory:
      return "Não há memória suficiente para balancear a linha de montagem de " + std::to_string(result.count) +
             " processos.";
    case RunOutcome::PinsNotKept: {
      std::string pins;
      for (std::size_t i = 0; i < result.pins.size(); ++i) {
        if (i > 0) pins += i + 1 == result.pins.size() ? " e " : ", ";
        pins += "processo " + std::to_string(result.pins[i].first) + " na estação " +
                std::to_string(result.pins[i].second);
      }
      return result.count == 1 ? "Nenhuma atribuição mantém os processos fixados nas suas estações (" + pins + ")."
                               : "A busca parou antes de achar uma atribuição que mantenha os processos fixados (" +
                                     pins + ").";
    }
    case RunOutcome::RulesInvalid:
    case RunOutcome::RulesNotKept:
    case RunOutcome::ModelsInvalid:
      return result.detail;
    case RunOutcome::NoTasks:
      return "A linha de montagem não tem nenhum processo.";
    case RunOutcome::MissingColumns:
      return "A linha " + std::to_string(result.line) + " da linha de montagem não tem as quatro colunas.";
    case RunOutcome::TooManyTasks:
      return "A linha de montagem tem " + std::to_string(result.count) + " processos, mais do que o diagrama desenha.";
    case RunOutcome::InvalidTaskNumber:
      return "Número de processo inválido na linha " + std::to_string(result.line) + " da linha de montagem.";
    case RunOutcome::DuplicateTask:
      return "O processo " + std::to_string(result.task) + " aparece mais de uma vez na linha de montagem.";
    case RunOutcome::UnknownPredecessor:
      return "O processo " + std::to_string(result.task) + " tem como predecessor o processo " +
             std::to_string(result.predecessor) + ", que não existe na linha de montagem.";
    case RunOutcome::SelfPredecessor:
      return "O processo " + std::to_string(result.task) + " não pode ser predecessor de si mesmo.";
    case RunOutcome::PrecedenceCycle:
      return "Há um ciclo de precedência entre os processos " + ListTasks(result.cycle) + ".";
  }
  return {};
}

namespace {

// The batch tool's exit status of each outcome.
int ExitStatusOf(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::RunCompleted: return 0;
    case RunOutcome::LineFileUnavailable: return 4;
    case RunOutcome::ColumnFilesUnavailable: return 5;
    case RunOutcome::TaskTimeExceedsCycle: return 6;
    case RunOutcome::ReportNotWritten: return 7;
    case RunOutcome::ExactTimesUnsupported: return 8;
    case RunOutcome::OutOfMemory: return 9;
    case RunOutcome::PinsNotKept: return 18;
    case RunOutcome::RulesInvalid: return 19;
    case RunOutcome::RulesNotKept: return 20;
    case RunOutcome::ModelsInvalid: return 21;
    case RunOutcome::NoTasks: return 10;
    case RunOutcome::MissingColumns: return 11;
    case RunOutcome::TooManyTasks: return 12;
    case RunOutcome::InvalidTaskNumber: return 13;
    case RunOutcome::DuplicateTask: return 14;
    case RunOutcome::UnknownPredecessor: return 15;
    case RunOutcome::SelfPredecessor: return 16;
    case RunOutcome::PrecedenceCycle: return 17;
  }
  return 1;
}

}  // namespace

std::string OutcomeNotice::ConsoleLine() const { return text == " " ? caption : text; }

OutcomeNotice NoticeOf(const RunResult& result) {
  OutcomeNotice notice;
  notice.text = OutcomeMessage(result);
  notice.exitStatus = ExitStatusOf(result.outcome);
  if (result.outcome == RunOutcome::TaskTimeExceedsCycle) {
    notice.box = OutcomeNotice::Box::Plain;
    notice.caption = std::string(CaptionInvalidCycleTime);
  } else if (IsInvalidLine(result.outcome)) {
    notice.box = OutcomeNotice::Box::Warning;
    notice.caption = std::string(CaptionInvalidLine);
  }
  return notice;
}

}  // namespace balanceamento
