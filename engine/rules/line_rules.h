#pragma once

// engine/rules: the rules a real line adds to precedence, from the rules
// file beside the line file ("NAME.restricoes" beside "NAME"), one rule a
// line (UTF-8; "#" begins a comment; blank lines are ignored):
//
//   juntos A B ...     these tasks share one station
//   separados A B ...  each of these tasks is in a different station
//   estacao T K        task T is in station K
//   estacao T K L      task T is in a station from K to L
//
// Tasks are named by their numbers in the line file, stations from 1. The
// words may be written in any case, and "estação" with its accents; numbers
// may be separated by blanks, commas or semicolons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace balanceamento {

struct LineRules {
  struct Group {
    std::vector<std::int64_t> tasks;  // by number, as written
    int line = 0;                     // in the rules file, from 1
  };
  struct Window {
    std::int64_t task = 0;
    std::int64_t first = 1, last = 1;  // stations, from 1
    int line = 0;
  };
  std::vector<Group> together;  // juntos
  std::vector<Group> apart;     // separados
  std::vector<Window> windows;  // estacao

  std::size_t Count() const { return together.size() + apart.size() + windows.size(); }
  bool Empty() const { return Count() == 0; }
};

// What is wrong with a rules file: the line of the file (0 when no single
// line is to blame) and the reason, in the user's language.
struct RulesError {
  int line = 0;
  std::string reason;
};

// The file name of the rules of the line file `lineFile`: the same name
// with ".restricoes" added ("linha.txt" has "linha.txt.restricoes").
std::string RulesFileName(std::string_view lineFile);

// Reads the text of a rules file: the rules, or the first line that is not
// one.
struct RulesRead {
  LineRules rules;
  std::optional<RulesError> error;
};
RulesRead ParseRules(std::string_view text);

// The message for an error of the file named `file`: "FILE, linha N: reason".
std::string RulesMessage(std::string_view file, const RulesError& error);

}  // namespace balanceamento
