// The media information window: its place and size, and the text it shows.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "editing/info/FMItemDetail.h"

class InfoWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsTheProbeTextLineByLineOrNoDatas() {
        QWidget owner;
        owner.setGeometry(100, 100, 980, 690);
        TItemDetailFM window(&owner);
        auto* memo = window.findChild<QPlainTextEdit*>("mmoMdInfo");
        QCOMPARE(window.windowTitle(), "媒体文件信息");
        QCOMPARE(window.size(), QSize(464, 262));
        QCOMPARE(memo->toPlainText(), "暂无信息");
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->textInteractionFlags(), Qt::NoTextInteraction);

        window.ShowInfo("Format Name: matroska,webm\r\nDuration: 00:00:03.000\r\n");
        QCOMPARE(memo->document()->blockCount(), 3);
        QCOMPARE(memo->document()->findBlockByNumber(1).text(), "Duration: 00:00:03.000");
        window.ShowInfo("");
        QCOMPARE(memo->toPlainText(), "No Datas");

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Centred on the main window, give or take the window system's rounding.
        const QPoint offset = window.frameGeometry().center() - owner.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
    }
};

QTEST_MAIN(InfoWindowTest)
#include "InfoWindowTest.moc"
