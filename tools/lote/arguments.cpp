/*
 * Turns argv into one Arguments value in two steps. A single pass over the words fills the fields
 * and refuses a malformed time limit, sheet name or seed at once; the combinations are checked
 * after it, when all words are known, so options and positional words may come in any order. A
 * refusal is an empty optional and carries no reason. The cycle time, the iteration count and the
 * station count stay text here, and ReadStations converts the last of them in a separate call.
 */
#include "arguments.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "numbers.h"

namespace balanceamento::lote {
namespace {

// A plain positive number of seconds ("90", "2.5").
std::optional<double> ReadSeconds(std::string_view text) {
  // Keeps out forms that strtod would accept, such as "-1", "1e3", "0x10", "inf" or a leading
  // space.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  // strtod needs a terminating zero, which a view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double seconds = std::strtod(copy.c_str(), &end);
  // "1.2.3" passes the filter above, but strtod stops at the second point, short of the end. "0"
  // fails the positive test, and a digit string too large for a double comes back infinite.
  if (end != copy.c_str() + copy.size() || !(seconds > 0) || !std::isfinite(seconds) || seconds > 1e9)
    return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  bool timeLimitGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--exato") {
      arguments.exact = true;
    } else if (argument == "--estacoes" && i + 1 < argc) {
      // The next word is the value whatever it looks like, even "--exato", and ++i keeps the loop
      // from reading it again. When no word follows, the condition fails and the option falls
      // through to the refusal of "--" words.
      arguments.stations = std::string(argv[++i]);
    } else if (argument == "--limite-tempo" && i + 1 < argc) {
      const std::optional<double> seconds = ReadSeconds(argv[++i]);
      if (!seconds) return std::nullopt;
      arguments.timeLimitSeconds = *seconds;
      timeLimitGiven = true;
    } else if (argument == "--cada-modelo") {
      arguments.everyModel = true;
    } else if (argument == "--modelos" && i + 1 < argc) {
      arguments.modelsFile = std::string(argv[++i]);
    } else if (argument == "--restricoes" && i + 1 < argc) {
      arguments.rulesFile = std::string(argv[++i]);
    } else if (argument == "--resumo" && i + 1 < argc) {
      arguments.summaryFile = std::string(argv[++i]);
    } else if (argument == "--planilha" && i + 1 < argc) {
      // The name decides the format: .csv or .xlsx.
      const std::string file = argv[++i];
      const auto endsWith = [&file](std::string_view end) {
        // Strictly longer, so a bare ".csv" is refused (4 is not more than 4). Case counts:
        // "a.CSV" is refused too.
        return file.size() > end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
      };
      if (!endsWith(".csv") && !endsWith(".xlsx")) return std::nullopt;
      arguments.sheetFile = file;
    } else if (argument == "--relatorio-pdf" && i + 1 < argc) {
#if BALANCEAMENTO_REPORTS
      arguments.reportFile = std::string(argv[++i]);
#else
      return std::nullopt;  // built without the windows' library
#endif
    } else if ((argument == "--seed" || argument == "--work-dir") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (argument == "--work-dir") {
        arguments.workDirectory = std::string(value);
        continue;
      }
      const IntegerText seed = ReadIntegerPrefix(value);
      // The digit test covers the whole value, so "12abc" is refused instead of passing on its
      // leading number.
      if (!seed.hasDigits || !seed.inRange || seed.value < 0 ||
          value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      arguments.seed = static_cast<std::uint64_t>(seed.value);
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      // A word with a single dash, such as "-5", lands here as well.
      arguments.positional.emplace_back(argument);
    }
  }
  if (arguments.everyModel && !arguments.modelsFile) return std::nullopt;
  const std::size_t wanted = arguments.positional.size();
  if (arguments.stations) {
    // The line alone: no cycle time, no iterations, no other method.
    if (arguments.exact || arguments.seed || wanted != 1) return std::nullopt;
    return arguments;
  }
  // The flag is needed because a typed 60 looks the same as the default.
  if (timeLimitGiven && !arguments.exact) return std::nullopt;
  if (arguments.exact && arguments.seed) return std::nullopt;
  if (wanted != 3 && !(arguments.exact && wanted == 2)) return std::nullopt;
  return arguments;
}

std::optional<std::int32_t> ReadStations(std::string_view text) {
  // The upper limit keeps the cast below lossless: 2147483647 passes, 2147483648 does not.
  const IntegerText count = ReadIntegerPrefix(text);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || !count.hasDigits ||
      !count.inRange || count.value < 1 || count.value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(count.value);
}

}  // namespace balanceamento::lote
