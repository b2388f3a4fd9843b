#pragma once
// How far a conversion is, from its progress reports.

#include <cstdint>

// Percent of the expected output length reached (64-bit integer division); -1 when the
// length is not known.
int ProgressPercent(int64_t outputTime, int64_t totalTime);

// Microseconds still to go at the pace so far, `elapsed` being the wall-clock time since the
// conversion started; -1 while nothing is converted yet or the length is not known.
int64_t RemainingTime(int64_t elapsed, int64_t outputTime, int64_t totalTime);

// True when a conversion that completed stopped well short of the source's stated length
// (more than half a second and 2 % of it): the source ended early, its output holds what it
// had. outputTime is where the output ends, totalTime the stated length, in microseconds;
// either is -1 when unknown.
bool EndedEarly(int64_t outputTime, int64_t totalTime);
