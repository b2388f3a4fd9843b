/*
 * Scans the list in order for the remembered id and skips null entries.
 */
#include "ProfileMemory.h"

int TProfileMemory::PositionIn(const std::vector<std::unique_ptr<TProfile>>& profiles) const {
    if (id_.empty()) return -1;
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i] && profiles[i]->UniqueId == id_) return int(i);
    return -1;
}
