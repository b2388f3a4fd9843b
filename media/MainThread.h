#pragma once
// Hand-off of calls from worker threads to the main thread, where the views live.
// A worker that hands a call over waits until the main thread has run it, so the main thread
// must never wait for a worker without pumping ProcessPendingMessages.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

class TMainThreadDispatcher {
  public:
    virtual ~TMainThreadDispatcher() = default;
    // On the main thread: runs `call` at once. On any other thread: hands it to the main
    // thread and blocks until it has run there; an exception it throws is rethrown here.
    virtual void RunInMainThread(std::function<void()> call) = 0;
    // On the main thread: runs every pending hand-off, also those arriving meanwhile.
    // On any other thread it does nothing.
    virtual void ProcessPendingMessages() = 0;
};

// For programs without an event loop, and tests: the main thread pumps a queue.
// Thread-safe.
class THeadlessDispatcher : public TMainThreadDispatcher {
  public:
    void RunInMainThread(std::function<void()> call) override;
    void ProcessPendingMessages() override;
    // Main thread: sleeps until a hand-off arrives or `timeout` passes, then runs what is
    // pending. Returns whether anything ran.
    bool WaitAndProcess(std::chrono::milliseconds timeout);

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<std::packaged_task<void()>> pending_;
};

// Installs the process-wide dispatcher, which the caller keeps alive while installed; the
// calling thread becomes the main thread. nullptr returns to a built-in headless dispatcher.
void SetMainThreadDispatcher(TMainThreadDispatcher* dispatcher);

// The installed dispatcher's operations.
void RunInMainThread(std::function<void()> call);
void ProcessPendingMessages();

// The main thread is the one that installed the dispatcher, or, before any installation,
// the first thread that asked.
bool IsMainThread();
