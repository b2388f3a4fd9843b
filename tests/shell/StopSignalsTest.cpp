// A stop signal ends the event loop, a modal dialog's included, with 128 + its number rather
// than killing the program; without the watch the default action comes back.
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "shell/bridges/StopSignals.h"

// Raises real signals inside a running event loop and reads the loop's exit status, for example
// 128 + 15 = 143 for SIGTERM. The watch is a local object, so it stops with its test.
class StopSignalsTest : public QObject {
    Q_OBJECT

  private slots:
    void aSignalEndsTheLoopWithItsStatus_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aSignalEndsTheLoopWithItsStatus() {
        QFETCH(int, signal);
        const TStopSignals watch;
        // The zero timer fires only once exec() is running; an exit requested earlier would be
        // lost.
        QTimer::singleShot(0, [signal] { raise(signal); });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });  // only on failure
        QCOMPARE(QCoreApplication::exec(), 128 + signal);
    }

    void aModalDialogOpenWhenTheSignalComesEndsToo() {
        const TStopSignals watch;
        QDialog dialog;
        bool dialogEnded = false;
        QTimer::singleShot(0, [&] {
            // Queued from inside the handler, so it fires in the dialog's own loop, which exec()
            // starts next.
            QTimer::singleShot(0, [] { raise(SIGTERM); });
            dialog.exec();
            dialogEnded = true;
        });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
        QCOMPARE(QCoreApplication::exec(), 128 + SIGTERM);
        QVERIFY(dialogEnded);
    }

    void withoutTheWatchTheSignalKillsAgain() {
        { const TStopSignals watch; }
        // The signal is raised in a child, so its death leaves the test program running.
        const pid_t child = fork();
        if (child == 0) {
            raise(SIGTERM);
            // Reached only if the signal did not kill; the parent then finds a normal exit.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGTERM);
    }
};

QTEST_MAIN(StopSignalsTest)
#include "StopSignalsTest.moc"
