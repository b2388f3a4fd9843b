// The track list on the offscreen platform: the tracks of the current row, the choices it
// makes for that row and the selected rows like it, the container's notes and its states.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "AppFolders.h"
#include "ConversionSettings.h"
#include "PfDataAdapter.h"
#include "ShellFakes.h"
#include "shell/actions/MainActions.h"
#include "shell/tracks/FMTrackList.h"

namespace {

// Video; Japanese and Chinese sound; SRT, ASS, forced SRT and VobSub subtitles.
std::vector<TSourceTrack> FilmTracks() {
    std::vector<TSourceTrack> tracks = {
        {0, TTrackKind::Video, "h264", false, true},
        {1, TTrackKind::Audio, "aac", false, true, 2, "jpn", "", true},
        {2, TTrackKind::Audio, "ac3", false, false, 6, "chi", "国语"},
        {3, TTrackKind::Subtitle, "subrip", true, true, 0, "chi", "简体中文", true},
        {4, TTrackKind::Subtitle, "ass", true, false, 0, "eng", "Signs"},
        {5, TTrackKind::Subtitle, "subrip", true, false, 0, "eng", "Forced"},
        {6, TTrackKind::Subtitle, "dvd_subtitle", false, false, 0, "jpn"}};
    tracks[5].Forced = true;
    return tracks;
}

TProfile ProfileFor(const std::string& ext) {
    TProfile profile;
    profile.DefaultExt = ext;
    auto video = std::make_unique<TVideoCodec>();
    video->Name = video->Codec = "libx264";
    video->Bitrate = "1000K";
    profile.VideoCodecs.push_back(std::move(video));
    auto audio = std::make_unique<TAudioCodec>();
    audio->Name = audio->Codec = "aac";
    audio->Bitrate = "128K";
    profile.AudioCodecs.push_back(std::move(audio));
    profile.DefaultVideoCodec = "libx264";
    profile.DefaultAudioCodec = "aac";
    return profile;
}

}  // namespace

class TrackListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TPfDataAdapter> hub_;
    std::unique_ptr<TMainActions> actions_;
    std::unique_ptr<TFakeDialogs> dialogs_;
    std::unique_ptr<TFakeTaskList> list_;
    std::unique_ptr<TShellContext> context_;
    std::unique_ptr<TTrackListForm> form_;
    TProfile mp4_ = ProfileFor("mp4"), mkv_ = ProfileFor("mkv");
    TMediaInfo film_, alike_, other_;

    template <typename T>
    T* Control(const QString& name) {
        T* control = form_->findChild<T*>(name);
        if (!control) qWarning() << "no control" << name;
        return control;
    }
    QTableWidget* Table(const char* name) { return Control<QTableWidget>(name); }
    QComboBox* SubtitleUse(int stream) {
        return Control<QComboBox>("cbbSubtitleUse_" + QString::number(stream));
    }
    QCheckBox* AudioKeep(int stream) {
        return Control<QCheckBox>("chkAudioKeep_" + QString::number(stream));
    }
    // As a user picks an entry of the list.
    void Choose(QComboBox* box, const QString& entry) {
        const int at = box->findText(entry);
        QVERIFY2(at >= 0, qPrintable(entry));
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    QString Cell(const char* table, int line, int column) {
        const QTableWidgetItem* cell = Table(table)->item(line, column);
        return cell ? cell->text() : QString();
    }
    static void Apply(TMediaInfo& item, const TProfile& profile) {
        TItemChoices choices;
        ApplyProfile(item, choices, profile, 10'000'000);
    }

  private slots:
    void init() {
        hub_ = std::make_unique<TPfDataAdapter>(ProgramFolder(), nullptr);
        actions_ = std::make_unique<TMainActions>(nullptr);
        dialogs_ = std::make_unique<TFakeDialogs>();
        list_ = std::make_unique<TFakeTaskList>();
        context_.reset(new TShellContext{*hub_, *actions_, *dialogs_, {}, {}});
        context_->Ports.TaskList = list_.get();
        film_ = {}, alike_ = {}, other_ = {};
        for (TMediaInfo* item : {&film_, &alike_, &other_}) item->Tracks = FilmTracks();
        film_.SourceName = "电影.mkv";
        other_.Tracks.pop_back();  // no picture track: another layout
        Apply(film_, mp4_);
        list_->Selected = {&film_, &alike_, &other_};
        hub_->SetCurrentItem(&film_);
        form_ = std::make_unique<TTrackListForm>(nullptr, *context_);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() { form_.reset(); }

    void EveryTrackIsListedWithItsFacts() {
        QCOMPARE(Table("lstAudioTracks")->rowCount(), 2);
        QCOMPARE(Table("lstSubtitleTracks")->rowCount(), 4);
        // number, language, codec, channels, name, default
        QCOMPARE(Cell("lstAudioTracks", 1, 1), "2");
        QCOMPARE(Cell("lstAudioTracks", 1, 2), "chi");
        QCOMPARE(Cell("lstAudioTracks", 1, 3), "ac3");
        QCOMPARE(Cell("lstAudioTracks", 1, 4), "6");
        QCOMPARE(Cell("lstAudioTracks", 1, 5), "国语");
        QCOMPARE(Cell("lstAudioTracks", 0, 6), "是");
        QCOMPARE(Cell("lstAudioTracks", 1, 6), "");
        QStringList formats, forced;
        for (int line = 0; line < 4; ++line) {
            formats << Cell("lstSubtitleTracks", line, 3);
            forced << Cell("lstSubtitleTracks", line, 4);
        }
        QCOMPARE(formats, (QStringList{"SRT", "ASS", "SRT", "VobSub"}));
        QCOMPARE(forced, (QStringList{"", "", "是", ""}));
        QVERIFY(AudioKeep(1)->isChecked() && AudioKeep(2)->isChecked());
        QCOMPARE(SubtitleUse(6)->currentText(), "保留");
        QVERIFY(Control<QLabel>("lblTrackSource")->text().startsWith("电影.mkv"));
        QVERIFY(Control<QLabel>("lblTrackSource")->text().contains("1 个"));  // alike_ only
    }

    // MP4 holds no picture subtitles: said beside the track until it is burned or dropped.
    void WhatTheContainerCannotHoldIsSaidBesideTheTrack() {
        QCOMPARE(Cell("lstSubtitleTracks", 3, 7), ".mp4 不能容纳图形字幕: 请烧录或不保留");
        QCOMPARE(Cell("lstSubtitleTracks", 0, 7), "");
        QCOMPARE(Control<QLabel>("lblTrackSummary")->text(), "将写入: 2 音轨 · 3 字幕");
        Choose(SubtitleUse(6), "烧录");
        QCOMPARE(Cell("lstSubtitleTracks", 3, 7), "");
        QCOMPARE(Control<QLabel>("lblTrackSummary")->text(),
                 "将写入: 2 音轨 · 3 字幕 · 1 字幕烧录");
        // A profile of another container changes the notes at once.
        Choose(SubtitleUse(6), "保留");
        Apply(film_, mkv_);
        hub_->SetCurrentProfile(&mkv_);
        QCOMPARE(Cell("lstSubtitleTracks", 3, 7), "");
        QCOMPARE(Control<QLabel>("lblTrackSummary")->text(), "将写入: 2 音轨 · 4 字幕");
    }

    void OneSubtitleIsBurnedAndTheChoiceReachesTheRowsLikeIt() {
        Choose(SubtitleUse(6), "烧录");
        QCOMPARE(film_.BurnSubtitles.Mode, TSubtitleBurn::OneTrack);
        QCOMPARE(film_.BurnSubtitles.Track, 6);
        Choose(SubtitleUse(4), "烧录");  // the burn moves to #4
        QCOMPARE(film_.BurnSubtitles.Track, 4);
        QCOMPARE(SubtitleUse(6)->currentText(), "不保留");
        QCOMPARE(SubtitleUse(4)->currentText(), "烧录");
        AudioKeep(2)->click();
        QCOMPARE(film_.AudioTracks.Mode, TTrackSelection::Listed);
        QCOMPARE(film_.AudioTracks.Numbers, std::vector<int>{1});
        // The selected row with the same tracks follows; the other keeps its own.
        QCOMPARE(alike_.BurnSubtitles.Track, 4);
        QCOMPARE(alike_.AudioTracks.Numbers, std::vector<int>{1});
        QCOMPARE(other_.BurnSubtitles.Mode, TSubtitleBurn::None);
        QCOMPARE(other_.AudioTracks.Mode, TTrackSelection::All);
        QVERIFY(std::count(list_->Calls.begin(), list_->Calls.end(), "RefreshTrackSummaries") >= 3);
    }

    void ForcedOnlyAndChapters() {
        Control<QCheckBox>("chkForcedOnly")->click();
        QCOMPARE(film_.BurnSubtitles.Mode, TSubtitleBurn::ForcedTrack);
        QCOMPARE(SubtitleUse(5)->currentText(), "烧录");
        QCOMPARE(alike_.BurnSubtitles.Mode, TSubtitleBurn::ForcedTrack);
        Choose(SubtitleUse(3), "烧录");  // one track by name ends "forced only"
        QVERIFY(!Control<QCheckBox>("chkForcedOnly")->isChecked());

        QVERIFY(Control<QCheckBox>("chkKeepChapters")->isChecked());
        Control<QCheckBox>("chkKeepChapters")->click();
        QVERIFY(!film_.KeepChapters && !alike_.KeepChapters && other_.KeepChapters);
        QVERIFY(Control<QLabel>("lblTrackSummary")->text().endsWith("无章节"));
    }

    void WithoutAnItemOrWhileItConvertsNothingCanBeChosen() {
        hub_->SetCurrentItem(nullptr);
        QCOMPARE(Table("lstAudioTracks")->rowCount(), 0);
        QVERIFY(!Control<QCheckBox>("chkKeepChapters")->isEnabled());
        QCOMPARE(Control<QLabel>("lblTrackSource")->text(), "请选择一个媒体文件");
        film_.Converting = true;
        hub_->SetCurrentItem(&film_);
        QVERIFY(!Table("lstSubtitleTracks")->isEnabled());
        QCOMPARE(Control<QLabel>("lblTrackSource")->text(), "转换中的文件不能更改音轨");
        film_.Converting = false;
        hub_->SetCurrentItem(&film_);
        QVERIFY(Table("lstSubtitleTracks")->isEnabled());
        QCOMPARE(Table("lstSubtitleTracks")->rowCount(), 4);
    }
};

QTEST_MAIN(TrackListTest)
#include "TrackListTest.moc"
