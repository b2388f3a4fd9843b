#include "ManualResetEvent.h"

#include <thread>

#include "MainThread.h"

void TManualResetEvent::Set() {
    {
        std::lock_guard guard(lock_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void TManualResetEvent::Reset() {
    std::lock_guard guard(lock_);
    signalled_ = false;
}

bool TManualResetEvent::IsSet() const {
    std::lock_guard guard(lock_);
    return signalled_;
}

bool TManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return signalled_; });
}

void TManualResetEvent::Wait() const {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return signalled_; });
}

void WaitServingMainThread(const TManualResetEvent& event) {
    while (!event.WaitFor(std::chrono::milliseconds(20))) ProcessPendingMessages();
    ProcessPendingMessages();
}

void PollServingMainThread(int milliseconds) {
    ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
