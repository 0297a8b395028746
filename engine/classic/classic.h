#pragma once

// engine/classic: the classic method, randomised first fit repeated N
// times, with its task table, report, parameters and random source. It
// needs nothing of the exact methods.
//
// The balancing engine, for callers that use all of it: loading a line into
// the task table (task_table.h), the randomised first-fit construction of
// one station assignment (construction.h), and the run that repeats it and
// keeps the best (iterations.h). Each header states its own functions.

#include "construction.h"
#include "iterations.h"
#include "task_table.h"
