#include "MainThread.h"

#include <thread>

namespace {

constinit std::mutex gLock;  // guards the two below
constinit TMainThreadDispatcher* gInstalled = nullptr;
std::thread::id gMainThread;  // no thread until known

TMainThreadDispatcher& Installed() {
    static THeadlessDispatcher builtIn;
    std::lock_guard lock(gLock);
    return gInstalled ? *gInstalled : builtIn;
}

}  // namespace

std::future<void> TQueuedDispatcher::Queue(std::function<void()> call) {
    std::packaged_task<void()> task(std::move(call));
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(lock_);
        pending_.push_back(std::move(task));
    }
    // Called with lock_ released: WaitAndProcess takes wakeLock_ and then lock_, so taking them
    // here in the opposite order could deadlock.
    Arrived();
    return done;
}

void TQueuedDispatcher::RunInMainThread(std::function<void()> call) {
    // Queuing from the main thread would wait forever for itself.
    if (IsMainThread()) {
        call();
        return;
    }
    // get() waits for the call and rethrows its exception here.
    Queue(std::move(call)).get();
}

void TQueuedDispatcher::PostToMainThread(std::function<void()> call) {
    if (IsMainThread()) {
        try {
            call();
        } catch (...) {
        }
        return;
    }
    // Dropping this future does not wait, and an exception stored in it goes unseen.
    Queue(std::move(call));
}

void TQueuedDispatcher::ProcessPendingMessages() {
    if (!IsMainThread()) return;
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::lock_guard lock(lock_);
            if (pending_.empty()) return;
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs with the lock free, so the call may queue more work, which this loop then also
        // runs.
        task();  // an exception is stored for the waiting worker, if any
    }
}

bool TQueuedDispatcher::HasPending() {
    std::lock_guard lock(lock_);
    return !pending_.empty();
}

void THeadlessDispatcher::Arrived() {
    // Taking the lock orders the wake-up after a waiter's check of the queue.
    { std::lock_guard lock(wakeLock_); }
    arrived_.notify_all();
}

bool THeadlessDispatcher::WaitAndProcess(std::chrono::milliseconds timeout) {
    if (!IsMainThread()) return false;
    {
        std::unique_lock lock(wakeLock_);
        // Checking the queue first also catches calls that arrived before the wait began.
        if (!arrived_.wait_for(lock, timeout, [this] { return HasPending(); })) return false;
    }
    // wakeLock_ is free again by now, so workers can queue while the calls run.
    ProcessPendingMessages();
    return true;
}

void SetMainThreadDispatcher(TMainThreadDispatcher* dispatcher) {
    std::lock_guard lock(gLock);
    gInstalled = dispatcher;
    // The calling thread becomes the main thread, even when null is passed to return to the
    // built-in dispatcher.
    gMainThread = std::this_thread::get_id();
}

void RunInMainThread(std::function<void()> call) {
    Installed().RunInMainThread(std::move(call));
}

void PostToMainThread(std::function<void()> call) {
    Installed().PostToMainThread(std::move(call));
}

void ProcessPendingMessages() {
    Installed().ProcessPendingMessages();
}

bool IsMainThread() {
    std::lock_guard lock(gLock);
    // Until a main thread is known, the first thread to ask becomes it, so the main thread must
    // ask before any worker does.
    if (gMainThread == std::thread::id()) gMainThread = std::this_thread::get_id();
    return gMainThread == std::this_thread::get_id();
}

TInstalledHeadlessDispatcher::TInstalledHeadlessDispatcher() {
    SetMainThreadDispatcher(this);
}

TInstalledHeadlessDispatcher::~TInstalledHeadlessDispatcher() {
    SetMainThreadDispatcher(nullptr);
}
