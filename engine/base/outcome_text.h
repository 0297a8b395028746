#pragma once

// The fixed Portuguese texts that the windows and the batch tool show for
// each outcome of a run, and for the parameter checks; and, in one place,
// how each outcome is shown.

#include <string>
#include <string_view>

#include "run_outcome.h"

namespace balanceamento {

inline constexpr std::string_view TextCannotOpenFile = "Impossível abrir arquivo!";
inline constexpr std::string_view TextInsufficientParameters =
    "Insuficiência de parâmetros para realizar balanceamento.";
inline constexpr std::string_view TextInvalidParameter = "Parâmetro inválido!";
inline constexpr std::string_view CaptionInvalidCycleTime = "Aviso: Tempo de ciclo inválido!!!";
inline constexpr std::string_view CaptionInvalidLine = "Aviso: Linha de montagem inválida!!!";
// The exact method's refusal of a line whose times it cannot count exactly.
inline constexpr std::string_view TextExactTimesUnsupported =
    "O método exato requer tempos não negativos com no máximo seis casas decimais.";

// The message of an outcome other than RunCompleted. For TaskTimeExceedsCycle
// the message is a single blank: its caption says it all.
std::string OutcomeMessage(const RunResult& result);

// How an outcome other than RunCompleted is shown.
struct OutcomeNotice {
  enum class Box {
    Simple,   // the simple message: the text, the application's title
    Plain,    // a system box without icon: the text and the caption
    Warning,  // a system box with the warning icon
  };
  Box box = Box::Simple;
  std::string text;
  std::string caption;  // Plain and Warning only
  int exitStatus = 0;   // the batch tool's

  // The batch tool's line on standard error: the text, or the caption
  // where the text is blank.
  std::string ConsoleLine() const;
};
OutcomeNotice NoticeOf(const RunResult& result);

}  // namespace balanceamento
