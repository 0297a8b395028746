#pragma once

// The station report: the best solution as plain ASCII text, station by
// station. For every station s (from 1):
//
//   "Estacao %d:\n"
//   "\tProcesso %d\tTempo = %.4f\n"        one line per task, in assignment order
//   "\t\t\tTempo da estacao = %.4f\n"      the running total as a 32-bit float
//   "\n"
//
// Nothing else: no heading and no summary. Numbers always use a point as
// decimal separator, whatever the process locale.

#include <string>

#include "balancing_state.h"

namespace balanceamento {

std::string WriteReport(const BestSolution& best);

// A time as the report writes it: "%.4f" with a point.
std::string FormatTime(float time);

}  // namespace balanceamento
