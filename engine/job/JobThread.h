#pragma once
// The threads of a job: the worker that runs it, created suspended, and the events callers
// wait on until a thread's work has ended.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "ManualResetEvent.h"
#include "component/FFEncodeEvents.h"  // TThreadPriority

// A worker created suspended: its body starts with the first Resume. Suspend and Resume then
// hold and release the body wherever it calls WaitWhileSuspended. Thread-safe.
class TConvertThread {
  public:
    TConvertThread(std::function<void()> body, TThreadPriority priority);
    TConvertThread(const TConvertThread&) = delete;
    TConvertThread& operator=(const TConvertThread&) = delete;
    // Joins the thread; on the thread itself it is detached instead.
    ~TConvertThread();

    void Resume();
    void Suspend();
    // On the thread: returns once resumed, or once `stop` is true when a Resume wakes it.
    void WaitWhileSuspended(const std::atomic<bool>& stop);

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool suspended_ = true;
    std::thread thread_;
};
