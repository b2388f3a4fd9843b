// The preview panel: the current item's file played on request, the aspect choices, snapshots
// as JPEG files, the end of playback, and the player released for the effects editor.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "TaskListSupport.h"
#include "editing/playback/PlaybackStrip.h"
#include "editing/playback/SelectionSlider.h"
#include "editing/preview/FRMPlayControl.h"
#include "editing/preview/Snapshot.h"
#include "shell/bridges/PlayerDisplayWidget.h"

class PlayControlTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<TTestShell> shell_;
    std::unique_ptr<TPlayControlFrm> panel_;
    // The hub is given this item's address, so it has to stay in place until cleanup clears the
    // current item.
    TMediaInfo item_;

    // A missing widget ends the run here, so callers can use the result without a null check.
    template <typename T>
    T* Find(const char* name) {
        T* widget = panel_->findChild<T*>(name);
        if (!widget) qFatal("no %s", name);
        return widget;
    }

    // Chooses the item and presses the big play button.
    void Play(const std::string& file) {
        item_.SourcePath = file;
        // Selecting the item only offers it for playback; the click below is what starts the
        // player.
        shell_->Hub.SetCurrentItem(&item_);
        Find<QToolButton>("sbtbtnCanPlay")->click();
    }

    // Gives bare file names, read from the disk at each call; callers put the folder in front
    // themselves.
    QStringList Snapshots() const {
        return QDir(QString::fromStdString(shell_->OutputFolder)).entryList({"*.jpg"}, QDir::Files);
    }

  private slots:
    void init() {
        shell_ = std::make_unique<TTestShell>(SHIPPED_DATA_DIR);
        panel_ = std::make_unique<TPlayControlFrm>(nullptr, shell_->Context);
        panel_->show();
        // Snapshots of an earlier test may still lie in the output folder; removing them lets each
        // test count just its own.
        for (const QString& name : Snapshots())
            QFile::remove(QString::fromStdString(shell_->OutputFolder) + "/" + name);
    }
    // The panel goes first because it was built on the shell's context. The hub then lets go of
    // item_, and the shell that holds the hub goes last.
    void cleanup() {
        panel_.reset();
        shell_->Hub.SetCurrentItem(nullptr);
        shell_.reset();
    }

    // A file that does not open keeps the big play button, so that it can be tried again, and
    // the play key plays it once it opens.
    void aFailedPreviewCanBeTriedAgain() {
        const std::string later = TestFolder() + "comes-later.mkv";
        std::filesystem::remove(later);
        Play(later);
        auto* canPlay = Find<QToolButton>("sbtbtnCanPlay");
        QVERIFY(canPlay->isVisible());
        QVERIFY(!panel_->Strip().Player()->Playing());
        std::filesystem::copy_file(MediaFile("retried.mkv", 2, 320, 180), later);
        panel_->PlayPause();  // the key of the preview
        QVERIFY(panel_->Strip().Player()->Playing());
        QVERIFY(!canPlay->isVisible());
        // Pausing from the play state, whatever the load makes the start take.
        QTRY_VERIFY(panel_->Strip().Player()->PlayState() == psPlay);
        panel_->PlayPause();
        QTRY_VERIFY(panel_->Strip().Player()->PlayState() == psPause);
        std::filesystem::remove(later);
    }

    // The big play sign fills most of its button; the volume that plays is the slider's.
    void thePlaySignIsLargeAndTheVolumeIsTheSliders() {
        auto* canPlay = Find<QToolButton>("sbtbtnCanPlay");
        QCOMPARE(canPlay->size(), QSize(70, 70));
        QVERIFY(canPlay->iconSize().width() >= 48);
        QCOMPARE(canPlay->icon().pixmap(canPlay->iconSize()).size(), canPlay->iconSize());
        QCOMPARE(panel_->Strip().Player()->AudioVolume(), Find<QSlider>("strckbrVolumn")->value());
    }

    void anItemIsPlayedOnlyOnRequest() {
        QCOMPARE(shell_->Context.Ports.Preview, panel_.get());
        QCOMPARE(panel_->size(), QSize(236, 270));
        QCOMPARE(Find<QLabel>("lblCaption")->text(), "无视频");
        item_.SourcePath = MediaFile("preview.mkv", 4, 320, 180);
        shell_->Hub.SetCurrentItem(&item_);
        QVERIFY(Find<QToolButton>("sbtbtnCanPlay")->isVisible());
        QCOMPARE(Find<QLabel>("lblCaption")->text(), "");
        QVERIFY(!Find<QToolButton>("btnPlayPause")->isEnabled());
        QVERIFY(!panel_->Strip().Player()->Playing());

        Find<QToolButton>("sbtbtnCanPlay")->click();
        QVERIFY(panel_->Strip().Player()->Playing());
        QVERIFY(!Find<QToolButton>("sbtbtnCanPlay")->isVisible());
        for (const char* name : {"btnStop", "btnSnap", "cbbScreen", "strckbrProcess"})
            QVERIFY2(Find<QWidget>(name)->isEnabled(), name);
        QCOMPARE(Find<QLabel>("lblDuration")->text(), "00:00:04");
        QCOMPARE(Find<TSelectionSlider>("strckbrProcess")->maximum(), 224);
        QCOMPARE(Find<TSelectionSlider>("strckbrProcess")->tickInterval(), 5);
        QVERIFY(shell_->Logged("Duration: 00:00:04, Resolution: 320x180"));
        QVERIFY(shell_->Logged("Format Name:"));

        // Another item stops playback; its file waits for play, with no times of the last one.
        QTRY_VERIFY(Find<QLabel>("lblTime")->text() != "00:00:00");
        // This item is local to the test, so the hub is set back to no item below, before it goes
        // out of scope.
        TMediaInfo other;
        other.SourcePath = MediaFile("other.mkv", 2, 320, 180);
        shell_->Hub.SetCurrentItem(&other);
        QVERIFY(!panel_->Strip().Player()->Playing());
        QCOMPARE(Find<QLabel>("lblTime")->text(), "00:00:00");
        QCOMPARE(Find<QLabel>("lblDuration")->text(), "00:00:00");
        QVERIFY(Find<QToolButton>("sbtbtnCanPlay")->isVisible());
        QVERIFY(!Find<QToolButton>("btnStop")->isEnabled());
        shell_->Hub.SetCurrentItem(nullptr);
        QCOMPARE(Find<QLabel>("lblCaption")->text(), "无视频");
        QVERIFY(!Find<QToolButton>("sbtbtnCanPlay")->isVisible());
    }

    void everyAspectChoiceReachesThePlayer() {
        Play(MediaFile("preview.mkv", 4, 320, 180));
        auto* screen = Find<QComboBox>("cbbScreen");
        const QStringList entries{"原始比例",  "适应屏幕",    "4:3 视图",
                                  "16:9 视图", "1.85:1 视图", "2.35:1 视图"};
        // The first two entries stand for no fixed ratio and have the markers 0 and -1; the others
        // are width divided by height, such as 4 / 3 = 1.3333334. QCOMPARE allows floats a small
        // relative difference.
        const float values[] = {0, -1, 1.3333334f, 1.7777778f, 1.85f, 2.35f};
        QCOMPARE(screen->count(), entries.size());
        // setCurrentIndex signals a change only if the index differs. Walking from 5 down to 0
        // makes the step to entry 0 a real change, whereas a walk upwards could begin on the entry
        // already shown.
        for (int i = entries.size() - 1; i >= 0; --i) {
            screen->setCurrentIndex(i);
            QCOMPARE(screen->currentText(), entries[i]);
            QCOMPARE(panel_->Strip().Player()->AspectRatio(), values[i]);
        }
    }

    void snapshotsAreJpegFilesOfThePicture() {
        Play(MediaFile("preview.mkv", 4, 320, 180));
        // Once the panel shows the pattern's red bar, as the user sees it before a snapshot.
        auto* video = Find<TPlayerDisplayWidget>("spnlPlay");
        // Frames arrive while the event loop runs, so this polls for up to 10 seconds instead of
        // looking once.
        QTRY_VERIFY_WITH_TIMEOUT(video->Picture().pixelColor(20, 60).red() > 200, 10000);
        Find<QToolButton>("btnSnap")->click();
        Find<QToolButton>("btnSnap")->click();
        const QStringList files = Snapshots();
        QCOMPARE(files.size(), 2);  // two names of 16 random letters
        for (const QString& name : files) {
            QVERIFY2(QRegularExpression("^[A-Za-z]{16}\\.jpg$").match(name).hasMatch(),
                     qPrintable(name));
            // Naming the format makes the load fail for a file that merely has the .jpg ending.
            // The size must be that of the video, 320x180, not of the panel's display.
            const QImage picture(QString::fromStdString(shell_->OutputFolder) + "/" + name, "JPEG");
            QCOMPARE(picture.size(), QSize(320, 180));
            // The pattern's red bar at the left, through the JPEG's colour rounding.
            const QColor red = picture.pixelColor(20, 40);
            QVERIFY2(red.red() > 200 && red.green() < 60 && red.blue() < 60,
                     qPrintable(red.name()));
        }
        QCOMPARE(shell_->Log.size(), 1u);  // the log's text replaced
        // rfind with position 0 can match only at the start, so this is a "starts with" test; the
        // rest of the entry is left open.
        QVERIFY(shell_->Log[0].rfind("截图成功: " + shell_->OutputFolder, 0) == 0);
    }

    // An output folder the system cannot look names up in (here: a name longer than a path
    // may be) gives no snapshot and no exception.
    void aFolderThatCannotBeSearchedGivesNoSnapshot() {
        TBitmap picture;
        picture.SetSize(16, 16, 24);
        std::string tooLong = shell_->OutputFolder;
        while (tooLong.size() < 5000) tooLong += "/" + std::string(200, 'n');
        std::string saved = "not called";
        try {
            saved = SaveSnapshot(picture, tooLong);
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        QCOMPARE(saved, std::string());
    }

    void aSoundOnlyFileGivesNoSnapshot() {
        TTestMediaSpec spec;
        // With no video codec the generated file has a sound track only. It still plays, so the
        // missing snapshot comes from the missing picture and not from a stopped player.
        spec.VideoCodec.clear();
        spec.Duration = 3;
        std::string error;
        const std::string file = GeneratedFile("sound.mkv", spec, error);
        QVERIFY2(!file.empty(), error.c_str());
        Play(file);
        QVERIFY(panel_->Strip().Player()->Playing());
        Find<QToolButton>("btnSnap")->click();
        QVERIFY(Snapshots().isEmpty());
    }

    void theEndOfTheFileStopsAtTheEndTime() {
        Play(MediaFile("short.mkv", 1.2, 160, 90));
        // The big play button coming back is the sign that playback ended by itself.
        QTRY_VERIFY_WITH_TIMEOUT(Find<QToolButton>("sbtbtnCanPlay")->isVisible(), 15000);
        QVERIFY(!panel_->Strip().Player()->Playing());
        // The two labels are compared with each other, so it does not matter how 1.2 seconds is
        // rounded for display. The slider goes back to 0 while the time label stays at the end.
        QCOMPARE(Find<QLabel>("lblTime")->text(), Find<QLabel>("lblDuration")->text());
        QCOMPARE(Find<TSelectionSlider>("strckbrProcess")->value(), 0);
        QVERIFY(Find<QToolButton>("btnPlayPause")->isEnabled());
        QVERIFY(!Find<QToolButton>("btnStop")->isEnabled());
        // Play again from the stopped state.
        Find<QToolButton>("btnPlayPause")->click();
        QVERIFY(panel_->Strip().Player()->Playing());
    }

    void theEffectsEditorTakesThePlayer() {
        Play(MediaFile("preview.mkv", 4, 320, 180));
        panel_->SetPreviewActive(false);
        // Giving up the preview leaves the strip without a player, so Player() is null here and
        // may not be dereferenced until the preview is active again.
        QVERIFY(!panel_->Strip().Player());
        QVERIFY(!Find<QToolButton>("btnPlayPause")->isEnabled());
        QVERIFY(Find<QToolButton>("sbtbtnCanPlay")->isVisible());
        Find<QToolButton>("btnSnap")->click();  // nothing to do without a player
        panel_->SetPreviewActive(true);
        QVERIFY(panel_->Strip().Player());
        // Getting the player back does not resume the file; playback needs a new request.
        Find<QToolButton>("sbtbtnCanPlay")->click();
        QVERIFY(panel_->Strip().Player()->Playing());
    }

    // The preview plays the subtitle that the conversion burns in, as chosen when play is
    // pressed, and no other.
    void theSubtitleBurnedInIsTheOnePreviewed() {
        std::string error;
        const std::string file = GeneratedFile("preview-tracks.mkv", TrackChoiceSpec(2), error);
        QVERIFY2(!file.empty(), error.c_str());
        item_.Tracks = {{5, TTrackKind::Subtitle, "subrip", true}};
        item_.Tracks[0].Forced = true;
        const struct {
            TSubtitleBurn Burn;
            int Stream;
        } cases[] = {{{}, TPreviewPlayer::kNoSubtitles},
                     {{TSubtitleBurn::OneTrack, 6}, 6},
                     {{TSubtitleBurn::ForcedTrack, -1}, 5}};
        for (const auto& c : cases) {
            item_.BurnSubtitles = c.Burn;
            Play(file);
            QCOMPARE(panel_->Strip().Player()->SubtitleStream(), c.Stream);
            QVERIFY(panel_->Strip().Player()->Playing());
            Find<QToolButton>("btnStop")->click();
        }
    }
};

QTEST_MAIN(PlayControlTest)
#include "PlayControlTest.moc"
