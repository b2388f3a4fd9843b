#include "ConversionProgress.h"

#include <algorithm>
#include <cstdint>

int ProgressPercent(int64_t outputTime, int64_t totalTime) {
    if (totalTime <= 0) return -1;
    // In a width no time a file states can overflow.
    const __int128 percent = __int128(outputTime) * 100 / totalTime;
    return int(std::clamp<__int128>(percent, INT32_MIN, INT32_MAX));
}

int64_t RemainingTime(int64_t elapsed, int64_t outputTime, int64_t totalTime) {
    if (totalTime <= 0 || outputTime <= 0 || elapsed <= 0) return -1;
    const int64_t left = std::max<int64_t>(totalTime - outputTime, 0);
    // elapsed * left / outputTime without overflowing for long sources
    return int64_t(double(elapsed) * double(left) / double(outputTime));
}

bool EndedEarly(int64_t outputTime, int64_t totalTime) {
    if (outputTime < 0 || totalTime <= 0) return false;
    const int64_t gap = totalTime - outputTime;
    return gap > 500000 && gap > totalTime / 50;
}
