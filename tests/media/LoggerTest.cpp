#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "FFApi.h"
#include "FFLog.h"
#include "MainThread.h"
#include "MediaFixtures.h"
#include "TextFormat.h"

using namespace std::chrono_literals;

TEST(LogLevels, LibraryNumbersMapToLevelsAndBack) {
    // Numbers between two library levels take the more severe one: 39 counts as 32, info, and 7 as
    // 0, panic. Below zero, -7 is still panic, and quiet begins at -8.
    const struct {
        int Library;
        TLogLevel Level;
    } cases[] = {{-100, llQuiet}, {-9, llQuiet},   {-8, llQuiet}, {-7, llPanic},   {0, llPanic},
                 {7, llPanic},    {8, llFatal},    {16, llError}, {24, llWarning}, {32, llInfo},
                 {39, llInfo},    {40, llVerbose}, {48, llDebug}, {56, llDebug},   {1000, llDebug}};
    for (const auto& c : cases) EXPECT_EQ(LibraryToLogLevel(c.Library), c.Level) << c.Library;
    // Indexed by the level itself, so the entries must stay in the order of TLogLevel, starting
    // with quiet at 0.
    const int library[] = {-8, 0, 8, 16, 24, 32, 40, 48};
    for (int level = llQuiet; level <= llDebug; ++level) {
        EXPECT_EQ(LogLevelToLibrary(TLogLevel(level)), library[level]) << level;
        EXPECT_EQ(LibraryToLogLevel(library[level]), TLogLevel(level));
    }
}

TEST(LoggerInstances, APlacedLoggerReplacesTheAutomaticOneAndIsTheOnlyOne) {
    // Asked for while no logger is placed, so this has to be the automatic one that the next line
    // replaces.
    EXPECT_TRUE(GetLogger().AutoCreated());
    TFFLogger placed;
    EXPECT_FALSE(placed.AutoCreated());
    EXPECT_EQ(&GetLogger(), &placed);
    EXPECT_TRUE(placed.TriggerEventInMainThread());
    // A new logger starts at the level the library already has instead of imposing one of its own.
    EXPECT_EQ(placed.LogLevel(), LibraryToLogLevel(LibraryLevel()));
    try {
        TFFLogger second;
        FAIL() << "a second logger was created";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Allow creating only one instance of TFFLogger.");
    }
    // The refused construction must leave the first logger registered.
    EXPECT_EQ(&GetLogger(), &placed);
}

namespace {

// A placed logger that records what it delivers.
class LoggerTest : public ::testing::Test {
  protected:
    // Delivery on the logging thread lets a test look at the results right after the call. It also
    // means that workers run the handler themselves, hence the lock.
    LoggerTest() {
        logger_.SetTriggerEventInMainThread(false);
        logger_.SetOnLog([this](const TLogInfo& info) {
            std::lock_guard lock(lock_);
            delivered_.push_back(info);
        });
    }
    // Returns a copy made under the lock, so a caller can walk it without holding the mutex.
    std::vector<TLogInfo> Delivered() {
        std::lock_guard lock(lock_);
        return delivered_;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const TLogInfo& info : Delivered()) lines.push_back(info.LogMsg);
        return lines;
    }

    TFFLogger logger_;
    std::mutex lock_;
    std::vector<TLogInfo> delivered_;
};

}  // namespace

TEST_F(LoggerTest, SetLogLevelByNameTakesWordsAndNumbers) {
    // Words match in any case. Numbers are library levels and go through the same mapping, so "7"
    // gives panic and "100" gives debug.
    const struct {
        const char* Name;
        TLogLevel Level;
    } cases[] = {{"quiet", llQuiet},     {"PANIC", llPanic},     {"Fatal", llFatal},
                 {"error", llError},     {"warning", llWarning}, {"info", llInfo},
                 {"verbose", llVerbose}, {"debug", llDebug},     {"24", llWarning},
                 {"-8", llQuiet},        {"7", llPanic},         {"100", llDebug}};
    for (const auto& c : cases) {
        // Start from a level other than the expected one; otherwise a call that changed nothing
        // would pass.
        logger_.SetLogLevel(c.Level == llInfo ? llDebug : llInfo);
        logger_.SetLogLevelByName(c.Name);
        EXPECT_EQ(logger_.LogLevel(), c.Level) << c.Name;
    }
    // The whole text has to be a number: trailing letters, a fraction, a leading blank and an
    // empty text are all refused, and the level stays as it was.
    for (const char* bad : {"loud", "", "12abc", "1.5", " 8"}) {
        logger_.SetLogLevel(llError);
        try {
            logger_.SetLogLevelByName(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(),
                      std::string("'").append(bad).append("' is not a valid integer value"));
        }
        EXPECT_EQ(logger_.LogLevel(), llError) << bad;
    }
}

TEST_F(LoggerTest, ProgramMessagesPassByLevelAndVerboseAtAnyLevelButQuiet) {
    // Verbose is the exception to the order of levels: it passes a logger set to error, although a
    // warning does not. Quiet stops even verbose.
    const struct {
        TLogLevel LoggerLevel, MessageLevel;
        bool Delivered;
    } cases[] = {{llError, llVerbose, true},  {llQuiet, llVerbose, false}, {llError, llError, true},
                 {llError, llWarning, false}, {llInfo, llDebug, false},    {llDebug, llDebug, true},
                 {llWarning, llPanic, true}};
    for (const auto& c : cases) {
        logger_.SetLogLevel(c.LoggerLevel);
        const size_t before = Delivered().size();
        logger_.LogFmt(this, c.MessageLevel, "%s %d", "message", int(c.MessageLevel));
        // This has to be an ASSERT: if the first message were lost, back() below would be called
        // on an empty vector.
        ASSERT_EQ(Delivered().size(), before + (c.Delivered ? 1 : 0))
            << c.LoggerLevel << " " << c.MessageLevel;
        if (!c.Delivered) continue;
        const TLogInfo info = Delivered().back();
        EXPECT_EQ(info.Sender, this);
        EXPECT_EQ(info.ThreadID, CurrentThreadID());
        EXPECT_EQ(info.LogLevel, c.MessageLevel);
        EXPECT_EQ(info.LogMsg, FormatText("message %d", int(c.MessageLevel)));
    }
}

// A worker never waits for the main thread to show its message (an audio callback logging
// while the main thread stops the player would otherwise deadlock); a failing handler does
// not hold up the lines after it.
TEST_F(LoggerTest, AWorkerMessageIsQueuedForTheMainThreadWithoutWaiting) {
    THeadlessDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    logger_.SetTriggerEventInMainThread(true);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> lines;
    bool allOnMain = true;
    logger_.SetOnLog([&](const TLogInfo& info) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        lines.push_back(info.LogMsg);
        if (info.LogMsg == "fail") throw std::runtime_error("handler failed");
    });
    // The main thread waits for the worker without serving the hand-offs.
    std::future<void> worker = std::async(std::launch::async, [this] {
        logger_.Log(this, llError, "fail");
        logger_.Log(this, llWarning, "after");
    });
    const bool waitedFor = worker.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(waitedFor);
    EXPECT_TRUE(lines.empty());
    while (worker.wait_for(0s) != std::future_status::ready) dispatcher.WaitAndProcess(10ms);
    dispatcher.ProcessPendingMessages();
    SetMainThreadDispatcher(nullptr);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(lines, (std::vector<std::string>{"fail", "after"}));
}

namespace {

// Library messages: the loader routes them to the logger.
class LibraryLogTest : public LoggerTest {
  protected:
    // The macro's ASSERT returns from SetUp, so without the libraries no callback is installed and
    // GoogleTest skips the test body.
    void SetUp() override {
        REQUIRE_MEDIA_LIBRARIES();
        logger_.InstallLibraryLogCallback();
    }
};

// av_log reads a pointer to an AVClass from the start of the context it is given, so Class must
// remain the first field.
struct TTestContext {
    const AVClass* Class;
};

}  // namespace

TEST_F(LibraryLogTest, APieceIsHeldUntilItsThreadEndsTheLine) {
    FF.av_log(nullptr, AV_LOG_ERROR, "first ");
    EXPECT_TRUE(Delivered().empty());
    uint32_t workerId = 0;
    // The worker ends its line while "first " is still open on the main thread. With one buffer
    // for all threads the two texts would be joined.
    std::thread([&] {
        workerId = CurrentThreadID();
        FF.av_log(nullptr, AV_LOG_ERROR, "worker line\n");
    }).join();
    FF.av_log(nullptr, AV_LOG_ERROR, "second\n");

    AVClass avClass{};
    avClass.class_name = "TestContext";
    avClass.item_name = FF.av_default_item_name;
    avClass.version = LIBAVUTIL_VERSION_INT;
    TTestContext context{&avClass};
    const std::string prefix = FormatText("[TestContext @ %p]", static_cast<void*>(&context));
    // One message can end a line and begin another: "one" is delivered at once, while "two" waits
    // for " three". The continuation gets no prefix; "four" has one again because the message
    // before it ended its line.
    FF.av_log(&context, AV_LOG_ERROR, "one\ntwo");
    FF.av_log(&context, AV_LOG_ERROR, " %s\n", "three");
    FF.av_log(&context, AV_LOG_ERROR, "four\n");

    // Ordered by when each line ended, not by when it began, so the worker's line comes before
    // "first second".
    const std::vector<std::string> expected = {"worker line", "first second", prefix + "one",
                                               "two three", prefix + "four"};
    EXPECT_EQ(Lines(), expected);
    const std::vector<TLogInfo> delivered = Delivered();
    ASSERT_EQ(delivered.size(), expected.size());
    EXPECT_EQ(delivered[0].ThreadID, workerId);
    EXPECT_NE(workerId, CurrentThreadID());
    for (size_t i = 1; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i].ThreadID, CurrentThreadID());
    for (const TLogInfo& info : delivered) {
        EXPECT_EQ(info.Sender, &logger_);
        EXPECT_EQ(info.LogLevel, llError);
    }
}

TEST_F(LibraryLogTest, ConcurrentThreadsKeepTheirLinesWhole) {
    constexpr int kThreads = 4, kLines = 200;
    std::map<int, uint32_t> ids;
    std::mutex idsLock;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            {
                // The threads insert into one map, so the insertion needs a lock.
                std::lock_guard lock(idsLock);
                ids[t] = CurrentThreadID();
            }
            for (int i = 0; i < kLines; ++i) {
                // Three calls make one line, such as "t2-7 end", which leaves two gaps where
                // another thread can log.
                FF.av_log(nullptr, AV_LOG_ERROR, "t%d-", t);
                FF.av_log(nullptr, AV_LOG_ERROR, "%d ", i);
                FF.av_log(nullptr, AV_LOG_ERROR, "end\n");
            }
        });
    for (std::thread& thread : threads) thread.join();

    std::map<uint32_t, std::vector<std::string>> byThread;
    // The order between threads is open, but within one thread the lines must keep theirs, so they
    // are compared per thread.
    for (const TLogInfo& info : Delivered()) byThread[info.ThreadID].push_back(info.LogMsg);
    ASSERT_EQ(byThread.size(), size_t(kThreads));
    for (const auto& [t, id] : ids) {
        // A thread that delivered nothing gets an empty entry here and fails the size check.
        const std::vector<std::string>& lines = byThread[id];
        ASSERT_EQ(lines.size(), size_t(kLines)) << t;
        for (int i = 0; i < kLines; ++i) ASSERT_EQ(lines[i], FormatText("t%d-%d end", t, i));
    }
}

TEST_F(LibraryLogTest, ALongMessageIsCutToTheBufferAndEndsItsLine) {
    FF.av_log(nullptr, AV_LOG_ERROR, "%s\n", std::string(5000, 'x').c_str());
    FF.av_log(nullptr, AV_LOG_ERROR, "next\n");
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The cut drops the message's own line end along with the surplus. Were the line left open,
    // "next" would be appended to it instead of arriving by itself.
    EXPECT_EQ(lines[0], std::string(2046, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST_F(LibraryLogTest, TheLoggerLevelFiltersLibraryMessages) {
    logger_.SetLogLevel(llError);
    // Setting the logger's level also sets the library's own.
    EXPECT_EQ(LibraryLevel(), AV_LOG_ERROR);
    EXPECT_EQ(FF.av_log_get_level(), AV_LOG_ERROR);
    FF.av_log(nullptr, AV_LOG_WARNING, "dropped\n");
    FF.av_log(nullptr, AV_LOG_ERROR, "kept\n");
    // The upper bits of a level carry a colour, not a level.
    FF.av_log(nullptr, AV_LOG_FATAL | (12 << 8), "coloured\n");
    const std::vector<TLogInfo> delivered = Delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].LogMsg, "kept");
    EXPECT_EQ(delivered[1].LogMsg, "coloured");
    // The level passed was 8 + 3072 = 3080. Compared whole with error, 16, the message would have
    // been dropped as too detailed.
    EXPECT_EQ(delivered[1].LogLevel, llFatal);
}

TEST_F(LibraryLogTest, AHandlerExceptionStopsBeforeTheLibrary) {
    // The library is C code, through which no exception may unwind, so the callback has to keep it
    // in.
    logger_.SetOnLog([](const TLogInfo&) { throw std::runtime_error("handler failed"); });
    EXPECT_NO_THROW(FF.av_log(nullptr, AV_LOG_ERROR, "message\n"));
}

TEST_F(LibraryLogTest, AWorkerLineIsQueuedForTheMainThreadWithoutWaiting) {
    THeadlessDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    logger_.SetTriggerEventInMainThread(true);
    const std::thread::id mainThread = std::this_thread::get_id();
    // Needs no lock: the handler runs on the main thread, when the queue is served.
    std::vector<std::string> lines;
    bool allOnMain = true;
    logger_.SetOnLog([&](const TLogInfo& info) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        lines.push_back(info.LogMsg);
    });
    // The worker ends before the main thread serves anything: it did not wait.
    std::thread([] {
        for (int i = 0; i < 3; ++i) FF.av_log(nullptr, AV_LOG_ERROR, "line %d\n", i);
    }).join();
    EXPECT_TRUE(lines.empty());
    // The handler refers to locals of this test, so the queue is emptied while they still exist.
    dispatcher.ProcessPendingMessages();
    SetMainThreadDispatcher(nullptr);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(lines, (std::vector<std::string>{"line 0", "line 1", "line 2"}));
}
