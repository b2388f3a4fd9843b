/*
 * Tests the handing of calls to the main thread. The fixture makes the test's own thread the main
 * one by setting a headless dispatcher, and clears it afterwards. A worker's RunInMainThread
 * blocks until the main thread has run the call, so a test must pump the dispatcher until an
 * atomic flag says the workers are through, and join them after that. Joining first would leave
 * both sides waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "MainThread.h"

using namespace std::chrono_literals;

namespace {

class MainThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { SetMainThreadDispatcher(&dispatcher_); }
    void TearDown() override { SetMainThreadDispatcher(nullptr); }

    // The main thread's way to wait for workers.
    void PumpUntil(const std::atomic<bool>& done) {
        while (!done) dispatcher_.WaitAndProcess(10ms);
    }

    THeadlessDispatcher dispatcher_;
};

}  // namespace

TEST_F(MainThreadTest, OnTheMainThreadTheCallRunsAtOnce) {
    bool ran = false;
    RunInMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(IsMainThread());
    // Nothing may have been queued as well, so the short wait ends without having served a call.
    EXPECT_FALSE(dispatcher_.WaitAndProcess(1ms));
}

TEST_F(MainThreadTest, AWorkerWaitsUntilTheMainThreadHasRunItsCall) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> workerReturned = false;
    bool ranOnMain = false, workerWasWaiting = false, nestedRanAtOnce = false;
    // Starts as true, so the check fails if the worker never assigns it.
    bool workerIsMain = true;
    std::thread worker([&] {
        workerIsMain = IsMainThread();
        RunInMainThread([&] {
            ranOnMain = std::this_thread::get_id() == mainThread;
            workerWasWaiting = !workerReturned;
            // A call made by a handed-off call is already on the main thread.
            RunInMainThread([&] { nestedRanAtOnce = true; });
        });
        // Set after RunInMainThread returns, so the call sees false as long as the worker is
        // waiting.
        workerReturned = true;
    });
    PumpUntil(workerReturned);
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(workerWasWaiting);
    EXPECT_TRUE(nestedRanAtOnce);
}

TEST_F(MainThreadTest, AnExceptionOfTheCallReachesTheWorker) {
    std::atomic<bool> done = false;
    std::string caught;
    std::thread worker([&] {
        try {
            RunInMainThread([] { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        // Stands outside the try block: the pump must end whether or not the exception arrived.
        done = true;
    });
    // The exception belongs to the worker and must not surface in the main thread's loop.
    EXPECT_NO_THROW(PumpUntil(done));
    worker.join();
    EXPECT_EQ(caught, "handler failed");
}

TEST_F(MainThreadTest, ManyWorkersHandingOffWhileTheMainThreadWaitsForThem) {
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int kWorkers = 4, kCalls = 50;
    int runs = 0;  // only touched on the main thread
    bool allOnMain = true;
    std::atomic<int> finished = 0;
    std::atomic<bool> allFinished = false;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i)
                RunInMainThread([&] {
                    ++runs;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
            // The increment returns the new count in one atomic step, so just one worker sees 4
            // and sets the flag.
            if (++finished == kWorkers) allFinished = true;
        });
    PumpUntil(allFinished);
    for (std::thread& worker : workers) worker.join();
    // 4 workers with 50 calls each make 200. The plain counter loses none because the runs follow
    // one another on one thread.
    EXPECT_EQ(runs, kWorkers * kCalls);
    EXPECT_TRUE(allOnMain);
}

TEST_F(MainThreadTest, AWorkerThatPumpsDoesNotRunOthersCalls) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> ran = false, done = false;
    std::thread::id ranOn;
    std::thread caller([&] {
        RunInMainThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
        done = true;
    });
    std::thread pumper([&] {
        // The main thread sits in pumper.join() meanwhile and serves nothing, so a call that ran
        // now would have run on this worker. The 50 ms limit is what ends the loop, since ran is
        // expected to stay false.
        for (auto until = std::chrono::steady_clock::now() + 50ms;
             !ran && std::chrono::steady_clock::now() < until;)
            ProcessPendingMessages();
    });
    pumper.join();
    // Now the main thread serves the waiting call, which lets the caller finish.
    PumpUntil(done);
    caller.join();
    EXPECT_EQ(ranOn, mainThread);
}
