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
    // On the main thread: runs `call` at once. On any other thread: queues it for the main
    // thread and returns at once; queued calls run in order, an exception is dropped.
    virtual void PostToMainThread(std::function<void()> call) = 0;
    // On the main thread: runs every pending hand-off, also those arriving meanwhile.
    // On any other thread it does nothing.
    virtual void ProcessPendingMessages() = 0;
};

// A queue of hand-offs that the main thread drains. Thread-safe. Derived dispatchers say how
// the main thread learns that something arrived.
class TQueuedDispatcher : public TMainThreadDispatcher {
  public:
    void RunInMainThread(std::function<void()> call) override;
    void PostToMainThread(std::function<void()> call) override;
    void ProcessPendingMessages() override;

  protected:
    // Called on the arriving thread after a hand-off was queued, without the queue's lock.
    virtual void Arrived() = 0;
    bool HasPending();

  private:
    std::future<void> Queue(std::function<void()> call);

    std::mutex lock_;
    std::deque<std::packaged_task<void()>> pending_;
};

// For programs without an event loop, and tests: the main thread pumps the queue.
class THeadlessDispatcher : public TQueuedDispatcher {
  public:
    // Main thread: sleeps until a hand-off arrives or `timeout` passes, then runs what is
    // pending. Returns whether anything ran.
    bool WaitAndProcess(std::chrono::milliseconds timeout);

  protected:
    void Arrived() override;

  private:
    std::mutex wakeLock_;
    std::condition_variable arrived_;
};

// A headless dispatcher installed while it lives; the thread that makes it becomes the main
// thread. Make it before, and let it go after, whatever hands calls over to it.
class TInstalledHeadlessDispatcher : public THeadlessDispatcher {
  public:
    TInstalledHeadlessDispatcher();
    ~TInstalledHeadlessDispatcher() override;
};

// Installs the process-wide dispatcher, which the caller keeps alive while installed; the
// calling thread becomes the main thread. nullptr returns to a built-in headless dispatcher.
void SetMainThreadDispatcher(TMainThreadDispatcher* dispatcher);

// The installed dispatcher's operations.
void RunInMainThread(std::function<void()> call);
void PostToMainThread(std::function<void()> call);
void ProcessPendingMessages();

// The main thread is the one that installed the dispatcher, or, before any installation,
// the first thread that asked.
bool IsMainThread();
