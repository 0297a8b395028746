/*
 * Tests parsed rules against their line before balancing, translates them to task indices, and
 * tests a finished assignment against them. RulesFault looks up the task numbers first, because
 * its later steps rely on them, then forms the units of tasks that share a station, narrows the
 * station windows through those units and precedence, and last counts the room left for tasks kept
 * apart. IndexRules and BrokenRule expect rules whose tasks are known to be in the line. Stations
 * count from 1 here, except in the result of IndexRules, where they count from 0.
 */
#include "rules_check.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "station_units.h"

namespace balanceamento {
namespace {

// Messages begin with std::string("..."): GCC 12 at -O3 warns wrongly
// about a literal added before a string.

constexpr std::int64_t NoStation = std::numeric_limits<std::int64_t>::max();

std::string Text(std::int64_t number) { return std::to_string(number); }

// The working window of a unit or a task during RulesFault. The defaults admit every station from
// 1 up, so narrowing needs only max on `first` and min on `last`.
struct Window {
  std::int64_t first = 1, last = NoStation;
  int line = 0;  // the last rule that narrowed it
};

}  // namespace

std::string RuleText(const LineRules::Group& group, bool together) {
  std::string text = together ? "juntos" : "separados";
  for (const std::int64_t task : group.tasks) text += std::string(" ") + Text(task);
  return text;
}

// A window of one station is written in the short form, so a rule read as "estacao 4 2 2" comes
// back as "estacao 4 2".
std::string RuleText(const LineRules::Window& window) {
  std::string text = std::string("estacao ") + Text(window.task) + " " + Text(window.first);
  if (window.last != window.first) text += std::string(" ") + Text(window.last);
  return text;
}

std::optional<RulesError> RulesFault(const LineRules& rules, const RulesLine& line, std::int64_t cycle) {
  const std::size_t n = line.numbers.size();
  std::unordered_map<std::int64_t, std::size_t> indexOf;
  for (std::size_t i = 0; i < n; ++i) indexOf.emplace(line.numbers[i], i);
  // Looks up with find, since operator[] would insert an unknown task with index 0. Once the loops
  // below have passed, the later indexOf[...] lookups meet only keys that exist.
  const auto missing = [&](std::int64_t task) { return indexOf.find(task) == indexOf.end(); };
  const auto unknown = [&](std::int64_t task, int ruleLine) {
    return RulesError{ruleLine, std::string("o processo ") + Text(task) + " não existe na linha."};
  };
  for (const auto* groups : {&rules.together, &rules.apart})
    for (const LineRules::Group& group : *groups)
      for (const std::int64_t task : group.tasks)
        if (missing(task)) return unknown(task, group.line);
  for (const LineRules::Window& window : rules.windows)
    if (missing(window.task)) return unknown(window.task, window.line);
  // A line never needs more stations than tasks: a window that begins
  // beyond them is a slip, and would have the methods open that many.
  for (const LineRules::Window& window : rules.windows)
    if (window.first > static_cast<std::int64_t>(n))
      return RulesError{window.line, std::string("a estação ") + Text(window.first) +
                                         " passa do número de processos da linha (" +
                                         Text(static_cast<std::int64_t>(n)) + ")."};

  // The units of tasks that share a station, with the tasks between them.
  std::vector<int> joinedBy(n, 0);  // the first "juntos" line of each task
  std::vector<std::vector<std::int32_t>> together;
  for (const LineRules::Group& group : rules.together) {
    std::vector<std::int32_t>& tasks = together.emplace_back();
    for (const std::int64_t task : group.tasks) {
      const std::size_t i = indexOf[task];
      if (joinedBy[i] == 0) joinedBy[i] = group.line;
      tasks.push_back(static_cast<std::int32_t>(i));
    }
  }
  // Tasks with equal unitOf values must share a station; those that precedence puts between two
  // joined tasks carry the same value even when no rule names them.
  const std::vector<std::int32_t> unitOf = SharedStationUnits(line.predecessors, together);
  const auto unit = [&](std::size_t i) { return static_cast<std::size_t>(unitOf[i]); };
  const auto membersByClass = [&] {
    std::unordered_map<std::size_t, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < n; ++i) members[unit(i)].push_back(i);
    return members;
  };
  // A cycle of zero or less skips the time test. Tasks pulled in by precedence count too: in a
  // chain with times 30, 20 and 15 and a cycle of 60, joining the two ends gives 65 and a fault,
  // though the ends alone take 45.
  if (cycle > 0)
    for (const auto& [root, tasks] : membersByClass()) {
      if (tasks.size() < 2) continue;
      std::int64_t time = 0;
      int ruleLine = 0;
      for (const std::size_t i : tasks) {
        time += line.times[i];
        ruleLine = std::max(ruleLine, joinedBy[i]);
      }
      if (time > cycle)
        return RulesError{ruleLine, "os processos que devem ficar juntos, com os que a precedência põe entre eles, "
                                    "somam mais que o tempo de ciclo e não cabem numa estação."};
    }

  // Apart, but in one class.
  for (const LineRules::Group& group : rules.apart)
    for (std::size_t a = 0; a < group.tasks.size(); ++a)
      for (std::size_t b = a + 1; b < group.tasks.size(); ++b) {
        // Must come before the unit test: a task shares a unit with itself, and would be reported
        // as joined by other rules.
        if (group.tasks[a] == group.tasks[b])
          return RulesError{group.line, std::string("o processo ") + Text(group.tasks[a]) + " aparece duas vezes."};
        const std::size_t i = indexOf[group.tasks[a]], j = indexOf[group.tasks[b]];
        if (unit(i) == unit(j))
          return RulesError{group.line, std::string("os processos ") + Text(group.tasks[a]) + " e " +
                                            Text(group.tasks[b]) +
                                            " não podem ficar separados: outras regras os põem juntos na mesma "
                                            "estação."};
      }

  // Station windows: of each class together, then through precedence (a
  // task's station is no earlier than its predecessors' and no later than
  // its successors').
  std::unordered_map<std::size_t, Window> classWindow;
  for (const LineRules::Window& rule : rules.windows) {
    // operator[] starts a unit with the open window, and each rule on one of its members
    // intersects it: 2 to 5 on one task and 4 to 7 on its partner leave 4 to 5.
    Window& window = classWindow[unit(indexOf[rule.task])];
    window.first = std::max(window.first, rule.first);
    window.last = std::min(window.last, rule.last);
    window.line = rule.line;
    if (window.first > window.last)
      return RulesError{rule.line, std::string("a estação pedida para o processo ") + Text(rule.task) +
                                       " não tem estação em comum com a de outra regra sobre ele ou sobre os "
                                       "processos que ficam com ele."};
  }
  std::vector<Window> windows(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto found = classWindow.find(unit(i));
    if (found != classWindow.end()) windows[i] = found->second;
  }
  // Precedence is acyclic: a few sweeps in both directions settle it; each
  // sweep only narrows, so at most n + 1 sweeps change anything.
  for (std::size_t sweep = 0; sweep <= n; ++sweep) {
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i)
      for (const std::int32_t p : line.predecessors[i]) {
        Window& before = windows[static_cast<std::size_t>(p)];
        // The predecessor's start pushes this task's start up; below, this task's end pulls the
        // predecessor's end down. If A precedes B, a window from 3 on for A and up to 5 for B
        // become 3 to 5 for both. Equal bounds are allowed, as both tasks may stand in one
        // station.
        if (before.first > windows[i].first) {
          windows[i].first = before.first;
          windows[i].line = std::max(windows[i].line, before.line);
          changed = true;
        }
        if (windows[i].last < before.last) {
          before.last = windows[i].last;
          before.line = std::max(before.line, windows[i].line);
          changed = true;
        }
      }
    // Tested before the loop can end, so the result of the last sweep is tested too.
    for (std::size_t i = 0; i < n; ++i)
      if (windows[i].first > windows[i].last)
        return RulesError{windows[i].line,
                          "com a precedência, as estações pedidas não deixam estação para o processo " +
                              Text(line.numbers[i]) + "."};
    if (!changed) break;
  }

  // Tasks kept apart need as many stations among their windows.
  for (const LineRules::Group& group : rules.apart) {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::int64_t task : group.tasks) {
      const Window& window = windows[indexOf[task]];
      // One window without an end makes the stations of the group endless, so the count cannot
      // fall short and the group is skipped.
      if (window.last == NoStation) {
        ranges.clear();
        break;
      }
      ranges.emplace_back(window.first, window.last);
    }
    if (ranges.empty()) continue;
    std::sort(ranges.begin(), ranges.end());
    std::int64_t stations = 0, end = 0;
    for (const auto& [first, last] : ranges) {
      // Counts each station of the sorted ranges once: `end` is the furthest one covered, and a
      // range adds only what lies beyond it. Ranges 1 to 2, 1 to 2 and 2 to 3 add 2, 0 and 1,
      // three stations for three tasks. The max with 0 is for a range inside an earlier one: 2 to
      // 3 after 1 to 5 would add -2.
      stations += std::max<std::int64_t>(0, last - std::max(first, end + 1) + 1);
      end = std::max(end, last);
    }
    if (stations < static_cast<std::int64_t>(group.tasks.size()))
      return RulesError{group.line, std::string("os ") + Text(static_cast<std::int64_t>(group.tasks.size())) +
                                        " processos a separar só podem ficar em " + Text(stations) +
                                        (stations == 1 ? " estação." : " estações.")};
  }
  return std::nullopt;
}

std::vector<std::pair<int, std::string>> RuleLines(const LineRules& rules) {
  std::vector<std::pair<int, std::string>> lines;
  for (const LineRules::Group& group : rules.together) lines.emplace_back(group.line, RuleText(group, true));
  for (const LineRules::Group& group : rules.apart) lines.emplace_back(group.line, RuleText(group, false));
  for (const LineRules::Window& window : rules.windows) lines.emplace_back(window.line, RuleText(window));
  // The rules were gathered by kind; sorting by line restores the file's order.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return lines;
}

IndexedRules IndexRules(const LineRules& rules, const RulesLine& line) {
  std::unordered_map<std::int64_t, std::int32_t> indexOf;
  for (std::size_t i = 0; i < line.numbers.size(); ++i) indexOf.emplace(line.numbers[i], static_cast<std::int32_t>(i));
  // The clamp must come before the cast, which could otherwise turn a large station into a
  // negative one, read as no limit.
  const auto station = [](std::int64_t fromOne) {
    constexpr std::int64_t Last = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(fromOne - 1, 0, Last));
  };
  IndexedRules indexed;
  // With no window rule both vectors stay empty, which is what Empty() tests and RuledFirstFit
  // reads as no limit.
  if (!rules.windows.empty()) {
    indexed.firstStation.assign(line.numbers.size(), -1);
    indexed.lastStation.assign(line.numbers.size(), -1);
  }
  for (const LineRules::Window& window : rules.windows) {
    const auto i = static_cast<std::size_t>(indexOf.at(window.task));
    indexed.firstStation[i] = std::max(indexed.firstStation[i], station(window.first));
    const std::int32_t last = station(window.last);
    // -1 means no limit and must not win the min; for the first station it loses the max by
    // itself. Windows 2 to 5 and 3 to 7 on one task give 2 to 4, counted from 0.
    indexed.lastStation[i] = indexed.lastStation[i] < 0 ? last : std::min(indexed.lastStation[i], last);
  }
  for (const auto& [groups, into] :
       {std::pair{&rules.together, &indexed.together}, std::pair{&rules.apart, &indexed.apart}})
    for (const LineRules::Group& group : *groups) {
      std::vector<std::int32_t>& tasks = into->emplace_back();
      for (const std::int64_t task : group.tasks) tasks.push_back(indexOf.at(task));
    }
  return indexed;
}

// Goes through "juntos", then "separados", then "estacao", so when several rules are broken the
// one returned need not have the lowest line number.
std::optional<std::string> BrokenRule(const LineRules& rules, const RulesLine& line,
                                      const std::vector<std::vector<std::int32_t>>& stations) {
  std::unordered_map<std::int64_t, std::int64_t> stationOf;  // by task number, from 1
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (const std::int32_t task : stations[s])
      stationOf[line.numbers[static_cast<std::size_t>(task)]] = static_cast<std::int64_t>(s) + 1;
  const auto broken = [](int ruleLine, const std::string& text) {
    return std::string("a regra da linha ") + std::to_string(ruleLine) + " (" + text + ")";
  };
  for (const LineRules::Group& group : rules.together)
    for (const std::int64_t task : group.tasks)
      if (stationOf[task] != stationOf[group.tasks.front()]) return broken(group.line, RuleText(group, true));
  for (const LineRules::Group& group : rules.apart)
    for (std::size_t a = 0; a < group.tasks.size(); ++a)
      for (std::size_t b = a + 1; b < group.tasks.size(); ++b)
        if (stationOf[group.tasks[a]] == stationOf[group.tasks[b]]) return broken(group.line, RuleText(group, false));
  for (const LineRules::Window& window : rules.windows) {
    const std::int64_t station = stationOf[window.task];
    if (station < window.first || station > window.last) return broken(window.line, RuleText(window));
  }
  return std::nullopt;
}

}  // namespace balanceamento
