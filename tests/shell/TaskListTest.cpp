// The task list on the offscreen platform: adding, selection, order, profiles, statuses and
// conversions of generated files.
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FFDecode.h"
#include "ShellFakes.h"
#include "TaskListSupport.h"
#include "UnitTools.h"
#include "ValueText.h"
#include "VideoRate.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/window/MainCommands.h"

namespace {

QString LabelText(const TVideoItemFrm* row, const char* name) {
    return row->findChild<QLabel*>(name)->text();
}

QProgressBar* Gauge(const TVideoItemFrm* row) {
    return row->findChild<QProgressBar*>("sprgrsbrCvt");
}

void Click(TVideoItemFrm* row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(row->findChild<QLabel*>("lblSourceName"), Qt::LeftButton, modifiers);
}

std::vector<std::string> Names(const TVideoListFrm& list) {
    std::vector<std::string> names;
    for (const TVideoItemFrm* row : list.Rows()) names.push_back(row->MediaInfo().SourceName);
    return names;
}

using TNames = std::vector<std::string>;

}  // namespace

class TaskListTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TTestShell> shell_;
    std::unique_ptr<TVideoListFrm> list_;

    // A list holding the given generated files, in the given order from the top.
    void Fill(const TNames& names, double seconds = 2) {
        QVERIFY(FillTaskList(*list_, names, seconds));
    }
    TVideoItemFrm* Row(int position) { return list_->Rows()[size_t(position)]; }
    const TProfile* Profile(const std::string& uniqueId) {
        const TProfile* profile = FindProfile(shell_->Hub, uniqueId);
        if (!profile) qFatal("no profile %s", uniqueId.c_str());
        return profile;
    }

  private slots:
    void init() {
        shell_ = std::make_unique<TTestShell>(SHIPPED_DATA_DIR);
        list_ = std::make_unique<TVideoListFrm>(nullptr, shell_->Context);
        list_->resize(738, 400);
        // Qt calls a child of a hidden window invisible, so the visibility checks on guides and
        // gauges need the list to be shown.
        list_->show();
    }
    void cleanup() {
        // The list was built on the shell's context, so it goes first.
        list_.reset();
        shell_.reset();
    }

    // The guides show until files come: a start without files names none.
    void theGuidesStayUntilFilesAreAdded() {
        auto* guide = list_->findChild<QLabel*>("imgGuideInfo");
        QVERIFY(guide->isVisible());
        list_->AddFiles({});
        // Checked without waiting: a call with no files must not even begin to add.
        QVERIFY(!list_->Adding());
        QVERIFY(guide->isVisible());
        QVERIFY(list_->findChild<QLabel*>("imgIdxpic")->isVisible());
        Fill({"g.mkv"}, 1);
        QVERIFY(guide->isHidden());
    }

    // A file name that looks like markup (a name holds no "/") is shown as it is, on its row
    // and in a message.
    void namesAreShownAsTheyAreNeverAsMarkup() {
        // The name holds tags that are never closed and a bare "&", so treating it as markup
        // anywhere would change what is shown.
        Fill({"<b>bold<b> & <i>x.mkv"}, 1);
        QLabel* name = Row(0)->findChild<QLabel*>("lblSourceName");
        QCOMPARE(name->text(), "<b>bold<b> & <i>x.mkv");
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QTextDocument tip;
        // A tooltip has no plain text setting, as Qt guesses from the content. The name is
        // therefore escaped there, and reading the tip as HTML must give it back unchanged.
        tip.setHtml(name->toolTip());
        QCOMPARE(tip.toPlainText(), "<b>bold<b> & <i>x.mkv");
        TTestMediaSpec mp4;
        mp4.Duration = 1;
        std::string error;
        const std::string other = GeneratedFile("<b>other<b>.mp4", mp4, error);
        QVERIFY2(!other.empty(), error.c_str());
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->AddFiles({other});
        QTRY_VERIFY(message.Seen());
        QVERIFY(message.Text().startsWith(QString::fromStdString(other)));
        QCOMPARE(message.Format(), Qt::PlainText);
    }

    void refusesOtherFormatsAndListsACallsNamesInReverse() {
        TTestMediaSpec mp4;
        mp4.Duration = 1;
        std::string error;
        const std::string other = GeneratedFile("other.mp4", mp4, error);
        QVERIFY2(!other.empty(), error.c_str());
        const std::string a = MediaFile("a.mkv", 1);
        // Files that cannot be opened are named with their reason in the same message.
        const std::string empty = TestFolder() + "empty.mkv", text = TestFolder() + "text.mkv";
        std::ofstream(empty).flush();
        std::ofstream(text) << "not a video\n";
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->AddFiles({a, other, TestFolder() + "missing.mkv", empty, text});
        QTRY_VERIFY(!list_->Adding());
        const QString folder = QString::fromStdString(TestFolder());
        QCOMPARE(message.Text(),
                 QStringList({folder + "empty.mkv无法打开, 无法添加到列表: 文件是空的",
                              folder + "missing.mkv无法打开, 无法添加到列表: 文件或文件夹不存在",
                              QString::fromStdString(other) +
                                  "不是本产品所支持的输入视频格式,无法添加到列表.",
                              folder + "text.mkv无法打开, 无法添加到列表: 处理输入时发现无效数据"})
                     .join('\n'));
        QCOMPARE(Names(*list_), (TNames{"a.mkv"}));
        QVERIFY(shell_->Logged("已添加 1 个文件 (共 5 个)"));
        QVERIFY(list_->findChild<QLabel*>("imgGuideInfo")->isHidden());

        list_->AddFiles({MediaFile("c.mkv", 1), MediaFile("d.mkv", 1)});
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(Names(*list_), (TNames{"a.mkv", "d.mkv", "c.mkv"}));
        // Keys: 16 letters and the name's position in its call.
        QVERIFY(QRegularExpression("^[A-Za-z]{16}1$")
                    .match(QString::fromStdString(Row(1)->ItemKey()))
                    .hasMatch());
        QVERIFY(QRegularExpression("^[A-Za-z]{16}0$")
                    .match(QString::fromStdString(Row(2)->ItemKey()))
                    .hasMatch());
    }

    // A folder of other files is told in one message, not in one box to close per file.
    void manyRefusedFilesAreToldInOneMessage() {
        TTestMediaSpec mp4;
        mp4.Duration = 0.2;
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i) {
            std::string error;
            names.push_back(GeneratedFile("refused" + std::to_string(i) + ".mp4", mp4, error));
            QVERIFY2(!names.back().empty(), error.c_str());
        }
        names.push_back(MediaFile("kept.mkv", 1));
        int boxes = 0;
        QString text;
        QTimer answer;
        // Closes each message box that comes up and counts it, as the number of boxes is the point
        // of this test.
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                text = box->text();
                box->accept();
            }
        });
        answer.start(5);
        list_->AddFiles(names);
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Adding() && boxes > 0, 60000);
        // Leaves time for a second box to appear; without the pause it would go uncounted.
        QTest::qWait(100);
        QCOMPARE(boxes, 1);
        QCOMPARE(Names(*list_), (TNames{"kept.mkv"}));
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 11);  // ten named, then how many more
        QVERIFY(lines[0].endsWith("不是本产品所支持的输入视频格式,无法添加到列表."));
        // Twelve files were refused and ten are named, which leaves two for the last line.
        QCOMPARE(lines[10], "... 另有 2 个文件未能添加");
    }

    void manyFilesProbedAtOnceStillListInReverse() {
        std::vector<std::string> paths;
        TNames expected;
        for (int i = 0; i < 24; ++i) {
            const std::string name = "order" + std::to_string(i) + ".mkv";
            paths.push_back(MediaFile(name, 1));
            expected.insert(expected.begin(), name);
        }
        list_->AddFiles(paths);
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(Names(*list_), expected);
        for (const TVideoItemFrm* row : list_->Rows())
            QVERIFY(!row->findChild<QLabel*>("imgSlit")->pixmap().isNull());
    }

    void clearingWhileAddingDropsTheFilesNotYetListed() {
        std::vector<std::string> many;
        for (int i = 0; i < 40; ++i)
            many.push_back(MediaFile("many" + std::to_string(i) + ".mkv", 1));
        list_->AddFiles(many);
        // Comes straight after AddFiles, with no event loop in between, so the files are still on
        // their way when the list is cleared.
        list_->ClearList();
        QVERIFY(!list_->Adding());
        QTest::qWait(300);  // files being probed come back and are dropped
        QVERIFY(list_->Rows().empty());
        // One of the dropped files is added again: nothing left from the cleared call may hold it
        // back.
        list_->AddFiles({many[0]});
        QTRY_COMPARE(list_->Rows().size(), 1u);
    }

    void droppedFilesAndFoldersAreAdded() {
        const std::filesystem::path folder = TestFolder() + "dropped";
        std::filesystem::create_directories(folder / "inner");
        // The test folder can still hold the copy of an earlier run, so an existing file is
        // overwritten.
        std::filesystem::copy_file(MediaFile("drop-a.mkv", 1), folder / "inner" / "drop-a.mkv",
                                   std::filesystem::copy_options::overwrite_existing);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(MediaFile("drop-b.mkv", 1))),
                      QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(list_.get(), &enter);
        // In a real drag Qt sends the drop only to a widget that accepted the enter event.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list_.get(), &drop);
        QTRY_VERIFY(!list_->Adding());
        // The folder came second among the addresses, so its file, found one level down, stands on
        // top.
        QCOMPARE(Names(*list_), (TNames{"drop-a.mkv", "drop-b.mkv"}));
        QVERIFY(shell_->Actions.actClearAll->isEnabled());
    }

    // A folder (from the add command, a drop or the command line) is searched beside the
    // main thread; its files list sorted by name from the top and the list's actions follow.
    // A clear while it is searched drops what it finds.
    void aFolderListsItsFilesSortedByNameAndEnablesTheListActions() {
        const std::filesystem::path folder = TestFolder() + "folder";
        std::filesystem::create_directories(folder / "b-inner");
        const TNames names = {"c.mkv", "a.mkv", "b-inner/d.mkv", "b.mkv"};
        for (const std::string& name : names)
            std::filesystem::copy_file(MediaFile("folder-file.mkv", 1), folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
        shell_->Actions.actClearAll->setEnabled(false);
        shell_->Actions.actSelectAll->setEnabled(false);
        list_->AddFiles({folder.string()});
        list_->ClearList();
        QTest::qWait(300);
        QVERIFY(list_->Rows().empty());

        list_->AddFiles({folder.string()});
        QVERIFY(list_->Adding());
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Adding(), 30000);
        QCOMPARE(Names(*list_), (TNames{"a.mkv", "d.mkv", "b.mkv", "c.mkv"}));
        QVERIFY(shell_->Actions.actClearAll->isEnabled());
        QVERIFY(shell_->Actions.actSelectAll->isEnabled());
    }

    void rowShowsTheSourceAndTheSizeEstimateOfItsProfile() {
        Fill({"clip.mkv"}, 3);
        TVideoItemFrm* row = Row(0);
        QCOMPARE(LabelText(row, "lblSourceName"), "clip.mkv");
        QCOMPARE(LabelText(row, "lblExt"), "mkv");
        QCOMPARE(LabelText(row, "lblLength"), "00:00:03");
        QCOMPARE(LabelText(row, "lblStatu"), "未转换");
        QVERIFY(!row->findChild<QLabel*>("imgSlit")->pixmap().isNull());
        // Without a profile nothing is known of what a conversion would write, refreshed or not
        // (the effects editor refreshes the sizes when it closes).
        Click(row);
        list_->RefreshSizes();
        QCOMPARE(LabelText(row, "lblSize_C"), "未知");

        const TProfile* profile = Profile("mp4-h264");
        shell_->Hub.SetCurrentProfile(profile);
        QCOMPARE(LabelText(row, "lblProfileName"), QString::fromStdString(profile->FullName));
        const TMediaInfo& info = row->MediaInfo();
        const int64_t kilobytes = BitrateNumber(info.OutVideoBitrate, 0) / 8 +
                                  BitrateNumber(info.OutAudioBitrate, 192) / 8;
        QCOMPARE(LabelText(row, "lblSize_C"),
                 QString::fromStdString(TPFTools::SizeText(kilobytes * 3 * 1024)));

        // A "default" bitrate chosen in a panel is resolved by the refresh and converts at
        // the choice's rate.
        row->MediaInfo().OutVideoBitrate = "default";
        list_->RefreshSizes();
        QCOMPARE(row->MediaInfo().OutVideoBitrate, info.VideoChoice->Bitrate);
        QCOMPARE(row->BuildOutputOptions("/tmp").VideoBitrate,
                 BitrateNumber(info.VideoChoice->Bitrate, 0) * 1000);
    }

    // At constant quality the column waits for the size measured on samples, converted on a
    // worker while the window goes on; a bitrate brings the reckoned size back at once.
    void atConstantQualityTheSizeIsMeasuredOnSamples() {
        Fill({"clip.mkv"}, 3);
        TVideoItemFrm* row = Row(0);
        Click(row);
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        const QString reckoned = LabelText(row, "lblSize_C");
        QVERIFY(ChooseConstantQuality(row->MediaInfo(), "23"));
        list_->RefreshSizes();
        QCOMPARE(LabelText(row, "lblSize_C"), "估算中...");
        QTRY_VERIFY_WITH_TIMEOUT(LabelText(row, "lblSize_C").endsWith("(样本估算)"), 60000);
        QVERIFY(LabelText(row, "lblSize_C").startsWith("约 "));
        // Changed again while the samples convert: only the last measure is shown.
        QVERIFY(ChooseConstantQuality(row->MediaInfo(), "40"));
        list_->RefreshSizes();
        ChooseVideoBitrateMode(row->MediaInfo());
        list_->RefreshSizes();
        QCOMPARE(LabelText(row, "lblSize_C"), reckoned);
        QTest::qWait(500);
        QCOMPARE(LabelText(row, "lblSize_C"), reckoned);
    }

    void clicksSelectWithCtrlShiftAndPlainRules() {
        Fill({"s1.mkv", "s2.mkv", "s3.mkv", "s4.mkv", "s5.mkv"});
        Click(Row(0));
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(0)->MediaInfo());
        Click(Row(3), Qt::ShiftModifier);
        QCOMPARE(list_->Selection().Keys(), (TNames{Row(0)->ItemKey(), Row(1)->ItemKey(),
                                                    Row(2)->ItemKey(), Row(3)->ItemKey()}));
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(3)->MediaInfo());
        for (int i = 0; i < 5; ++i) QCOMPARE(Row(i)->Highlighted(), i < 4);

        Click(Row(2), Qt::ControlModifier);  // deselects; the current row stays
        QVERIFY(!Row(2)->Highlighted());
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(3)->MediaInfo());
        Click(Row(3), Qt::ControlModifier);  // the current row: the last selected one follows
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(1)->MediaInfo());
        QCOMPARE(shell_->Hub.SelectedItems(),
                 (std::vector<TMediaInfo*>{&Row(0)->MediaInfo(), &Row(1)->MediaInfo()}));
        Click(Row(0), Qt::ControlModifier);
        Click(Row(1), Qt::ControlModifier);
        QCOMPARE(shell_->Hub.CurrentItem(), nullptr);
        QVERIFY(shell_->Hub.SelectedItems().empty());
        Click(Row(4), Qt::ControlModifier);
        QVERIFY(Row(4)->Highlighted());
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(4)->MediaInfo());

        Click(Row(1));
        QCOMPARE(list_->Selection().Keys(), (TNames{Row(1)->ItemKey()}));
        for (int i = 0; i < 5; ++i) QCOMPARE(Row(i)->Highlighted(), i == 1);

        list_->SelectAll();
        QCOMPARE(list_->Selection().Keys().size(), 5u);
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(0)->MediaInfo());
        list_->UnselectAll();
        QVERIFY(list_->Selection().Empty());
        QCOMPARE(shell_->Hub.CurrentItem(), nullptr);
        for (int i = 0; i < 5; ++i) QVERIFY(!Row(i)->Highlighted());
    }

    void rowsMoveAndRemoveWithoutLeavingAGoneCurrentItem() {
        Fill({"m1.mkv", "m2.mkv", "m3.mkv", "m4.mkv"});
        list_->MoveUp(Row(0));
        list_->MoveDown(Row(3));
        QCOMPARE(Names(*list_), (TNames{"m1.mkv", "m2.mkv", "m3.mkv", "m4.mkv"}));
        list_->MoveDown(Row(0));
        list_->MoveUp(Row(3));
        QCOMPARE(Names(*list_), (TNames{"m2.mkv", "m1.mkv", "m4.mkv", "m3.mkv"}));
        QCOMPARE(Row(2)->y(), 2 * TVideoItemFrm::kRowHeight);

        Click(Row(0));
        Click(Row(1), Qt::ControlModifier);
        list_->RemoveRow(Row(1));  // the current item goes with it
        QCOMPARE(shell_->Hub.CurrentItem(), nullptr);
        QCOMPARE(Names(*list_), (TNames{"m2.mkv", "m4.mkv", "m3.mkv"}));
        QCOMPARE(Row(1)->y(), TVideoItemFrm::kRowHeight);

        Click(Row(2), Qt::ControlModifier);
        list_->RemoveSelected();
        QCOMPARE(Names(*list_), (TNames{"m4.mkv"}));
        QVERIFY(list_->Selection().Empty());
        list_->ClearList();
        QVERIFY(list_->Rows().empty());
    }

    void aProfileGoesToTheSelectionUpToAConvertingRowOrToTheRowThatAskedForIt() {
        Fill({"p1.mkv", "p2.mkv", "p3.mkv"});
        Click(Row(0));
        Click(Row(1), Qt::ControlModifier);
        Click(Row(2), Qt::ControlModifier);
        // Set by hand, with no conversion running, to see how the selection is walked past such a
        // row.
        Row(1)->MediaInfo().Converting = true;
        const TProfile* mp4 = Profile("mp4-h264");
        shell_->Hub.SetCurrentProfile(mp4);
        QCOMPARE(Row(0)->MediaInfo().Profile, mp4);
        QCOMPARE(Row(1)->MediaInfo().Profile, nullptr);
        QCOMPARE(Row(2)->MediaInfo().Profile, nullptr);  // the walk stopped at the converting row
        Row(1)->MediaInfo().Converting = false;

        // Chosen from a row's profile icon: only the current item's row.
        shell_->Context.State.OpenedFromRow = true;
        const TProfile* avi = Profile("avi-xvid");
        shell_->Hub.SetCurrentProfile(avi);
        // Row 2 was clicked last and is therefore the current item. The other two are selected as
        // well but keep what they had.
        QCOMPARE(Row(2)->MediaInfo().Profile, avi);
        QCOMPARE(Row(0)->MediaInfo().Profile, mp4);
        QCOMPARE(Row(1)->MediaInfo().Profile, nullptr);
    }

    void statusesShowTheirTexts() {
        Fill({"st.mkv"});
        TVideoItemFrm* row = Row(0);
        row->ShowStatus(TTaskStatus::Converting, 40);
        QCOMPARE(LabelText(row, "lblStatu"), "转换中...");
        QVERIFY(Gauge(row)->isVisible());
        QCOMPARE(Gauge(row)->value(), 40);
        QVERIFY(row->MediaInfo().Converting);
        QVERIFY(!row->findChild<QLabel*>("imgProfile")->isEnabled());
        row->ShowStatus(TTaskStatus::Paused);
        QCOMPARE(LabelText(row, "lblStatu"), "暂停中");
        QVERIFY(Gauge(row)->isVisible());
        row->ShowStatus(TTaskStatus::Resumed);
        QCOMPARE(LabelText(row, "lblStatu"), "转换中...");
        row->ShowStatus(TTaskStatus::Stopping);
        QCOMPARE(LabelText(row, "lblStatu"), "正在终止...");
        QVERIFY(!Gauge(row)->isVisible());
        QVERIFY(row->MediaInfo().Converting);
        row->MediaInfo().StopRequested = true;
        row->ShowStatus(TTaskStatus::Stopped);
        QCOMPARE(LabelText(row, "lblStatu"), "已终止");
        QVERIFY(!row->MediaInfo().Converting);
        QVERIFY(!row->MediaInfo().StopRequested);
        row->ShowStatus(TTaskStatus::Waiting);
        QCOMPARE(LabelText(row, "lblStatu"), "等待中");
        QVERIFY(!Gauge(row)->isVisible());
        row->MediaInfo().Converting = true;
        row->ShowStatus(TTaskStatus::Failed);
        QCOMPARE(LabelText(row, "lblStatu"), "转换失败");
        QVERIFY(!row->MediaInfo().Converting);
        row->ShowStatus(TTaskStatus::Done, 100);
        QCOMPARE(LabelText(row, "lblStatu"), "转换完成");
        QVERIFY(row->findChild<QLabel*>("imgProfile")->isEnabled());

        TMessageBoxAnswer message(QMessageBox::Ok);
        row->ShowStatus(TTaskStatus(99));  // a status no task has
        QCOMPARE(message.Text(), "发生错误!");
        QCOMPARE(LabelText(row, "lblStatu"), "转换完成");
    }

    void startQueuesTheSelectedRowsWithAProfile() {
        Fill({"c1.mkv", "c2.mkv", "c3.mkv"});
        list_->SelectAll();
        const TProfile* profile = Profile("mp4-h264");
        Row(0)->ApplyProfile(*profile);
        Row(2)->ApplyProfile(*profile);
        const QString estimate = LabelText(Row(0), "lblSize_C");
        list_->StartConversion();
        QCOMPARE(list_->Encoder().TaskCount(), 2);
        QVERIFY(list_->Converting());
        // Queued rows count as converting at once; the others do not.
        QVERIFY(Row(0)->MediaInfo().Converting);
        QVERIFY(!Row(1)->MediaInfo().Converting);
        QVERIFY(Row(2)->MediaInfo().Converting);
        QVERIFY(!shell_->Actions.actRmvItem->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换完成");
        QCOMPARE(LabelText(Row(1), "lblStatu"), "未转换");
        QCOMPARE(LabelText(Row(2), "lblStatu"), "转换完成");
        // Whole sources that converted cleanly carry no warning mark.
        for (int row : {0, 1, 2}) QVERIFY(!Row(row)->findChild<QLabel*>("imgWarning")->isVisible());
        QVERIFY(shell_->Actions.actClearAll->isEnabled());
        QVERIFY(list_->Selection().Empty());
        QVERIFY(shell_->Logged("2 个文件转换完成, 0 个失败"));
        int outputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shell_->OutputFolder)) {
            const std::string name = entry.path().filename().string();
            outputs += name.rfind("c", 0) == 0;
            // A converted row shows the size of what was written, not the estimate.
            if (name.rfind("c1.mkv", 0) == 0)
                QCOMPARE(LabelText(Row(0), "lblSize_C"),
                         QString::fromStdString(TPFTools::SizeText(int64_t(entry.file_size()))));
        }
        QCOMPARE(outputs, 2);
        QVERIFY(LabelText(Row(0), "lblSize_C") != estimate);
    }

    // Convert, remove and the scissors follow the rows that stay highlighted after a
    // Ctrl-click, whichever of them is current.
    void actionsFollowTheSelectionAfterACtrlClick() {
        QWidget window;
        TFakeViews views;
        TMainCommands commands(&window, shell_->Context, views);
        Fill({"a1.mkv", "a2.mkv", "a3.mkv"});
        Row(0)->ApplyProfile(*Profile("mp4-h264"));  // a3 and a2 stay without profile
        const auto expect = [this](bool convert, bool remove, bool clip, const char* step) {
            QVERIFY2(shell_->Actions.actConvert->isEnabled() == convert, step);
            QVERIFY2(shell_->Actions.actRmvItem->isEnabled() == remove, step);
            QVERIFY2(shell_->Actions.actClip->isEnabled() == clip, step);
        };
        Click(Row(0));
        Click(Row(1), Qt::ControlModifier);
        expect(true, true, true, "a row with a profile is selected, the current one has none");
        Click(Row(1), Qt::ControlModifier);
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(0)->MediaInfo());
        expect(true, true, true, "the current row deselected, the one with a profile stays");
        Click(Row(2), Qt::ControlModifier);
        Click(Row(0), Qt::ControlModifier);
        QCOMPARE(shell_->Hub.CurrentItem(), &Row(2)->MediaInfo());
        expect(false, true, true, "only a row without profile stays");
        Click(Row(2), Qt::ControlModifier);
        expect(false, false, false, "nothing stays");
    }

    // A row whose conversion cannot start is logged, named in a warning once the others have
    // started, and counted as failed: the summary must not read as if nothing went wrong.
    void aTaskWithoutAnOutputIsReportedAndTheOthersStillConvert() {
        Fill({"o1.mkv", "o2.mkv"});
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        Row(1)->MediaInfo().OutputExt = "nosuchformat";  // no muxer answers to it
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->StartConversion();
        // Only o1 became a task; the row that could not start must not hold it back or be counted
        // here.
        QCOMPARE(list_->Encoder().TaskCount(), 1);
        QVERIFY(shell_->Logged("***不能进行转换, 错误: "));
        QTRY_VERIFY(message.Seen());
        QVERIFY2(message.Text().contains("o2.mkv: "), qPrintable(message.Text()));
        QVERIFY(!message.Text().contains("o1.mkv"));
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换完成");
        QCOMPARE(LabelText(Row(1), "lblStatu"), "未转换");
        // o2 never became a task, yet the summary has to count it as failed.
        QVERIFY(shell_->Logged("1 个文件转换完成, 1 个失败"));
    }

    // The row tells the failure, as the footer counts it: a stop is the user's, a failure not.
    // A size its row cannot be watched in is said before anything starts; the others convert.
    void aTargetSizeOutOfReachIsRefusedBeforeTheStart() {
        Fill({"t1.mkv", "t2.mkv"});
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        TMediaInfo& info = Row(1)->MediaInfo();
        info.OutAudioBitrate = "8000K";  // the sound alone takes more than the size
        ChooseTargetSize(info, 1024 * 1024);
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->StartConversion();
        QCOMPARE(list_->Encoder().TaskCount(), 1);
        QTRY_VERIFY(message.Seen());
        QVERIFY2(message.Text().contains("t2.mkv: 1.0 MB"), qPrintable(message.Text()));
        QVERIFY(!message.Text().contains("t1.mkv"));
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换完成");
        QCOMPARE(LabelText(Row(1), "lblStatu"), "未转换");
    }

    // A picture larger than the encoder makes is refused as the row is queued, naming the
    // size, the encoder and the largest it takes; the others convert.
    void aPictureBeyondTheEncoderIsRefusedBeforeTheStart() {
        Fill({"p1.mkv", "p2.mkv"});
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        Row(1)->MediaInfo().OutFrameSize = "8192x8192";
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->StartConversion();
        QCOMPARE(list_->Encoder().TaskCount(), 1);
        QVERIFY(shell_->Logged("8192x8192 的画面超出了 H.264 编码器 libx264 的上限"));
        QTRY_VERIFY(message.Seen());
        QVERIFY2(message.Text().contains("p2.mkv: 8192x8192"), qPrintable(message.Text()));
        QVERIFY(message.Text().contains("8192x4352"));
        QVERIFY(!message.Text().contains("p1.mkv"));
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换完成");
        QCOMPARE(LabelText(Row(1), "lblStatu"), "未转换");
    }

    void aFailedTaskShowsWhyAndEndsFailed() {
        Fill({"f1.mkv"}, 30);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        list_->StartConversion();
        list_->PauseResume(TPauseResume::Pause);
        // The record of a task that failed, on a delivery thread as the encoder sends it.
        TFFEncoder& encoder = list_->Encoder();
        TMessageBoxAnswer message(QMessageBox::Ok);
        std::thread([&] { encoder.OnTerminate(encoder, {0, false, true, "Disk full"}); }).join();
        QTRY_VERIFY(message.Seen());
        QCOMPARE(message.Text(), "f1.mkv: Disk full");
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换失败");
        list_->StopConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
    }

    // A damaged source that ends at a tenth of its stated length converts what it has; the row
    // is done, but the user is told that the output is short.
    void aSourceEndingEarlyIsReportedAlongsideItsDone() {
        const std::string whole = MediaFile("whole.mkv", 10);
        const std::string cut = (std::filesystem::path(TestFolder()) / "cut.mkv").string();
        std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 10);
        list_->AddFiles({cut});
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(list_->Rows().size(), 1u);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        TMessageBoxAnswer message(QMessageBox::Ok);
        list_->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(message.Seen(), 120000);
        QVERIFY2(message.Text().startsWith("cut.mkv: 源文件在 00:00:0"),
                 qPrintable(message.Text()));
        QVERIFY(message.Text().contains("(标称 00:00:10)"));
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换完成");
        QVERIFY(shell_->Logged("cut.mkv: 源文件在 "));
        // The row keeps a mark with the warning as its tip.
        auto* mark = Row(0)->findChild<QLabel*>("imgWarning");
        QVERIFY(mark->isVisible());
        QCOMPARE(Row(0)->Warnings().size(), 1);
        QVERIFY(Row(0)->Warnings()[0].startsWith("源文件在 00:00:0"));
        QVERIFY(mark->toolTip().contains("(标称 00:00:10)"));
    }

    // Several files at once: text tracks that end before the pictures and the sound are no
    // sign of a short source; the same file cut at half its bytes is, and it alone is told.
    void onlyPicturesAndSoundTellASourceThatEndedEarly() {
        TTestMediaSpec spec;
        spec.Duration = 10;
        spec.AudioStreams = 2;
        spec.SubtitleTracks = {{"subrip", {}, 9.2}, {"ass", {}, 9.2}};
        std::string error;
        const std::filesystem::path whole = GeneratedFile("subtitled.mkv", spec, error);
        QVERIFY2(error.empty(), error.c_str());
        const std::filesystem::path copy = whole.parent_path() / "subtitled-copy.mkv";
        const std::filesystem::path cut = whole.parent_path() / "subtitled-cut.mkv";
        for (const auto& path : {copy, cut})
            std::filesystem::copy_file(whole, path,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
        list_->AddFiles({whole.string(), copy.string(), cut.string()});
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(list_->Rows().size(), 3u);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        // Every warning is answered and kept.
        QStringList warnings;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warnings << box->text();
                box->accept();
            }
        });
        answer.start(5);
        list_->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QTRY_COMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("subtitled-cut.mkv: 源文件在 00:00:0"),
                 qPrintable(warnings[0]));
        QVERIFY(shell_->Logged("subtitled-cut.mkv: 源文件在 "));
        QVERIFY(!shell_->Logged("subtitled.mkv: 源文件在 "));
        QVERIFY(!shell_->Logged("subtitled-copy.mkv: 源文件在 "));
        QVERIFY(shell_->Logged("3 个文件转换完成, 0 个失败, 0 个已终止"));
    }

    void aStartWithNothingToQueueReturnsToIdle() {
        Fill({"n1.mkv"});
        list_->SelectAll();  // no profile
        list_->StartConversion();
        // With no task there is no end of a task to wait for, so the list must find its way back
        // to idle by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        QVERIFY(shell_->Actions.actClearAll->isEnabled());
        QVERIFY(!list_->Encoder().Working());
    }

    void progressBecomesPercentagesAndPauseShowsOnTheRows() {
        Fill({"long1.mkv", "long2.mkv"}, 30);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        list_->StartConversion();
        list_->PauseResume(TPauseResume::Pause);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "暂停中");
        QCOMPARE(LabelText(Row(1), "lblStatu"), "暂停中");

        TFFEncoder& encoder = list_->Encoder();
        TProgressInfo report;
        report.TaskIndex = 0;  // select-all takes the rows bottom up: task 0 is the lower row
        report.OutputTime = 30'000'000;
        report.TotalTime = 120'000'000;
        report.MeasuringLoudness = true;  // the first pass over the sound counts on the gauge
        encoder.OnProgress(encoder, &report);
        QCOMPARE(LabelText(Row(1), "lblStatu"), "转换中...");
        QCOMPARE(Gauge(Row(1))->value(), 25);
        QCOMPARE(Gauge(Row(1))->text(), "测量响度 25%");
        report.MeasuringLoudness = false;
        encoder.OnProgress(encoder, &report);
        QCOMPARE(Gauge(Row(1))->value(), 25);
        QVERIFY(Gauge(Row(1))->text().startsWith("25%"));
        report.OutputTime = 60'000'000;
        report.TotalTime = -1;
        encoder.OnProgress(encoder, &report);
        QCOMPARE(Gauge(Row(1))->value(), 25);

        list_->PauseResume(TPauseResume::Resume);
        QCOMPARE(LabelText(Row(0), "lblStatu"), "转换中...");
        list_->PauseResume(TPauseResume::Pause);
        list_->StopConversion();  // also ends paused tasks
        QCOMPARE(LabelText(Row(0), "lblStatu"), "已终止");
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
    }

    void aStopMidwayEndsEveryRowStopped() {
        // Long enough that no row can end by itself between its first report and the stop,
        // which comes at the first report of any row.
        Fill({"stop1.mkv", "stop2.mkv", "stop3.mkv"}, 90);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        list_->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(
            Gauge(Row(0))->value() > 0 || Gauge(Row(1))->value() > 0 || Gauge(Row(2))->value() > 0,
            60000);
        list_->StopConversion();
        for (const TVideoItemFrm* row : list_->Rows())
            QCOMPARE(LabelText(row, "lblStatu"), "已终止");
        QCOMPARE(shell_->Hub.CurrentItem(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 120000);
        for (const TVideoItemFrm* row : list_->Rows())
            QCOMPARE(LabelText(row, "lblStatu"), "已终止");
        QVERIFY(shell_->Logged("3 个已终止"));
        // A new start after the stop converts again.
        list_->SelectAll();
        QCOMPARE(list_->Selection().Keys().size(), 3u);
    }

    // A slot of the current item that waits (the preview stopping its player) serves the
    // workers' hand-offs, but the rows' ends wait for it: the current item does not change
    // under the slots while they run.
    void aWaitInAnItemSlotDoesNotSeeTheCurrentItemChange() {
        Fill({"slot1.mkv", "slot2.mkv"}, 2);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        list_->StartConversion();
        bool changedUnderTheSlot = false;
        bool waited = false;
        shell_->Hub.RegisterItemSlot(TItemSlot::Preview, [&](TMediaInfo* item) {
            if (!item || waited) return;
            waited = true;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (list_->Encoder().Working() && !list_->Encoder().AllDone() &&
                   std::chrono::steady_clock::now() < limit)
                ProcessPendingMessages();
            // Long enough for the ends on their way to arrive.
            const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < settled) ProcessPendingMessages();
            changedUnderTheSlot = shell_->Hub.CurrentItem() != item;
        });
        Click(Row(1));
        QVERIFY(waited);
        QVERIFY(!changedUnderTheSlot);
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 60000);
        shell_->Hub.RegisterItemSlot(TItemSlot::Preview, {});
    }

    // The list going away while rows convert (the program ends) stops them first: every row
    // keeps a valid, shorter output, also when hand-offs were waiting for the event loop.
    void theListGoingAwayWhileConvertingKeepsEveryOutput() {
        Fill({"gone1.mkv", "gone2.mkv", "gone3.mkv", "gone4.mkv"}, 90);
        list_->SelectAll();
        shell_->Hub.SetCurrentProfile(Profile("mp4-h264"));
        list_->StartConversion();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(list_->Rows().begin(), list_->Rows().end(),
                                             [](auto* row) { return Gauge(row)->value() > 0; }),
                                 60000);
        QTest::qSleep(1000);  // the workers wait at their progress hand-offs
        list_.reset();
        int outputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shell_->OutputFolder)) {
            if (!entry.path().filename().string().starts_with("gone")) continue;
            ++outputs;
            TFFDecoder probe;
            QVERIFY2(probe.LoadFile(entry.path().string()), probe.LastErrMsg().c_str());
            QVERIFY(probe.FileStreamInfo().Duration > 0);
        }
        QCOMPARE(outputs, 4);
    }
};

QTEST_MAIN(TaskListTest)
#include "TaskListTest.moc"
