#pragma once
// How far a conversion is, from its progress reports.

#include <cstdint>

// Percent of the expected output length reached (64-bit integer division); -1 when the
// length is not known.
int ProgressPercent(int64_t outputTime, int64_t totalTime);

// Microseconds still to go at the pace so far, `elapsed` being the wall-clock time since the
// conversion started; -1 while nothing is converted yet or the length is not known.
int64_t RemainingTime(int64_t elapsed, int64_t outputTime, int64_t totalTime);
