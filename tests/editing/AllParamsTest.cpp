// The detailed parameter panel: its sections, how they show an item, the codec change rule,
// what every list writes into the item's conversion settings, and the quick panel following.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "LoudnessChoice.h"
#include "PanelFixture.h"
#include "VideoRate.h"
#include "editing/params/FRMAllParams.h"
#include "editing/params/FRMQuickParams.h"
#include "editing/params/SectionBar.h"

namespace {

// Works the detailed panel the way a user does, by choosing entries in its lists, and compares
// three places afterwards: the lists themselves, the item's Out fields, and the TOutputOptions
// that OutputOf derives from the item. The fixture supplies the hub, the profiles and a task list
// that counts its refreshes. Before each test init builds the quick and the detailed panel on the
// same context, so a choice in one can be looked up in the other. A test first makes an item
// current, since the lists have no codec entries without one.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

}  // namespace

class AllParamsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TPanelFixture> fixture_;
    // Raw pointers that cleanup deletes by hand. Both panels were built on the fixture's Owner and
    // Context, so they have to go before the fixture does.
    TQuickParamsFrm* quick_ = nullptr;
    TAllParamsFrm* panel_ = nullptr;
    // The item made current last. It is null until MakeCurrent runs, so Output() must not be
    // called earlier, and a second MakeCurrent replaces it: a test that still needs the first item
    // keeps its own pointer.
    TMediaInfo* item_ = nullptr;

    // The name is the widget's object name. findChild returns null for a name it does not know,
    // and callers use the result directly.
    QComboBox* List(const char* name) { return panel_->findChild<QComboBox*>(name); }
    TSectionBar* Sections() { return panel_->findChild<TSectionBar*>("sfrmbrParams"); }
    void MakeCurrent(const std::string& category, int index) {
        item_ = fixture_->MakeCurrent(category, index);
    }
    TOutputOptions Output() { return OutputOf(*item_); }

  private slots:
    // Qt Test runs this before each test slot, so counters such as Refreshes start afresh and no
    // choice carries over from another test.
    void init() {
        fixture_ = std::make_unique<TPanelFixture>();
        quick_ = new TQuickParamsFrm(&fixture_->Owner, *fixture_->Context);
        panel_ = new TAllParamsFrm(&fixture_->Owner, *fixture_->Context);
    }
    void cleanup() {
        // Clears the current item while both panels still exist; then the panels go, and the
        // fixture they were built on goes last.
        fixture_->Hub->SetCurrentItem(nullptr);
        delete panel_;
        delete quick_;
        fixture_.reset();
    }

    void TheSectionsStartOpenWithTheTagsHidden() {
        QCOMPARE(fixture_->Context->Ports.AllParams, panel_);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(Sections()->SectionVisible(i));
            QVERIFY(Sections()->IsOpen(i));
        }
        QVERIFY(!Sections()->SectionVisible(3));
        QCOMPARE(Entries(List("cbbVolumn")),
                 QStringList({"0%", "20%", "50%", "100%", "150%", "200%", "300%"}));
        QCOMPARE(List("cbbVolumn")->currentText(), "100%");
        QCOMPARE(Entries(List("cbbLoudness")),
                 QStringList({"原样", "手机 (-16 LUFS)", "电视 (-23 LUFS)"}));
        QCOMPARE(List("cbbLoudness")->currentText(), "原样");
        QVERIFY(!List("cbbVCdec")->isEnabled());
    }

    void EverySectionShowsTheItem() {
        MakeCurrent("main", 0);
        QCOMPARE(Entries(List("cbbExtName")), QStringList({"mp4", "m4v"}));
        QCOMPARE(List("cbbExtName")->currentText(), "mp4");
        QCOMPARE(panel_->findChild<QLineEdit*>("sTimePickerEnd")->text(), "00:01:30");
        QCOMPARE(panel_->findChild<QLineEdit*>("sTimePickerStart")->text(), "00:00:00");
        QVERIFY(!panel_->findChild<QLineEdit*>("sTimePickerEnd")->isEnabled());
        QCOMPARE(Entries(List("cbbVCdec")), QStringList({"MPEG-4", "H.264", "Raw"}));
        QCOMPARE(List("cbbVCdec")->currentText(), "H.264");
        QCOMPARE(Entries(List("cbbBitrate")), QStringList({"500K", "1000K", "2000K"}));
        QCOMPARE(List("cbbBitrate")->currentText(), "1000K");
        QCOMPARE(List("cbbFrmSize")->currentText(), "640x480");
        QCOMPARE(List("cbbFRate")->currentText(), "25");
        QCOMPARE(List("cbbZoom")->currentText(), "Fit");
        QCOMPARE(List("cbbScreen")->currentText(), "Auto");
        QCOMPARE(Entries(List("cbbACdc")), QStringList({"AAC", "MP2"}));
        QCOMPARE(List("cbbSRate")->currentText(), "44100");
        QCOMPARE(List("cbbABitrate")->currentText(), "128K");
        QCOMPARE(List("cbbAChanel")->currentText(), "Stereo");
        QVERIFY(List("cbbVolumn")->isEnabled());
        // Filling the lists from an item must not pass for a user's choice: the task list has not
        // been refreshed once.
        QCOMPARE(fixture_->TaskList.Refreshes, 0);

        // Setting the flag tells the panel nothing. Making the same item current again does, and
        // the lists are then locked but keep showing their values.
        item_->Converting = true;
        fixture_->Hub->SetCurrentItem(item_);
        QVERIFY(!List("cbbVCdec")->isEnabled());
        QCOMPARE(List("cbbVCdec")->currentText(), "H.264");
        // Announcing the item's own profile enables the list again, although the test never resets
        // Converting.
        fixture_->Hub->SetCurrentProfile(item_->Profile);
        QVERIFY(List("cbbVCdec")->isEnabled());

        fixture_->Hub->SetCurrentItem(nullptr);
        // The volume list is not among these, because its entries do not come from the item.
        for (const char* name : {"cbbExtName", "cbbVCdec", "cbbBitrate", "cbbACdc", "cbbSRate"}) {
            QVERIFY2(List(name)->count() == 0, name);
            QVERIFY2(!List(name)->isEnabled(), name);
        }
        QCOMPARE(panel_->findChild<QLineEdit*>("sTimePickerEnd")->text(), "00:00:00");
    }

    void AnotherVideoChoiceBringsItsOwnValuesAndEncoder() {
        MakeCurrent("main", 0);
        // Chosen first so that there is an aspect to lose: the codec change below must set
        // OutAspect back to empty.
        Choose(List("cbbScreen"), "16:9");
        Choose(List("cbbVCdec"), "MPEG-4");
        QCOMPARE(item_->VideoEncoder, "mpeg4");
        // The new codec brings its own default. The 1000K shown before is not among the MPEG-4
        // entries, which run from 256K to 1024K.
        QCOMPARE(item_->OutVideoBitrate, "768K");
        QCOMPARE(item_->OutFrameSize, "640x480");
        QCOMPARE(item_->OutFrameRate, "25");
        QCOMPARE(item_->OutZoom, "0");
        QCOMPARE(item_->OutAspect, "");
        QCOMPARE(Entries(List("cbbBitrate")), QStringList({"256K", "512K", "768K", "1024K"}));
        QCOMPARE(List("cbbBitrate")->currentText(), "768K");
        // Two choices were made but one refresh counted: the codec change refreshes the task list,
        // the screen choice does not.
        QCOMPARE(fixture_->TaskList.Refreshes, 1);
        const TOutputOptions out = Output();
        QCOMPARE(out.VideoCodec, "mpeg4");
        // K means 1000 here, not 1024: "768K" becomes 768000.
        QCOMPARE(out.VideoBitrate, 768000);
        // Shown again, the codec list shows the choice the conversion uses, beside its values.
        fixture_->Hub->SetCurrentItem(item_);
        QCOMPARE(List("cbbVCdec")->currentText(), "MPEG-4");
        QCOMPARE(List("cbbBitrate")->currentText(), "768K");
        QCOMPARE(item_->VideoEncoder, "mpeg4");
    }

    void EveryListWritesTheValueTheConversionUses() {
        MakeCurrent("main", 0);
        Choose(List("cbbExtName"), "m4v");
        Choose(List("cbbFrmSize"), "320x240");
        Choose(List("cbbBitrate"), "2000K");
        Choose(List("cbbFRate"), "Source");
        Choose(List("cbbZoom"), "Fill");
        Choose(List("cbbScreen"), "4:3");
        Choose(List("cbbSRate"), "22050");
        Choose(List("cbbABitrate"), "64K");
        Choose(List("cbbAChanel"), "Mono");
        Choose(List("cbbVolumn"), "300%");
        Choose(List("cbbLoudness"), "电视 (-23 LUFS)");
        const TOutputOptions out = Output();
        QCOMPARE(out.FileExt, ".m4v");
        QCOMPARE(out.FrameSize, "320x240");
        QCOMPARE(out.VideoBitrate, 2000000);
        QCOMPARE(out.FrameRate, "");  // ignore_me keeps the source's rate
        QCOMPARE(item_->OutZoom, "1");
        QCOMPARE(out.AspectRatio, "4:3");
        QCOMPARE(out.AudioSampleRate, 22050);
        QCOMPARE(out.AudioBitrate, 64000);
        QCOMPARE(out.AudioChannels, 1);
        QCOMPARE(out.AudioVolume, 300 * 256 / 100);
        QCOMPARE(out.LoudnessTarget, -23.0);
        // Extension, size, both bitrates.
        QCOMPARE(fixture_->TaskList.Refreshes, 4);
        // The quick panel follows the bitrates and the size.
        QCOMPARE(quick_->findChild<QComboBox*>("cbbVQuality")->currentText(), "高(输出文件大)");
        QCOMPARE(quick_->findChild<QComboBox*>("cbbAQuality")->currentText(), "低(输出文件小)");
        QCOMPARE(quick_->findChild<QComboBox*>("cbbFrmSize")->currentText(), "320x240");

        // Each item shows its own extension and volume: another one its defaults, the first
        // one again what its conversion writes.
        TMediaInfo* first = item_;
        MakeCurrent("main", 0);
        QCOMPARE(List("cbbExtName")->currentText(), "mp4");
        QCOMPARE(List("cbbVolumn")->currentText(), "100%");
        QCOMPARE(item_->VolumePercent, 100);
        QCOMPARE(List("cbbLoudness")->currentText(), "原样");
        // A target the command line or the queue gave is shown among the named ones.
        item_->LoudnessTarget = -20;
        fixture_->Hub->SetCurrentItem(item_);
        QCOMPARE(List("cbbLoudness")->currentText(), "-20 LUFS");
        QCOMPARE(List("cbbLoudness")->count(), 4);
        Choose(List("cbbLoudness"), "原样");
        QCOMPARE(Output().LoudnessTarget, 0.0);
        fixture_->Hub->SetCurrentItem(first);
        QCOMPARE(List("cbbExtName")->currentText(), "m4v");
        QCOMPARE(List("cbbVolumn")->currentText(), "300%");
        QCOMPARE(List("cbbLoudness")->currentText(), "电视 (-23 LUFS)");
    }

    // A choice that copies the sound keeps its loudness: the list is disabled and its tip says
    // why, for the item made current with it too; a choice that re-encodes takes it again.
    void ACopiedSoundCannotBeEvenedOut() {
        MakeCurrent("main", 1);
        QVERIFY(List("cbbLoudness")->isEnabled());
        const QString tip = List("cbbLoudness")->toolTip();
        Choose(List("cbbACdc"), "Copy");
        QCOMPARE(item_->AudioEncoder, "copy");
        QVERIFY(!List("cbbLoudness")->isEnabled());
        QCOMPARE(List("cbbLoudness")->toolTip(), QString::fromStdString(LoudnessCopyText(*item_)));
        QVERIFY(List("cbbLoudness")->toolTip().contains("声音按原样复制"));
        fixture_->Hub->SetCurrentItem(nullptr);
        fixture_->Hub->SetCurrentItem(item_);
        QVERIFY(!List("cbbLoudness")->isEnabled());
        Choose(List("cbbACdc"), "AAC");
        QVERIFY(List("cbbLoudness")->isEnabled());
        QCOMPARE(List("cbbLoudness")->toolTip(), tip);
    }

    void AnotherAudioChoiceBringsItsOwnValues() {
        MakeCurrent("main", 0);
        Choose(List("cbbACdc"), "MP2");
        // 44100 was selected before, but MP2 offers just 32000 and 48000, so the item must move to
        // a rate from the new list.
        QCOMPARE(item_->OutSampleRate, "48000");
        QCOMPARE(Entries(List("cbbSRate")), QStringList({"32000", "48000"}));
        QCOMPARE(List("cbbSRate")->currentText(), "48000");
        QCOMPARE(item_->AudioChoice->Name, "MP2");
        QCOMPARE(Output().AudioSampleRate, 48000);
        // Making the item current refills the lists from its stored choice; going back to AAC here
        // would mean the choice had not reached the item.
        fixture_->Hub->SetCurrentItem(item_);
        QCOMPARE(List("cbbACdc")->currentText(), "MP2");
        QCOMPARE(List("cbbSRate")->currentText(), "48000");
    }

    void ConstantQualityAndTargetSizeStandBesideTheBitrate() {
        MakeCurrent("main", 0);
        item_->SourceDuration = 60'000'000;
        QCOMPARE(Entries(List("cbbVConstQuality")),
                 QStringList({"按码率", "CRF 18", "CRF 23 (普通)", "CRF 28"}));
        Choose(List("cbbVConstQuality"), "CRF 28");
        QCOMPARE(item_->OutVideoQuality, "28");
        QCOMPARE(quick_->findChild<QComboBox*>("cbbVConstQuality")->currentText(), "CRF 28");

        // A size replaces the quality; the video gets what the sound and container leave.
        QVERIFY(List("cbbTargetSize")->findText("25 MB") >= 0);
        Choose(List("cbbTargetSize"), "25 MB");
        QCOMPARE(item_->OutTargetSize, 25 * 1024 * 1024);
        QCOMPARE(item_->OutVideoQuality, "");
        QCOMPARE(List("cbbVConstQuality")->currentText(), "按码率");
        const int64_t bitrate = PlanTargetSize(*item_).VideoBitrate;
        QVERIFY(bitrate > 3'000'000);
        QCOMPARE(Output().VideoBitrate, int(bitrate));

        // A size that an hour cannot be watched in is refused at once, with the reason.
        item_->SourceDuration = 3'600'000'000;
        QString said;
        QTimer::singleShot(0, panel_, [&said] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text();
                box->accept();
            }
        });
        Choose(List("cbbTargetSize"), "10 MB");
        QVERIFY2(said.contains("10.0 MB"), qPrintable(said));
        QCOMPARE(item_->OutTargetSize, 25 * 1024 * 1024);
        QCOMPARE(List("cbbTargetSize")->currentText(), "25 MB");

        Choose(List("cbbBitrate"), "500K");
        QCOMPARE(item_->OutTargetSize, 0);
        QCOMPARE(List("cbbTargetSize")->currentText(), "不限");
        QCOMPARE(Output().VideoBitrate, 500'000);
    }

    void TheQuickPanelRefreshesTheDetailedLists() {
        MakeCurrent("main", 0);
        // The opposite direction to the test of the lists: the quick panel writes the item, and
        // the detailed lists have to follow without the item being made current again.
        Choose(quick_->findChild<QComboBox*>("cbbVQuality"), "低(输出文件小)");
        QCOMPARE(List("cbbBitrate")->currentText(), "500K");
        Choose(quick_->findChild<QComboBox*>("cbbAQuality"), "高(输出文件大)");
        QCOMPARE(List("cbbABitrate")->currentText(), "192K");
        Choose(quick_->findChild<QComboBox*>("cbbFrmSize"), "保持原始尺寸");
        QCOMPARE(List("cbbFrmSize")->currentText(), "保持原始尺寸");
    }

    // Both panels change every selected item that shares the current one's profile and is
    // not converting, and say how the selection stands.
    void ChangesReachEverySelectedItemOfTheSameProfile() {
        std::vector<TMediaInfo*> items;
        for (int index : {0, 0, 1, 0}) items.push_back(fixture_->MakeCurrent("main", index));
        TMediaInfo* sameProfile = items[1];
        TMediaInfo* otherProfile = items[2];
        TMediaInfo* converting = items[3];
        converting->Converting = true;
        const std::string untouchedEncoder = converting->VideoEncoder,
                          untouchedBitrate = converting->OutVideoBitrate;
        fixture_->Hub->SetSelectedItems(items);
        fixture_->Hub->SetCurrentItem(items[0]);
        const auto notes = [this] {
            const QString quick = quick_->findChild<QLabel*>("lblSelectionNote")->text();
            const QLabel* detailed = panel_->findChild<QLabel*>("lblSelectionNote");
            if (detailed->text() != quick || detailed->isHidden() != quick.isEmpty())
                return QString("the panels disagree: ") + quick + " / " + detailed->text();
            return quick;
        };
        QCOMPARE(notes(),
                 "更改用于所选的 2 个文件\n另有 2 个所选文件方案不同或在转换中, 不随之更改");

        Choose(quick_->findChild<QComboBox*>("cbbVQuality"), "高(输出文件大)");
        Choose(List("cbbVCdec"), "MPEG-4");
        Choose(List("cbbFRate"), "Source");
        Choose(List("cbbVolumn"), "300%");
        Choose(List("cbbExtName"), "m4v");
        for (const TMediaInfo* item : {items[0], sameProfile}) {
            QCOMPARE(item->VideoEncoder, "mpeg4");
            QCOMPARE(item->OutVideoBitrate, "768K");
            QCOMPARE(item->OutFrameRate, "ignore_me");
            QCOMPARE(item->VolumePercent, 300);
            QCOMPARE(item->OutputExt, "m4v");
        }
        QCOMPARE(converting->VideoEncoder, untouchedEncoder);
        QCOMPARE(converting->OutVideoBitrate, untouchedBitrate);
        QCOMPARE(converting->VolumePercent, 100);
        QCOMPARE(otherProfile->VolumePercent, 100);
        QCOMPARE(otherProfile->OutputExt, otherProfile->Profile->DefaultExt);

        // The shown values are the current item's; the note says the others hold other ones.
        Choose(List("cbbBitrate"), "256K");
        sameProfile->OutVideoBitrate = "1024K";
        fixture_->Hub->SetSelectedItems({items[0], sameProfile});
        QCOMPARE(notes(), "所选 2 个文件的参数不同, 此处显示当前文件的; 更改用于全部");
        Choose(List("cbbBitrate"), "512K");
        QCOMPARE(sameProfile->OutVideoBitrate, "512K");
        QCOMPARE(notes(), "更改用于所选的 2 个文件");
        fixture_->Hub->SetSelectedItems({items[0]});
        QCOMPARE(notes(), "");
    }

    void TagsShowOnlyForProfilesWithMetadataVideoOnlyWithChoices() {
        MakeCurrent("main", 0);
        QVERIFY(Sections()->SectionVisible(3));
        // Profile 1 of "main" has neither metadata nor video choices, and it follows an item that
        // had both, so leftovers from the first item would show up here.
        MakeCurrent("main", 1);
        QVERIFY(!Sections()->SectionVisible(3));
        // No video choices: the video section is emptied and disabled for an editable item.
        QCOMPARE(List("cbbVCdec")->count(), 0);
        QVERIFY(!List("cbbVCdec")->isEnabled());
        QVERIFY(!List("cbbBitrate")->isEnabled());
        // The audio list stays enabled, which tells this case from a converting item, where the
        // lists are locked.
        QVERIFY(List("cbbACdc")->isEnabled());
        QCOMPARE(List("cbbACdc")->currentText(), "AAC");
    }
};

QTEST_MAIN(AllParamsTest)
#include "AllParamsTest.moc"
