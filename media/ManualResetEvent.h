#pragma once
// A manual-reset event, and the waits on it that keep the main thread serving its hand-offs.

#include <chrono>
#include <condition_variable>
#include <mutex>

// Signalled until Reset, as many waiters as there are. Thread-safe.
class TManualResetEvent {
  public:
    explicit TManualResetEvent(bool signalled) : signalled_(signalled) {}
    void Set();
    void Reset();
    bool IsSet() const;
    // True when signalled within the timeout.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    void Wait() const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool signalled_;
};

// Waits for the event; on the main thread the hand-offs of workers are served meanwhile, so
// that a worker blocked in one can reach its end.
void WaitServingMainThread(const TManualResetEvent& event);

// Sleeps `milliseconds`, running pending main-thread hand-offs first when on the main thread.
void PollServingMainThread(int milliseconds);
