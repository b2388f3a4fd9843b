// Notifications and the file manager over a session bus of the test's own: skipped without a
// service, reaching it when it runs; the task list tells the end of its queue there, and its
// converted rows show their output selected.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "TaskListSupport.h"
#include "UrlRecorder.h"
#include "shell/kit/DesktopServices.h"
#include "shell/tasks/FRMVideoList.h"

namespace {

// What the stand-in desktop services were asked, from their own thread.
struct TDesktopCalls {
    QMutex Lock;
    QStringList Notices;  // "summary|body"
    QStringList ShownItems;

    QStringList Take(QStringList TDesktopCalls::*list) {
        QMutexLocker locked(&Lock);
        return std::exchange(this->*list, {});
    }
};

class TNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    explicit TNotifications(TDesktopCalls& calls) : calls_(calls) {}
  public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        QMutexLocker locked(&calls_.Lock);
        calls_.Notices << summary + "|" + body;
        return uint(calls_.Notices.size());
    }

  private:
    TDesktopCalls& calls_;
};

class TFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public:
    explicit TFileManager(TDesktopCalls& calls) : calls_(calls) {}
  public slots:
    void ShowItems(const QStringList& uris, const QString&) {
        QMutexLocker locked(&calls_.Lock);
        calls_.ShownItems << uris;
    }

  private:
    TDesktopCalls& calls_;
};

}  // namespace

class DesktopServicesTest : public QObject {
    Q_OBJECT

    QProcess bus_;
    QString address_;
    TDesktopCalls calls_;
    QThread serviceThread_;
    TNotifications* notifications_ = nullptr;
    TFileManager* fileManager_ = nullptr;

    // The stand-ins answer on a thread of their own, as a desktop's services would, while the
    // program's calls block the main thread.
    void StartServices() {
        QDBusConnection services = QDBusConnection::connectToBus(address_, "services");
        QVERIFY(services.isConnected());
        notifications_ = new TNotifications(calls_);
        fileManager_ = new TFileManager(calls_);
        notifications_->moveToThread(&serviceThread_);
        fileManager_->moveToThread(&serviceThread_);
        QVERIFY(services.registerObject("/org/freedesktop/Notifications", notifications_,
                                        QDBusConnection::ExportAllSlots));
        QVERIFY(services.registerObject("/org/freedesktop/FileManager1", fileManager_,
                                        QDBusConnection::ExportAllSlots));
        QVERIFY(services.registerService("org.freedesktop.Notifications"));
        QVERIFY(services.registerService("org.freedesktop.FileManager1"));
    }

  private slots:
    void initTestCase() {
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(bus_.waitForStarted(), "dbus-daemon does not start");
        QVERIFY(bus_.waitForReadyRead(10000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
        // Before anything reaches for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        serviceThread_.start();
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus("services");
        serviceThread_.quit();
        serviceThread_.wait();
        delete notifications_;
        delete fileManager_;
        bus_.terminate();
        bus_.waitForFinished();
    }

    // Runs first: no service is on the bus yet.
    void withoutServicesNothingIsNotifiedAndTheFolderOpens() {
        QVERIFY(!NotifyDesktop("summary", "body"));
        QStringList opened;
        TUrlRecorder recorder(opened);
        QVERIFY(ShowInFileManager("/tmp/some folder/out.mp4"));
        QCOMPARE(opened, QStringList{"/tmp/some folder"});
    }

    void runningServicesGetTheNoticeAndTheFile() {
        StartServices();
        QVERIFY(NotifyDesktop("summary", "body"));
        QCOMPARE(calls_.Take(&TDesktopCalls::Notices), QStringList{"summary|body"});
        QStringList opened;
        TUrlRecorder recorder(opened);
        QVERIFY(ShowInFileManager("/tmp/some folder/out.mp4"));
        QCOMPARE(calls_.Take(&TDesktopCalls::ShownItems),
                 QStringList{"file:///tmp/some%20folder/out.mp4"});
        QVERIFY(opened.isEmpty());
    }

    // The end of the queue is told with its counts; a converted row shows its output file
    // selected, a row not converted has no such button.
    void theQueuesEndIsToldAndConvertedRowsShowTheirOutput() {
        TTestShell shell(SHIPPED_DATA_DIR);
        TVideoListFrm list(nullptr, shell.Context);
        list.show();
        QVERIFY(FillTaskList(list, {"n1.mkv", "n2.mkv"}, 1));
        list.SelectAll();
        list.Rows()[0]->ApplyProfile(*FindProfile(shell.Hub, "mp4-h264"));
        list.StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!list.Converting(), 120000);
        QCOMPARE(
            calls_.Take(&TDesktopCalls::Notices),
            QStringList{"转换队列已结束|全部任务已结束: 1 个文件转换完成, 0 个失败, 0 个已终止"});
        auto* shown = list.Rows()[0]->findChild<QToolButton*>("btnShowOutput");
        QVERIFY(shown->isVisible());
        QVERIFY(!list.Rows()[1]->findChild<QToolButton*>("btnShowOutput")->isVisible());
        shown->click();
        const QStringList items = calls_.Take(&TDesktopCalls::ShownItems);
        QCOMPARE(items.size(), 1);
        const std::string output = QUrl(items[0]).toLocalFile().toStdString();
        QVERIFY2(std::filesystem::is_regular_file(output), output.c_str());
        QCOMPARE(std::filesystem::path(output).parent_path(),
                 std::filesystem::path(shell.OutputFolder));
        // A start with nothing to convert tells nothing.
        list.StartConversion();
        QTRY_VERIFY(!list.Converting());
        QVERIFY(calls_.Take(&TDesktopCalls::Notices).isEmpty());
    }
};

QTEST_MAIN(DesktopServicesTest)
#include "DesktopServicesTest.moc"
