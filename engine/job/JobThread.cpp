#include "job/JobThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include "FFLog.h"
#include "MainThread.h"
#include "TextFormat.h"

namespace {

// Priorities become nice levels of the thread; raising one needs privileges the program
// usually lacks, which is logged and otherwise ignored.
void ApplyPriority(TThreadPriority priority) {
    // Indexed by TThreadPriority, so the order must follow the enum: tpIdle gives 19,
    // tpTimeCritical -15.
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -15};
    if (priority == tpNormal) return;
    if (setpriority(PRIO_PROCESS, id_t(gettid()), kNice[priority]) != 0)
        GetLogger().Log(nullptr, llInfo,
                        FormatText("Thread priority %d not applied", int(priority)));
}

}  // namespace

TConvertThread::TConvertThread(std::function<void()> body, TThreadPriority priority) {
    thread_ = std::thread([this, body = std::move(body), priority] {
        {
            std::unique_lock<std::mutex> guard(lock_);
            changed_.wait(guard, [this] { return !suspended_; });
        }
        ApplyPriority(priority);
        body();
    });
}

TConvertThread::~TConvertThread() {
    // A thread cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else if (thread_.joinable()) {
        // A worker that was never resumed still sits in its first wait, and join would not return.
        // Destroying it therefore runs the body first.
        Resume();
        thread_.join();
    }
}

void TConvertThread::Resume() {
    std::lock_guard<std::mutex> guard(lock_);
    suspended_ = false;
    changed_.notify_all();
}

void TConvertThread::Suspend() {
    std::lock_guard<std::mutex> guard(lock_);
    suspended_ = true;
}

void TConvertThread::WaitWhileSuspended(const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this, &stop] { return !suspended_ || stop; });
}
