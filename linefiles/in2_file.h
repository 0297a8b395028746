#pragma once

// The ".IN2" format of the classic line-balancing benchmark data:
//
//   line 1            n, the number of tasks
//   the next n lines  the integer time of task 1 to n
//   then              one precedence arc "i,j" a line (task i before task j,
//                     both from 1 to n), up to the end mark "-1,-1"
//
// Nothing after the end mark is read: the published files carry remarks
// there, arcs crossed out after a remark, code page 437 bytes and DOS
// end-of-file bytes (0x1A). Lines may end in CR LF; blanks around numbers,
// blank lines and a 0x1A are ignored; the end mark need not end its line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace balanceamento {

struct In2Line {
  std::vector<std::int64_t> times;                            // of tasks 1 to n
  std::vector<std::pair<std::int32_t, std::int32_t>> arcs;  // (i, j): i before j, from 1
};

// The line, when the bytes hold one in this format (up to its end mark).
std::optional<In2Line> ReadIn2(std::string_view bytes);

// The same line as a tab-separated line file: task k is numbered k, has no
// description, and lists its predecessors in the order of the arcs ("-" for
// none).
std::string In2AsLineFile(const In2Line& line);

}  // namespace balanceamento
