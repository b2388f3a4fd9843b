#include "PlayerEvents.h"

#include <chrono>

namespace {
int Next(int index) {
    return (index + 1) % TPlayerEventRing::kSlots;
}
int Previous(int index) {
    return (index + TPlayerEventRing::kSlots - 1) % TPlayerEventRing::kSlots;
}
}  // namespace

void TPlayerEventRing::Push(const TPlayerEvent& event) {
    {
        std::lock_guard lock(lock_);
        // read_ is the oldest pending slot, write_ the next free one.
        if (read_ != write_ && slots_[Previous(write_)].Kind == event.Kind) {
            slots_[Previous(write_)] = event;
        } else {
            slots_[write_] = event;
            write_ = Next(write_);
            if (write_ == read_) read_ = Next(read_);
        }
    }
    hasEvents_.notify_all();
}

TPlayerEvent TPlayerEventRing::Pop() {
    std::lock_guard lock(lock_);
    if (read_ == write_) return {};
    TPlayerEvent event = slots_[read_];
    read_ = Next(read_);
    return event;
}

bool TPlayerEventRing::WaitForEvents(int milliseconds) {
    std::unique_lock lock(lock_);
    return hasEvents_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [this] { return read_ != write_; });
}

void TPlayerEventRing::Clear() {
    std::lock_guard lock(lock_);
    read_ = write_ = 0;
}
