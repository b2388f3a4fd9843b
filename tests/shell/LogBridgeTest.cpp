// The main-thread hand-off on Qt's event loop and the log lines it carries to the log box.
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "AppFolders.h"
#include "FFApi.h"
#include "FFLog.h"
#include "PfDataAdapter.h"
#include "TestMediaFiles.h"
#include "TextFormat.h"
#include "shell/bridges/LogBridge.h"
#include "shell/bridges/QtDispatcher.h"

namespace {

// Runs the event loop until `done` is set; fails after a generous time.
bool LoopUntil(const std::atomic<bool>& done) {
    QEventLoop loop;
    QTimer poll;
    // The worker only sets an atomic flag and never touches the loop; the loop's own thread looks
    // at the flag each millisecond and quits itself.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // Both timers end the loop in the same way, so the flag is read again to tell success from a
    // timeout.
    return done;
}

}  // namespace

class LogBridgeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TQtDispatcher> dispatcher_;
    std::unique_ptr<TPfDataAdapter> hub_;
    std::vector<std::string> box_;
    std::vector<std::string> libraryLines_;

  private slots:
    void init() {
        dispatcher_ = std::make_unique<TQtDispatcher>();
        hub_ = std::make_unique<TPfDataAdapter>(ProgramFolder(), nullptr);
        box_.clear();
        libraryLines_.clear();
        hub_->SetLogSink({[this](const std::string& line) { box_.push_back(line); },
                          {},
                          [this](const std::string& line) { libraryLines_.push_back(line); }});
    }
    void cleanup() {
        hub_.reset();
        dispatcher_.reset();
    }

    void AWorkerWaitsForTheEventLoopToRunItsCall() {
        const std::thread::id mainThread = std::this_thread::get_id();
        std::atomic<bool> done = false;
        bool ranOnMain = false, workerWaited = false;
        std::string failure;
        std::thread worker([&] {
            RunInMainThread([&] {
                ranOnMain = std::this_thread::get_id() == mainThread;
                // The worker sets done only after both of its calls. Had it run on without
                // waiting, the flag could already be set here.
                workerWaited = !done;
            });
            try {
                // An exception thrown on the main thread must come back to the worker that asked
                // for the call, with its type and text kept.
                RunInMainThread([] { throw std::runtime_error("handler failed"); });
            } catch (const std::runtime_error& error) {
                failure = error.what();
            }
            done = true;
        });
        QVERIFY(LoopUntil(done));
        // The plain bools and the string are read only after the join, which makes the worker's
        // writes visible here.
        worker.join();
        QVERIFY(ranOnMain);
        QVERIFY(workerWaited);
        QCOMPARE(failure, std::string("handler failed"));
    }

    void AWaitOnTheMainThreadServesTheHandOffs() {
        std::atomic<bool> done = false;
        int calls = 0;
        std::thread worker([&] {
            // The counter needs no atomic: the increments run on the main thread, one at a time,
            // because the worker waits for each call before it makes the next.
            for (int i = 0; i < 20; ++i) RunInMainThread([&] { ++calls; });
            done = true;
        });
        // As the core's waits do: no event loop, only the dispatcher.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < limit) ProcessPendingMessages();
        // Joining comes after the serving loop, since a worker still waiting for a hand-off could
        // not end while this thread blocks in join.
        worker.join();
        QVERIFY(done);
        QCOMPARE(calls, 20);
    }

    // What changes the views waits for the event loop: a wait that serves the hand-offs (a
    // stop, a slot of the current item) never finds the views changed under it.
    void ViewChangesPostedDuringAWaitRunAfterItInOrder() {
        QObject context;
        std::vector<int> ran;
        std::atomic<bool> posted = false;
        std::thread worker([&] {
            TQtDispatcher::PostOutsideWaits(&context, [&] { ran.push_back(1); });
            RunInMainThread([] {});  // served by the wait below
            TQtDispatcher::PostOutsideWaits(&context, [&] { ran.push_back(2); });
            posted = true;
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit && !posted) ProcessPendingMessages();
        for (int i = 0; i < 20; ++i) ProcessPendingMessages();
        worker.join();
        QVERIFY(posted);
        QVERIFY(ran.empty());
        QTRY_COMPARE(ran, (std::vector<int>{1, 2}));
        // A call whose context is gone by then is dropped.
        auto gone = std::make_unique<QObject>();
        TQtDispatcher::PostOutsideWaits(gone.get(), [&] { ran.push_back(3); });
        gone.reset();
        QTest::qWait(50);
        QCOMPARE(ran, (std::vector<int>{1, 2}));
    }

    void LogLinesReachTheLogBoxWithThreadAndLevel() {
        TLogBridge bridge(*hub_);
        GetLogger().SetLogLevel(llInfo);
        GetLogger().Log(nullptr, llError, "on the main thread");
        std::atomic<bool> done = false;
        uint32_t workerId = 0;
        std::thread worker([&] {
            workerId = CurrentThreadID();
            GetLogger().Log(nullptr, llWarning, "from a worker");
            done = true;
        });
        QVERIFY(LoopUntil(done));
        worker.join();
        const std::vector<std::string> expected = {
            FormatText("#%u.3: on the main thread", unsigned(CurrentThreadID())),
            FormatText("#%u.4: from a worker", unsigned(workerId))};
        QTRY_COMPARE(box_, expected);
    }

    // The log box shows the program's own lines; the libraries' go to the whole log only.
    void LibraryLinesAreQueuedWithoutStoppingTheirThread() {
        std::string error;
        QVERIFY2(LoadEncoderLibraries(error), error.c_str());
        TLogBridge bridge(*hub_);
        GetLogger().SetLogLevel(llInfo);
        GetLogger().InstallLibraryLogCallback();
        uint32_t workerId = 0;
        // The thread ends before the event loop has run: it did not wait for it.
        std::thread([&] {
            workerId = CurrentThreadID();
            for (int i = 0; i < 3; ++i) FF.av_log(nullptr, AV_LOG_ERROR, "line %d\n", i);
        }).join();
        QVERIFY(libraryLines_.empty());
        QTRY_COMPARE(libraryLines_.size(), size_t(3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(libraryLines_[size_t(i)], FormatText("#%u.3: line %d", unsigned(workerId), i));
        GetLogger().Log(nullptr, llError, "the program's");
        QTRY_COMPARE(box_.size(), size_t(1));
        QCOMPARE(box_[0], FormatText("#%u.3: the program's", unsigned(CurrentThreadID())));
        QCOMPARE(libraryLines_.size(), size_t(3));
    }

    void LinesStillQueuedWhenTheBridgeGoesAreDropped() {
        std::string error;
        QVERIFY2(LoadEncoderLibraries(error), error.c_str());
        {
            TLogBridge bridge(*hub_);
            GetLogger().InstallLibraryLogCallback();
            std::thread([] { FF.av_log(nullptr, AV_LOG_ERROR, "late\n"); }).join();
        }
        QCoreApplication::processEvents();
        ProcessPendingMessages();
        QVERIFY(box_.empty());
        QVERIFY(libraryLines_.empty());
    }
};

QTEST_MAIN(LogBridgeTest)
#include "LogBridgeTest.moc"
