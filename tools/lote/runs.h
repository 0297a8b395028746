#pragma once

// The batch tool's runs: the classic method, the exact method and the
// shortest cycle time, each from its arguments to its report, with what the
// optional files need kept in the summary. Each returns the tool's exit
// status.

#include "arguments.h"
#include "outputs.h"

namespace balanceamento::lote {

// --estacoes: the shortest cycle time for M stations.
int RunForStations(const Arguments& arguments, Summary& summary);

// A run with a cycle time: the classic method, or the exact one.
int RunWithCycleTime(const Arguments& arguments, Summary& summary);

}  // namespace balanceamento::lote
