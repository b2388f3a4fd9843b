#pragma once
// A manual-reset event, and the waits on it that keep the main thread serving its hand-offs.

#include <condition_variable>
#include <mutex>

class TSyncEvent {
  public:
    explicit TSyncEvent(bool initiallySet) : set_(initiallySet) {}
    void Set();
    void Reset();
    bool IsSet() const;
    // True when set within `milliseconds`.
    bool WaitFor(int milliseconds) const;
    // Waits in slices of 100 ms; on the main thread, pending hand-offs run between slices.
    void WaitServingMainThread() const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool set_;
};

// Sleeps `milliseconds`, running pending main-thread hand-offs first when on the main thread.
void PollServingMainThread(int milliseconds);
