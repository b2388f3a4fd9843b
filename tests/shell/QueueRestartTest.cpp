// The task list kept between runs, on the offscreen platform: a restart is the list destroyed
// and made again over the same data folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "ConversionSettings.h"
#include "EffectEdits.h"
#include "ParamChoices.h"
#include "TaskListSupport.h"
#include "UnitTools.h"
#include "VideoRate.h"
#include "shell/tasks/FRMVideoList.h"

namespace {

QString LabelText(const TVideoItemFrm* row, const char* name) {
    return row->findChild<QLabel*>(name)->text();
}

std::string FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// What a row's choices read as, so that two rows compare in one step and a difference shows.
std::string ChoicesText(const TVideoItemFrm& row) {
    const TMediaInfo& info = row.MediaInfo();
    TQueuedItem item = QueuedItemOf(info);
    item.Converting = false;
    return QueueText({1, "", {item}}) + "size estimate " +
           row.findChild<QLabel*>("lblSize_C")->text().toStdString() + "\nprofile shown " +
           row.findChild<QLabel*>("lblProfileName")->text().toStdString() + "\neffect button " +
           row.findChild<QWidget*>("btnPopupEffect")->toolTip().toStdString();
}

}  // namespace

class QueueRestartTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TTestShell> shell_;
    std::unique_ptr<TVideoListFrm> list_;
    std::unique_ptr<QTemporaryDir> data_;

    QString QueueFile() const { return data_->path() + "/queue"; }
    // The program started again: a new list over the same data folder.
    void Start() {
        list_ = std::make_unique<TVideoListFrm>(nullptr, shell_->Context);
        list_->resize(738, 400);
        list_->show();
        list_->KeepQueue(data_->path());
    }
    void End() { list_.reset(); }
    TVideoItemFrm* Row(int position) { return list_->Rows()[size_t(position)]; }
    const TProfile* Profile(const std::string& uniqueId) {
        const TProfile* profile = FindProfile(shell_->Hub, uniqueId);
        if (!profile) qFatal("no profile %s", uniqueId.c_str());
        return profile;
    }
    // Waits until the kept file says `part` (or no longer says it), as it does once the list
    // noticed a change.
    bool KeptFileSays(const std::string& part, bool says = true) {
        return QTest::qWaitFor(
            [&] { return (FileText(QueueFile()).find(part) != std::string::npos) == says; });
    }

  private slots:
    void init() {
        shell_ = std::make_unique<TTestShell>(SHIPPED_DATA_DIR);
        data_ = std::make_unique<QTemporaryDir>();
        QVERIFY(data_->isValid());
        Start();
    }
    void cleanup() {
        End();
        data_.reset();
        shell_.reset();
    }

    // Rows with profiles, changed parameters and every effect come back after a restart as they
    // were, in their order, with the output folder; the row converting when the program ended
    // comes back not converted, and a file gone meanwhile is named and left out.
    void aRestartBringsBackTheRowsAndTheirChoices() {
        const std::string gone = TestFolder() + "队列 将被删除.mkv";
        std::filesystem::copy_file(MediaFile("queue-gone-source.mkv", 1), gone,
                                   std::filesystem::copy_options::overwrite_existing);
        QVERIFY(FillTaskList(*list_,
                             {"队列 第一.mkv", "queue=separators\\[item].mkv",
                              "queue-converting.mkv", "queue-bare.mkv"},
                             2));
        list_->AddFiles({gone});
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(list_->Rows().size(), 5u);

        Row(0)->ApplyProfile(*Profile("mp4-h264"));
        TMediaInfo& first = Row(0)->MediaInfo();
        UseVideoChoice(first, *FindVideoChoice(*first.Profile, "MPEG-4"));
        first.OutVideoBitrate = "1500K";
        first.VolumePercent = 180;
        ApplyTrim(first, 250'000, 1'750'000);
        MarkTrimStart(first, 12);
        MarkTrimEnd(first, 88);
        ApplyMargins(first, 10, 12.5, 0, 1.0 / 3);
        first.Crop->Measure = TCropMeasure::EditPanel;
        ApplyWatermark(first, "水印\n第二行 = \\n", 5, 90,
                       TWatermarkFont{"DejaVu Sans", 24, 0x0000FF, {true, false, true, false}});
        Row(0)->UpdateSizeEstimate();
        Row(0)->ShowEffectButton(true);
        Row(1)->ApplyProfile(*Profile("avi-xvid"));
        ApplyMargins(Row(1)->MediaInfo(), 0, 0, 25, 25);
        Row(1)->ShowEffectButton(true);
        Row(2)->ApplyProfile(*Profile("mp4-h264"));
        Row(4)->ApplyProfile(*Profile("mp4-h264"));
        list_->MoveDown(Row(3));  // the bare row goes last but one
        const std::string folder = shell_->OutputFolder + "/队列/";
        QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
        shell_->Hub.SetOutputFolder(folder);

        std::vector<std::string> expected;
        for (int position : {0, 1, 2, 4}) expected.push_back(ChoicesText(*Row(position)));

        // The row converts, held paused; the kept file notices at once, and a program
        // that ends now (killed, or its machine off) leaves just that file behind.
        QVERIFY(list_->Select(Row(2), Qt::NoModifier));
        list_->StartConversion();
        list_->PauseResume(TPauseResume::Pause);
        QVERIFY(KeptFileSays("converting=1"));
        const std::string atTheEnd = FileText(QueueFile());
        list_->StopConversion();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Converting(), 60000);
        End();
        QFile kept(QueueFile());
        QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(atTheEnd.data(), qint64(atTheEnd.size()));
        kept.close();
        std::filesystem::remove(gone);
        shell_->Hub.SetOutputFolder(shell_->OutputFolder);
        shell_->Log.clear();

        Start();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Adding(), 30000);
        std::vector<std::string> names, restored;
        for (const TVideoItemFrm* row : list_->Rows()) {
            names.push_back(row->MediaInfo().SourceName);
            restored.push_back(ChoicesText(*row));
        }
        QCOMPARE(names, (std::vector<std::string>{"队列 第一.mkv", "queue=separators\\[item].mkv",
                                                  "queue-converting.mkv", "queue-bare.mkv"}));
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(QString::fromStdString(restored[i]), QString::fromStdString(expected[i]));
        const TMediaInfo& back = Row(0)->MediaInfo();
        QCOMPARE(back.Profile, Profile("mp4-h264"));
        QCOMPARE(back.VideoChoice->Name, "MPEG-4");
        QCOMPARE(back.OutVideoBitrate, "1500K");
        QCOMPARE(back.VolumePercent, 180);
        QCOMPARE(back.Duration->StartTime, 250'000);
        QCOMPARE(back.Duration->EndPos, 88);
        QCOMPARE(back.Crop->TopPercent, 12.5);
        QCOMPARE(back.Crop->Measure, TCropMeasure::EditPanel);
        QCOMPARE(back.Watermark->Text, "水印\n第二行 = \\n");
        QCOMPARE(back.Watermark->FontColor, 0x0000FF);
        QCOMPARE(back.Watermark->FontStyle, (TFontStyles{true, false, true, false}));
        QCOMPARE(Row(3)->MediaInfo().Profile, nullptr);
        QCOMPARE(shell_->Hub.OutputFolder(), folder);
        QCOMPARE(LabelText(Row(2), "lblStatu"), "未转换");
        QVERIFY(!Row(2)->MediaInfo().Converting);
        QVERIFY(shell_->Logged("上次退出时转换尚未结束, 现为未转换: queue-converting.mkv"));
        QVERIFY(shell_->Logged("文件已不存在, 已从任务列表中略去: " + gone));
        // The file follows: the gone file and the note of the conversion are no longer in it.
        QVERIFY(KeptFileSays("converting=1", false));
        QVERIFY(KeptFileSays(gone, false));
        QVERIFY(KeptFileSays("queue-converting.mkv"));
        // Only the queue itself is left in the folder, no file half written beside it.
        QCOMPARE(QDir(data_->path()).entryList(QDir::Files), QStringList{"queue"});
    }

    // An end before every kept row is back leaves the kept file as it was; an emptied list
    // empties it.
    void anEndWhileRestoringKeepsTheQueue() {
        QVERIFY(FillTaskList(*list_, {"keep1.mkv", "keep2.mkv", "keep3.mkv"}, 1));
        for (TVideoItemFrm* row : list_->Rows()) row->ApplyProfile(*Profile("mp4-h264"));
        End();
        const std::string kept = FileText(QueueFile());
        QVERIFY(kept.find("keep3.mkv") != std::string::npos);

        Start();
        End();  // at once: the probes have not come back
        QCOMPARE(FileText(QueueFile()), kept);

        Start();
        list_->ClearList();
        QVERIFY(KeptFileSays(".mkv", false));
        QTRY_VERIFY(!list_->Adding());
        QVERIFY(list_->Rows().empty());
    }

    // Ten rows at constant quality brought back: each one's size is measured on samples in
    // turn, and every row shows its own.
    void rowsBackAtConstantQualityEachShowTheirMeasure() {
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) names.push_back("quality-back" + std::to_string(i) + ".mkv");
        QVERIFY(FillTaskList(*list_, names, 1));
        for (TVideoItemFrm* row : list_->Rows()) {
            row->ApplyProfile(*Profile("mp4-h264"));
            QVERIFY(ChooseConstantQuality(row->MediaInfo(), "23"));
            row->UpdateSizeEstimate();
        }
        QVERIFY(KeptFileSays("quality-back9.mkv"));
        End();

        Start();
        QTRY_VERIFY_WITH_TIMEOUT(!list_->Adding(), 30000);
        QCOMPARE(list_->Rows().size(), 10u);
        // What follows the size in a measure's text, in the language the window speaks.
        const std::string kilobyte = SampledSizeText(1024), size = TPFTools::SizeText(1024);
        const QString fromSamples =
            QString::fromStdString(kilobyte.substr(kilobyte.find(size) + size.size()));
        for (const TVideoItemFrm* row : list_->Rows())
            QTRY_VERIFY2_WITH_TIMEOUT(LabelText(row, "lblSize_C").endsWith(fromSamples),
                                      qPrintable(LabelText(row, "lblSize_C")), 60000);
    }

    // A kept file that is no queue, or holds lines that do not read, is named in the log; the
    // rest comes back.
    void anUnreadableQueueIsToldAndReplaced() {
        End();
        const std::string good = MediaFile("queue-good.mkv", 1);
        const auto write = [this](const std::string& text) {
            QFile file(QueueFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.data(), qint64(text.size()));
        };
        write("not a queue\n");
        Start();
        QVERIFY(shell_->Logged("队列文件无法读取, 上次的任务未能恢复: "));
        QVERIFY(list_->Rows().empty());
        QVERIFY(KeptFileSays("Brevolt MkvConverter queue 1\n"));
        End();

        write("Brevolt MkvConverter queue 1\n[item]\nsource=" + good +
              "\nprofile=no-such-profile\ncrop.left=wide\n");
        Start();
        QTRY_VERIFY(!list_->Adding());
        QCOMPARE(list_->Rows().size(), 1u);
        QCOMPARE(Row(0)->MediaInfo().Profile, nullptr);
        QVERIFY(shell_->Logged("第 5 行未能读取: crop.left=wide"));
        QVERIFY(shell_->Logged("转换方案已不在方案库中, 请重新选择: queue-good.mkv"));
    }
};

QTEST_MAIN(QueueRestartTest)
#include "QueueRestartTest.moc"
