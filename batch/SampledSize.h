#pragma once
// The size a conversion will write, measured rather than reckoned from a bitrate: at constant
// quality the size follows the pictures, which no bitrate tells. Three short pieces of the
// source, at a sixth, a half and five sixths of the way, are converted with the conversion's own
// records into a scratch folder, and their bytes per second scaled to the output's length; a
// source hardly longer than the pieces is converted whole.

#include <atomic>
#include <cstdint>
#include <string>

#include "TaskOptions.h"

// Seconds of each piece: long enough that the key picture each one starts with weighs no more
// than the ones a whole conversion places every few seconds.
inline constexpr double kSampleSeconds = 8;
// Seconds at the start of each piece that are measured alone too, so that the start a piece
// shares with no stretch of the film is counted once, not once a piece.
inline constexpr double kSampleLeadSeconds = 1;

// Blocking: the pieces are converted one after another on the calling thread, which must not
// be the main thread's only server (no event is handed to the main thread). `length` is the
// output's in microseconds. -1 with the reason in `error` when no piece converted or `stop` was
// set, which ends the piece under way within a progress report.
int64_t MeasureSampledSize(const TInputOptions& input, const TOutputOptions& output, int64_t length,
                           const std::atomic<bool>& stop, std::string& error);
