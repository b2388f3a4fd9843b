/*
 * A flag guarded by a mutex, with a condition variable to wake waiters. Once set it releases all
 * of them, and later waits return at once until it is reset.
 */
#include "SyncEvent.h"

#include <chrono>
#include <thread>

#include "MainThread.h"

void TSyncEvent::Set() {
    {
        std::lock_guard lock(lock_);
        set_ = true;
    }
    changed_.notify_all();
}

void TSyncEvent::Reset() {
    std::lock_guard lock(lock_);
    set_ = false;
}

bool TSyncEvent::IsSet() const {
    std::lock_guard lock(lock_);
    return set_;
}

bool TSyncEvent::WaitFor(int milliseconds) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return set_; });
}

// Serving between slices matters when the worker that will call Set first needs a hand-off run.
void TSyncEvent::WaitServingMainThread() const {
    while (!WaitFor(100)) ProcessPendingMessages();
}

void PollServingMainThread(int milliseconds) {
    ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
