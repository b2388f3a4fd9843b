// The task list of the English window: its guides, pictures of text, are the English ones.
#include <QLabel>
#include <QTest>

#include "ImageList.h"
#include "FRMVideoList.h"
#include "TaskListSupport.h"

class EnglishTaskListTest : public QObject {
    Q_OBJECT

  private slots:
    void theGuidesAreDrawnInEnglish_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("adding") << "imgGuideInfo" << "guide-info.png" << "guide-info-en.png";
        QTest::newRow("choosing") << "imgIdxpic" << "guide-index.png" << "guide-index-en.png";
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
};

QTEST_MAIN(EnglishTaskListTest)
#include "EnglishTaskListTest.moc"
