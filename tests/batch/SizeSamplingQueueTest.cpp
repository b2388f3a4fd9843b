// The rows' size measures taken a few at a time: the bound, the last request of a row, and a
// measure replaced or dropped while it runs, which the caller never waits for.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "SizeSamplingQueue.h"

namespace {

using namespace std::chrono_literals;

// The bytes each key was told, in the order told.
class TTold {
  public:
    TSizeSamplingQueue::TDone For(const std::string& key) {
        return [this, key](int64_t bytes) {
            const std::lock_guard lock(mutex_);
            told_[key].push_back(bytes);
        };
    }
    std::map<std::string, std::vector<int64_t>> Now() {
        const std::lock_guard lock(mutex_);
        return told_;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::vector<int64_t>> told_;
};

}  // namespace

// Ten rows at constant quality, as a queue brought back at start-up asks: never more measures
// at once than the bound, each row told its own measure once, and a row asked again told only
// its last request.
TEST(SizeSamplingQueue, RunsAtMostTheBoundAtOnceAndTellsEachRowItsLastRequest) {
    for (const int atOnce : {1, 3}) {
        std::atomic<int> running{0}, most{0};
        const auto measure = [&](const TInputOptions&, const TOutputOptions&, int64_t length,
                                 const std::atomic<bool>&, std::string&) -> int64_t {
            const int now = ++running;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(10ms);
            --running;
            return length;
        };
        TTold told;
        {
            TSizeSamplingQueue queue(atOnce, measure);
            for (int row = 0; row < 10; ++row)
                queue.Request("row" + std::to_string(row), {}, {}, 100 + row,
                              told.For("row" + std::to_string(row)));
            // Asked again before its turn came: only the new request is measured.
            queue.Request("row9", {}, {}, 999, told.For("row9"));
            for (int waited = 0; told.Now().size() < 10 && waited < 3000; ++waited)
                std::this_thread::sleep_for(10ms);
        }
        std::map<std::string, std::vector<int64_t>> expected;
        for (int row = 0; row < 9; ++row) expected["row" + std::to_string(row)] = {100 + row};
        expected["row9"] = {999};
        EXPECT_EQ(told.Now(), expected) << atOnce << " at once";
        EXPECT_EQ(most, atOnce);
    }
}

// A row's measure under way is replaced or dropped: the call returns while that measure is
// still held (so it was not waited for), the measure is told to stop, and its bytes are never
// told. A replacing request is measured beside it.
TEST(SizeSamplingQueue, AMeasureReplacedOrDroppedIsNeitherWaitedForNorTold) {
    constexpr int64_t kHeld = 1, kNew = 2;
    const struct {
        const char* What;
        std::function<void(TSizeSamplingQueue&, TTold&)> Call;
        std::vector<int64_t> Told;
    } cases[] = {
        {"replaced",
         [](TSizeSamplingQueue& queue, TTold& told) {
             queue.Request("row", {}, {}, kNew, told.For("row"));
         },
         {kNew}},
        {"dropped", [](TSizeSamplingQueue& queue, TTold&) { queue.Drop("row"); }, {}},
    };
    for (const auto& c : cases) {
        std::promise<const std::atomic<bool>*> started;
        std::promise<void> open;
        const std::shared_future<void> opened = open.get_future().share();
        const auto measure = [&](const TInputOptions&, const TOutputOptions&, int64_t length,
                                 const std::atomic<bool>& stop, std::string&) -> int64_t {
            if (length == kHeld) {
                started.set_value(&stop);
                opened.wait();  // deaf to the stop, as a piece is until its next report
            }
            return length;
        };
        TTold told;
        auto queue = std::make_unique<TSizeSamplingQueue>(2, measure);
        queue->Request("row", {}, {}, kHeld, told.For("row"));
        auto held = started.get_future();
        ASSERT_EQ(held.wait_for(30s), std::future_status::ready) << c.What;
        const std::atomic<bool>* stop = held.get();
        // On a thread of its own, so that a call that waited for the held measure fails the
        // test instead of hanging it.
        std::promise<void> called;
        std::thread caller([&] {
            c.Call(*queue, told);
            called.set_value();
        });
        EXPECT_EQ(called.get_future().wait_for(30s), std::future_status::ready) << c.What;
        EXPECT_TRUE(*stop) << c.What;
        // The new request does not wait for the held one either.
        for (int waited = 0; !c.Told.empty() && told.Now().empty() && waited < 3000; ++waited)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(told.Now()["row"], c.Told) << c.What << ", while the old one is held";
        open.set_value();
        caller.join();
        queue.reset();  // the held measure has ended once its worker is joined
        EXPECT_EQ(told.Now()["row"], c.Told) << c.What;
    }
}
