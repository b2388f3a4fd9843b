#pragma once
// The rows' size measures, taken a few at a time: each converts pieces on all cores, so a list
// of rows at constant quality (a queue brought back at start-up among them) measured all at
// once would start as many conversions. The last request of a row is the one measured; one
// replaced or dropped is told to stop and ends on its worker, and the caller never waits for it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SampledSize.h"
#include "TaskOptions.h"

// Explicitly thread-safe.
class TSizeSamplingQueue {
  public:
    // Called on a worker while the queue is locked: hand the bytes on (-1: unknown) and
    // return, without calling the queue.
    using TDone = std::function<void(int64_t bytes)>;
    using TMeasure =
        std::function<int64_t(const TInputOptions&, const TOutputOptions&, int64_t length,
                              const std::atomic<bool>& stop, std::string& error)>;
    // One measure at a time keeps the machine for the conversions and the window.
    static constexpr int kMeasuresAtOnce = 1;

    explicit TSizeSamplingQueue(int atOnce = kMeasuresAtOnce,
                                TMeasure measure = MeasureSampledSize);
    TSizeSamplingQueue(const TSizeSamplingQueue&) = delete;
    TSizeSamplingQueue& operator=(const TSizeSamplingQueue&) = delete;
    // Stops the measures under way and waits for their workers.
    ~TSizeSamplingQueue();

    // Queues the measure of `key`'s conversion (MeasureSampledSize's arguments) in place of
    // what `key` asked before.
    void Request(const std::string& key, const TInputOptions& input, const TOutputOptions& output,
                 int64_t length, TDone done);
    // Forgets what `key` asked: once this returns, its `done` is never called.
    void Drop(const std::string& key);

  private:
    struct TRequest {
        std::string Key;
        TInputOptions Input;
        TOutputOptions Output;
        int64_t Length = -1;
        TDone Done;
    };
    void DropLocked(const std::string& key);
    void Work();

    const TMeasure measure_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<TRequest> waiting_;
    // The stop of each key's measure under way; a measure whose key left stops unheard.
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> running_;
    bool ending_ = false;
    std::vector<std::thread> workers_;
};
