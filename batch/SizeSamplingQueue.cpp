#include "SizeSamplingQueue.h"

#include <algorithm>

TSizeSamplingQueue::TSizeSamplingQueue(int atOnce, TMeasure measure)
    : measure_(std::move(measure)) {
    for (int i = 0; i < std::max(atOnce, 1); ++i) workers_.emplace_back([this] { Work(); });
}

TSizeSamplingQueue::~TSizeSamplingQueue() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        for (auto& [key, stop] : running_) *stop = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void TSizeSamplingQueue::Request(const std::string& key, const TInputOptions& input,
                                 const TOutputOptions& output, int64_t length, TDone done) {
    {
        const std::lock_guard lock(mutex_);
        DropLocked(key);
        waiting_.push_back({key, input, output, length, std::move(done)});
    }
    wake_.notify_one();
}

void TSizeSamplingQueue::Drop(const std::string& key) {
    const std::lock_guard lock(mutex_);
    DropLocked(key);
}

void TSizeSamplingQueue::DropLocked(const std::string& key) {
    std::erase_if(waiting_, [&key](const TRequest& request) { return request.Key == key; });
    const auto running = running_.find(key);
    if (running == running_.end()) return;
    *running->second = true;
    running_.erase(running);
}

void TSizeSamplingQueue::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
        if (ending_) return;
        TRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        const auto stop = std::make_shared<std::atomic<bool>>(false);
        running_[request.Key] = stop;
        lock.unlock();
        std::string error;
        const int64_t bytes = measure_(request.Input, request.Output, request.Length, *stop, error);
        lock.lock();
        // Replaced, dropped or ending: the stop was set under the lock, so no one waits for
        // these bytes any more.
        if (*stop) continue;
        running_.erase(request.Key);
        request.Done(bytes);
    }
}
