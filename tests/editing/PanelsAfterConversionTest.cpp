// The task list with the two parameter panels and the control panel's profile box: once
// conversions end, or a converted row leaves the selection, they show no row that is not
// selected.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TaskListSupport.h"
#include "TemporaryOutput.h"
#include "editing/params/FRMAllParams.h"
#include "editing/params/FRMQuickParams.h"
#include "shell/panel/FRMCtrlPanel.h"
#include "shell/tasks/FRMVideoList.h"

class PanelsAfterConversionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestShell> shell_;
    std::unique_ptr<QWidget> window_;
    TVideoListFrm* list_ = nullptr;

    TVideoItemFrm* Row(int position) { return list_->Rows()[size_t(position)]; }
    QComboBox* Detailed(const char* name) {
        return window_->findChild<TAllParamsFrm*>()->findChild<QComboBox*>(name);
    }
    QString ProfileBox() { return window_->findChild<QLineEdit*>("edtProfileName")->text(); }
    QString QuickMemo() {
        return window_->findChild<QPlainTextEdit*>("mmoProDescrip")->toPlainText();
    }
    void Fill(const std::vector<std::string>& names, double seconds) {
        QVERIFY(FillTaskList(*list_, names, seconds));
    }
    void Click(TVideoItemFrm* row) {
        QTest::mouseClick(row->findChild<QLabel*>("lblSourceName"), Qt::LeftButton);
    }
    void ExpectShown(const TVideoItemFrm* row, bool editable) {
        QCOMPARE(shell_->Hub.CurrentItem(), &row->MediaInfo());
        QCOMPARE(ProfileBox(), QString::fromStdString(row->MediaInfo().Profile->FullName));
        QVERIFY(QuickMemo().startsWith(ProfileBox()));
        QCOMPARE(Detailed("cbbExtName")->currentText(), "mp4");
        QCOMPARE(Detailed("cbbVCdec")->isEnabled(), editable);
    }
    // What the panels show without a current item.
    void ExpectEmpty() {
        QCOMPARE(shell_->Hub.CurrentItem(), nullptr);
        QCOMPARE(ProfileBox(), "");
        QCOMPARE(QuickMemo(), "未选择方案");
        for (const char* name : {"cbbExtName", "cbbVCdec", "cbbBitrate", "cbbACdc"}) {
            QCOMPARE(Detailed(name)->count(), 0);
            QVERIFY(!Detailed(name)->isEnabled());
        }
    }

  private slots:
    void init() {
        shell_ = std::make_unique<TTestShell>(SHIPPED_DATA_DIR);
        window_ = std::make_unique<QWidget>();
        list_ = new TVideoListFrm(window_.get(), shell_->Context);
        new TQuickParamsFrm(window_.get(), shell_->Context);
        new TAllParamsFrm(window_.get(), shell_->Context);
        new TCtrlPanelFrm(window_.get(), shell_->Context);
        window_->show();
    }
    void cleanup() {
        window_.reset();
        shell_.reset();
    }

    void theCurrentRowLeavesThePanelsWhenEveryConversionEnded_data() {
        QTest::addColumn<bool>("clickedMeanwhile");
        QTest::newRow("selection kept") << false;
        QTest::newRow("an idle row clicked meanwhile") << true;
    }
    void theCurrentRowLeavesThePanelsWhenEveryConversionEnded() {
        QFETCH(bool, clickedMeanwhile);
        Fill({"p1.mkv", "p2.mkv", "p3.mkv"}, 2);
        Click(Row(2));
        shell_->Hub.SetCurrentProfile(FindProfile(shell_->Hub, "mp4-mpeg4"));
        Click(Row(0));
        QTest::mouseClick(Row(1)->findChild<QLabel*>("lblSourceName"), Qt::LeftButton,
                          Qt::ShiftModifier);
        shell_->Hub.SetCurrentProfile(FindProfile(shell_->Hub, "mp4-h264"));
        list_->StartConversion();
        QVERIFY(list_->Converting());
        ExpectShown(Row(1), false);
        if (clickedMeanwhile) {
            // The third row is not converting: it can be edited while the others run.
            Click(Row(2));
            ExpectShown(Row(2), true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QVERIFY(list_->Selection().Empty());
        ExpectEmpty();
        // A click afterwards shows its row again, editable.
        Click(Row(0));
        ExpectShown(Row(0), true);
    }

    // A converted row leaves the selection at once, while the others still convert; the
    // panels let it go with it.
    void aConvertedRowLeavesThePanelsWithTheSelection() {
        Fill({"q1.mkv", "q2.mkv", "q3.mkv"}, 30);
        list_->SelectAll();  // bottom up: the lowest row is task 0, the topmost one current
        shell_->Hub.SetCurrentProfile(FindProfile(shell_->Hub, "mp4-h264"));
        list_->StartConversion();
        list_->PauseResume(TPauseResume::Pause);
        ExpectShown(Row(0), false);
        TFFEncoder& encoder = list_->Encoder();
        // A completion counts with its file under its final name; each task writes under its
        // temporary name once it started.
        const auto writing = [this] {
            int count = 0;
            for (const auto& entry :
                 std::filesystem::directory_iterator(shell_->Hub.OutputFolder()))
                count += IsTemporaryOutputName(entry.path().filename().string());
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(writing(), 3, 30000);
        std::vector<std::filesystem::path> finals;
        for (const auto& entry : std::filesystem::directory_iterator(shell_->Hub.OutputFolder())) {
            const std::string name = entry.path().filename().string();
            if (!IsTemporaryOutputName(name)) continue;
            finals.push_back(entry.path().parent_path() / name.substr(name.find('-', 9) + 1));
            std::ofstream(finals.back());
        }
        const auto completed = [&](int task) {
            std::thread([&] { encoder.OnTerminate(encoder, {task, true, false, ""}); }).join();
        };
        // Another row ending changes nothing for the current one.
        completed(0);
        QTRY_COMPARE(Row(2)->findChild<QLabel*>("lblStatu")->text(), "转换完成");
        ExpectShown(Row(0), false);
        completed(2);
        QTRY_COMPARE(Row(0)->findChild<QLabel*>("lblStatu")->text(), "转换完成");
        ExpectEmpty();
        QVERIFY(list_->Selection().Contains(Row(1)->ItemKey()));
        QVERIFY(list_->Converting());
        // The stopped tasks' own files take their final names.
        for (const auto& final : finals) std::filesystem::remove(final);
        list_->StopConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        ExpectEmpty();
    }
};

QTEST_MAIN(PanelsAfterConversionTest)
#include "PanelsAfterConversionTest.moc"
