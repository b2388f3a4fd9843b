#include "ConversionProgress.h"

#include <algorithm>

int ProgressPercent(int64_t outputTime, int64_t totalTime) {
    if (totalTime <= 0) return -1;
    return int(outputTime * 100 / totalTime);
}

int64_t RemainingTime(int64_t elapsed, int64_t outputTime, int64_t totalTime) {
    if (totalTime <= 0 || outputTime <= 0 || elapsed <= 0) return -1;
    const int64_t left = std::max<int64_t>(totalTime - outputTime, 0);
    // elapsed * left / outputTime without overflowing for long sources
    return int64_t(double(elapsed) * double(left) / double(outputTime));
}

bool EndedEarly(int64_t outputTime, int64_t totalTime) {
    const int64_t gap = totalTime - outputTime;
    return outputTime >= 0 && totalTime > 0 && gap > 500000 && gap * 50 > totalTime;
}
