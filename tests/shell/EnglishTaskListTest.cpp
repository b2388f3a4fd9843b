// The task list of the English window: its guides, pictures of text, are the English ones.
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include "AppFolders.h"
#include "TaskListSupport.h"
#include "shell/kit/ImageList.h"
#include "shell/tasks/FRMVideoList.h"

class EnglishTaskListTest : public QObject {
    Q_OBJECT

    QTranslator english_;

  private slots:
    // As the window program does in English.
    void initTestCase() {
        QVERIFY(english_.load(QString::fromStdString(DataFolder()) +
                              "translations/mkvconverter_en.qm"));
        // Qt keeps only the pointer, so the translator is a member that outlives each list built
        // by the tests.
        QCoreApplication::installTranslator(&english_);
    }

    void theGuidesAreDrawnInEnglish_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("adding") << "imgGuideInfo"
                                << "guide-info.png"
                                << "guide-info-en.png";
        QTest::newRow("choosing") << "imgIdxpic"
                                  << "guide-index.png"
                                  << "guide-index-en.png";
    }
    void theGuidesAreDrawnInEnglish() {
        QFETCH(QString, label);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        TTestShell shell(SHIPPED_DATA_DIR);
        TVideoListFrm list(nullptr, shell.Context);
        const QImage shown = list.findChild<QLabel*>(label)->pixmap().toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, QImage(ResourceFolder() + english).convertToFormat(shown.format()));
        QVERIFY(shown != QImage(ResourceFolder() + chinese).convertToFormat(shown.format()));
    }

    // The list's own log lines speak English too.
    void aRefusedStartIsLoggedInEnglish() {
        TTestShell shell(SHIPPED_DATA_DIR);
        TVideoListFrm list(nullptr, shell.Context);
        list.AddFiles({MediaFile("english.mkv", 1)});
        QTRY_VERIFY(!list.Adding());
        QCOMPARE(list.Rows().size(), 1u);
        list.SelectAll();
        shell.Hub.SetCurrentProfile(FindProfile(shell.Hub, "mp4-h264"));
        // Set on the row after the profile is chosen, so the row has a profile and only its output
        // format is wrong.
        list.Rows()[0]->MediaInfo().OutputExt = "nosuchformat";
        TMessageBoxAnswer message(QMessageBox::Ok);
        list.StartConversion();
        QVERIFY(shell.Logged("***Cannot convert, error: "));
        // The log line is there when StartConversion returns, but the box may come later from the
        // event loop, hence the wait.
        QTRY_VERIFY(message.Seen());
        QVERIFY2(message.Text().startsWith("These files could not start converting:"),
                 qPrintable(message.Text()));
        QTRY_VERIFY_WITH_TIMEOUT(!list.Converting(), 60000);
    }
};

QTEST_MAIN(EnglishTaskListTest)
#include "EnglishTaskListTest.moc"
