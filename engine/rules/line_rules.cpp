/*
 * Turns the text of a rules file into typed rules, or into the first fault with its line.
 * ParseRules cuts a line at "#", splits it into words, reads those after the first as numbers, and
 * then lets the first word decide which list receives them. It stops at the first bad line, so a
 * caller gets either all the rules or none. Only the text itself is judged here; whether the tasks
 * exist in the line is for RulesFault to find.
 */
#include "line_rules.h"

#include <algorithm>
#include <charconv>

namespace balanceamento {
namespace {

// Messages begin with std::string("..."): GCC 12 at -O3 warns wrongly
// about a literal added before a string.

bool Separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into `line`, so the text must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && Separator(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !Separator(line[end])) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The rule's word in lower case (ASCII letters; the accented letters of
// "estação" in either case are matched as written).
std::string Lower(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Lower leaves the bytes of accented letters alone, so "ESTAÇÃO" arrives as "estaÇÃo" and needs a
// spelling of its own.
bool IsStationWord(const std::string& lower) {
  return lower == "estacao" || lower == "estação" || lower == "estaÇÃo";
}

// A whole word of decimal digits, with an optional minus sign, as a number
// that fits.
std::optional<std::int64_t> Number(std::string_view word) {
  // The minus is skipped only for the digit test; from_chars below gets the whole word and reads
  // the sign itself. A lone "-" leaves no digits and is refused, and so is "+5".
  const std::string_view digits = word.substr(!word.empty() && word[0] == '-' ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Digits alone may still not fit: 9223372036854775808 passes the test above and is refused here
  // as out of range.
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view word) { return std::string("\"") + std::string(word) + "\""; }

}  // namespace

std::string RulesFileName(std::string_view lineFile) { return std::string(lineFile) + ".restricoes"; }

RulesRead ParseRules(std::string_view text) {
  RulesRead read;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  // Clears the rules already read, so an error never comes with half a file's rules.
  const auto fail = [&](std::string reason) {
    read.error = RulesError{lineNumber, std::move(reason)};
    read.rules = {};
    return read;
  };
  for (std::size_t at = 0; at <= text.size();) {
    ++lineNumber;
    std::size_t newline = text.find('\n', at);
    // For the last line `at` then becomes text.size() + 1, which ends the loop.
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view line = text.substr(at, newline - at);
    at = newline + 1;
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const std::string rule = Lower(words[0]);
    std::vector<std::int64_t> numbers;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::optional<std::int64_t> number = Number(words[i]);
      if (!number) return fail(Quoted(words[i]) + " não é um número de processo nem de estação.");
      numbers.push_back(*number);
    }
    if (rule == "juntos" || rule == "separados") {
      if (numbers.size() < 2) return fail(Quoted(words[0]) + " pede pelo menos dois processos.");
      LineRules::Group group{numbers, lineNumber};
      (rule == "juntos" ? read.rules.together : read.rules.apart).push_back(std::move(group));
    } else if (IsStationWord(rule)) {
      if (numbers.size() < 2 || numbers.size() > 3)
        return fail(Quoted(words[0]) +
                    " pede um processo e uma estação, ou um processo e duas estações (de… até).");
      // "estacao 4 2" gives numbers {4, 2} and so first = last = 2; "estacao 4 2 3" gives stations
      // 2 to 3.
      const std::int64_t first = numbers[1], last = numbers.size() == 3 ? numbers[2] : numbers[1];
      if (first < 1 || last < 1) return fail("as estações são numeradas a partir de 1.");
      if (last < first)
        return fail(std::string("a estação final ") + std::to_string(last) + " vem antes da inicial " +
                    std::to_string(first) + ".");
      read.rules.windows.push_back({numbers[0], first, last, lineNumber});
    } else {
      return fail(Quoted(words[0]) + " não é uma regra; as regras são juntos, separados e estacao.");
    }
  }
  return read;
}

std::string RulesMessage(std::string_view file, const RulesError& error) {
  std::string message(file);
  if (error.line > 0) message += std::string(", linha ") + std::to_string(error.line);
  return message + ": " + error.reason;
}

}  // namespace balanceamento
