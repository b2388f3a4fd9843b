// The quick parameter panel: its states, how it shows an item, and what its four choices write
// into the item's conversion settings.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include "PanelFixture.h"
#include "ParamChoices.h"
#include "editing/params/FRMQuickParams.h"

class QuickParamsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TQuickParamsFixture> fixture_;
    // Owned by the fixture and replaced by each MakeCurrent; it is valid only until cleanup
    // destroys the fixture.
    TMediaInfo* item_ = nullptr;

    QComboBox* List(const char* name) { return fixture_->QuickParams->findChild<QComboBox*>(name); }
    QString Memo() {
        return fixture_->QuickParams->findChild<QPlainTextEdit*>("mmoProDescrip")->toPlainText();
    }
    void ExpectEnabled(bool enabled) {
        for (const char* name : {"cbbScreen", "cbbFrmSize", "cbbVQuality", "cbbAQuality"})
            QVERIFY2(List(name)->isEnabled() == enabled, name);
    }
    void MakeCurrent(const std::string& category, int index) {
        item_ = fixture_->MakeCurrent(category, index);
    }
    TOutputOptions Output() { return OutputOf(*item_); }

  private slots:
    void init() { fixture_ = std::make_unique<TQuickParamsFixture>(); }
    void cleanup() { fixture_.reset(); }

    void EmptyEditableAndLockedStates() {
        QCOMPARE(fixture_->Context->Ports.QuickParams, fixture_->QuickParams);
        ExpectEnabled(false);
        QCOMPARE(Memo(), "未选择方案");
        // The quality entries belong to the panel, not to a profile: all four are there even
        // before an item is chosen.
        QCOMPARE(List("cbbVQuality")->count(), 4);
        QCOMPARE(List("cbbVQuality")->currentText(), "普通");

        MakeCurrent("main", 0);
        ExpectEnabled(true);
        QCOMPARE(Memo(), "全部设置\n-------------------------------\nTwo of each");
        QCOMPARE(List("cbbFrmSize")->count(), 3);
        QCOMPARE(List("cbbFrmSize")->currentText(), "640x480");
        // An empty aspect shows the first entry while the value stays empty.
        QCOMPARE(List("cbbScreen")->currentText(), "Auto");
        QCOMPARE(item_->OutAspect, "");
        QCOMPARE(List("cbbVQuality")->currentText(), "普通");
        QCOMPARE(List("cbbAQuality")->currentText(), "普通");

        item_->Converting = true;
        // The same item is announced again so that the panel reads the changed flag.
        fixture_->Hub->SetCurrentItem(item_);
        ExpectEnabled(false);
        QCOMPARE(List("cbbFrmSize")->currentText(), "640x480");
        // A new profile enables the lists even for a converting item.
        fixture_->Hub->SetCurrentProfile(item_->Profile);
        ExpectEnabled(true);

        // An item without a profile must look the same as no item: lists locked, and size and
        // aspect emptied.
        auto bare = std::make_unique<TMediaInfo>();
        fixture_->Hub->SetCurrentItem(bare.get());
        ExpectEnabled(false);
        QCOMPARE(Memo(), "未选择方案");
        QCOMPARE(List("cbbFrmSize")->count(), 0);
        QCOMPARE(List("cbbScreen")->count(), 0);
        // The hub has to drop the address before bare is destroyed at the end of this test.
        fixture_->Hub->SetCurrentItem(nullptr);
    }

    void QualityChoicesWriteTheBitratesTheConversionUses() {
        MakeCurrent("main", 0);
        QCOMPARE(fixture_->TaskList.Refreshes, 0);  // showing an item runs no choice
        struct {
            const char* List;
            const char* Entry;
            std::string TMediaInfo::*Field;
            const char* Value;
        } cases[] = {
            {"cbbVQuality", "高(输出文件大)", &TMediaInfo::OutVideoBitrate, "2000K"},
            {"cbbVQuality", "自定义", &TMediaInfo::OutVideoBitrate, "2000K"},
            {"cbbVQuality", "低(输出文件小)", &TMediaInfo::OutVideoBitrate, "500K"},
            {"cbbVQuality", "普通", &TMediaInfo::OutVideoBitrate, "default"},
            {"cbbAQuality", "高(输出文件大)", &TMediaInfo::OutAudioBitrate, "192K"},
            {"cbbAQuality", "低(输出文件小)", &TMediaInfo::OutAudioBitrate, "64K"},
        };
        int refreshes = 0;
        for (const auto& c : cases) {
            Choose(List(c.List), c.Entry);
            QCOMPARE((*item_).*c.Field, std::string(c.Value));
            QCOMPARE(fixture_->TaskList.Refreshes, ++refreshes);
        }
        Choose(List("cbbVQuality"), "高(输出文件大)");
        const TOutputOptions out = Output();
        QCOMPARE(out.VideoBitrate, 2000000);
        QCOMPARE(out.AudioBitrate, 64000);
        QVERIFY(out.QualityFirst);  // the encoder's quality-first settings too
        Choose(List("cbbVQuality"), "普通");
        QVERIFY(!Output().QualityFirst);
    }

    void ConstantQualityStandsBesideTheBitrate() {
        MakeCurrent("main", 0);
        QComboBox* scale = List("cbbVConstQuality");
        QCOMPARE(scale->count(), 4);
        QCOMPARE(scale->currentText(), "按码率");
        QCOMPARE(scale->itemText(2), "CRF 23 (普通)");
        QVERIFY(scale->findText("CRF 18") >= 0);
        Choose(scale, "CRF 18");
        QCOMPARE(item_->OutVideoQuality, "18");
        QCOMPARE(Output().VideoBitrate, -1);
        QVERIFY(Output().ExtOptions.find("crf=18\r\n") != std::string::npos);
        QCOMPARE(fixture_->TaskList.Refreshes, 1);
        // A bitrate of 视频质量 takes its place again, and the list says so.
        Choose(List("cbbVQuality"), "低(输出文件小)");
        QCOMPARE(item_->OutVideoQuality, "");
        QCOMPARE(scale->currentText(), "按码率");
        QCOMPARE(Output().VideoBitrate, 500'000);
        // 高 and a quality value together: the value, at the encoder's quality-first settings.
        Choose(List("cbbVQuality"), "高(输出文件大)");
        Choose(scale, "CRF 28");
        QCOMPARE(Output().VideoPreset, "libx264-slow");
        QVERIFY(Output().ExtOptions.find("crf=28\r\n") != std::string::npos);
        // A choice whose encoder has no scale is set by its bitrate alone.
        UseVideoChoice(*item_, *FindVideoChoice(*item_->Profile, "MPEG-4"));
        fixture_->QuickParams->FillControlData();
        QCOMPARE(scale->count(), 1);
        QCOMPARE(scale->currentText(), "按码率");
        QCOMPARE(item_->OutVideoQuality, "");
    }

    void SizeAndAspectChoicesWriteTheirValues() {
        MakeCurrent("main", 0);
        Choose(List("cbbFrmSize"), "320x240");
        QCOMPARE(item_->OutFrameSize, "320x240");
        QCOMPARE(Output().FrameSize, "320x240");
        QCOMPARE(fixture_->TaskList.Refreshes, 1);
        Choose(List("cbbFrmSize"), "保持原始尺寸");
        QCOMPARE(Output().FrameSize, "1280x720");  // ignore_me keeps the source's size
        Choose(List("cbbScreen"), "16:9");
        QCOMPARE(Output().AspectRatio, "16:9");
        QCOMPARE(fixture_->TaskList.Refreshes, 2);  // the aspect changes no size
    }

    void AChoiceWithoutListsLeavesTheQualityListWithoutSelection() {
        MakeCurrent("main", 0);
        // Changes the item without telling the panel, hence the explicit FillControlData. The Raw
        // choice refers to a codec file with no size, bitrate or aspect lists.
        UseVideoChoice(*item_, *FindVideoChoice(*item_->Profile, "Raw"));
        fixture_->QuickParams->FillControlData();
        QCOMPARE(List("cbbVQuality")->count(), 4);
        QCOMPARE(List("cbbVQuality")->currentIndex(), -1);
        QCOMPARE(List("cbbFrmSize")->count(), 0);
        QCOMPARE(List("cbbScreen")->count(), 0);
        // With no bitrates to pick from, the choice writes nothing, yet the task list is still
        // refreshed.
        Choose(List("cbbVQuality"), "高(输出文件大)");
        QCOMPARE(item_->OutVideoBitrate, "");
        QCOMPARE(fixture_->TaskList.Refreshes, 1);
        // The next item with lists shows normally.
        MakeCurrent("main", 0);
        QCOMPARE(List("cbbVQuality")->currentText(), "普通");
    }

    void AProfileWithoutVideoLeavesTheVideoListsAsTheyWere() {
        MakeCurrent("main", 0);
        Choose(List("cbbVQuality"), "高(输出文件大)");
        MakeCurrent("main", 1);
        // The high quality shown here is left over from the previous item, while the sound list is
        // set for the new one.
        QCOMPARE(List("cbbVQuality")->currentText(), "高(输出文件大)");
        QCOMPARE(List("cbbAQuality")->currentText(), "普通");
        // Choose does not look at whether a list is enabled, so it is the panel that has to ignore
        // this choice.
        Choose(List("cbbVQuality"), "低(输出文件小)");
        QCOMPARE(fixture_->TaskList.Refreshes, 1);  // only the first choice ran
        QCOMPARE(item_->OutVideoBitrate, "");
    }
};

QTEST_MAIN(QuickParamsTest)
#include "QuickParamsTest.moc"
