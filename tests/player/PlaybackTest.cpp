#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "FFDecode.h"
#include "FFLog.h"
#include "PlayerFixtures.h"

namespace {

// Compares frame numbers around the marker's cycle, since the marker repeats. With 58 shown and 0
// wanted the distance is 58, but 60 - 58 = 2 the other way round, which a tolerance of 2 accepts.
// A negative number, which means no marker was read, never matches.
bool NearFrame(int shown, int wanted, int tolerance) {
    constexpr int kCycle = 60;  // frames of the marker's cycle at 1920 wide
    // The remainder of a negative number is negative in C++, so the cycle is added before the
    // second remainder: 2 - 5 gives -3 and then 57.
    const int distance = ((shown - wanted) % kCycle + kCycle) % kCycle;
    return shown >= 0 && (distance <= tolerance || kCycle - distance <= tolerance);
}

TEST_F(PlayerTest, OpensStopsAndReopens) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    // The display outlives the player, which still plays into it when the test ends.
    TRecordingDisplay display(400, 300);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    EXPECT_EQ(record.FileOpens, 1);
    EXPECT_NEAR(record.OpenedDuration, 4000000, 100000);
    EXPECT_EQ(record.OpenedWidth, 1920);
    EXPECT_EQ(record.OpenedHeight, 128);
    // The host's size becomes the screen size.
    EXPECT_EQ(player.ScreenWidth(), 400);
    EXPECT_EQ(player.ScreenHeight(), 300);
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 0; }));
    EXPECT_EQ(display.LastShown().Rect, (TDisplayRect{0, 137, 400, 26}));
    ASSERT_TRUE(
        WaitUntil([&] { return !record.Positions.empty() && record.Positions.back() > 0; }));
    EXPECT_EQ(player.FileName(), file);
    EXPECT_NE(player.Decoder().FileInfoText(), "");

    player.Stop(true);
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.PlayState(), psStop);
    EXPECT_EQ(player.Position(), -1);
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psStop); }));
    EXPECT_EQ(record.States.front(), psPlay);

    // Open while playing stops the first playback and reuses the component.
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    const int shownBefore = display.LastShown().Count;
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > shownBefore; }));
    EXPECT_EQ(record.FileOpens, 3);
}

TEST_F(PlayerTest, PausesAndResumes) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(file, &display));
    ASSERT_TRUE(WaitUntil([&] { return player.Position() > 200000; }));
    player.TogglePause();
    EXPECT_EQ(player.PlayState(), psPause);
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psPause); }));
    // Up to two queued pictures may still come out; then the picture stands.
    const auto stands = [&] {
        const int64_t before = player.Position();
        PollServingMainThread(300);
        return player.Position() == before;
    };
    EXPECT_TRUE(WaitUntil(stands, 5));
    player.TogglePause();
    EXPECT_EQ(player.PlayState(), psResume);
    const int64_t resumedAt = player.Position();
    ASSERT_TRUE(WaitUntil([&] { return player.Position() > resumedAt + 200000; }));
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psResume); }));
    player.Stop(true);
}

TEST_F(PlayerTest, OpenedPausedShowsTheFirstPictureAndReportsPause) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(file, &display, true));
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psPause); }));
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 0; }));
    EXPECT_TRUE(NearFrame(PatternFrame(display.LastShown()), 0, 2));
    player.Stop(true);
}

TEST_F(PlayerTest, SeeksToTheMiddleAndBackToTheStart) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TPreviewPlayer player;
    TRecordingDisplay display(480, 200);
    ASSERT_TRUE(player.Open(file, &display, true));
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 0; }));
    const struct {
        int64_t Target;
        int Frame;
    } seeks[] = {{2000000, 50}, {0, 0}, {1400000, 35}};
    for (const auto& seek : seeks) {
        player.Seek(0, true, seek.Target);
        // Keyframes every 10 frames: the picture shown starts at most 10 frames early. The
        // decoder ends the seek right after it queued that picture, so the end may come a
        // moment after the picture shows.
        int last = -1;
        bool seeking = true;
        EXPECT_TRUE(WaitUntil(
            [&] {
                last = PatternFrame(display.LastShown());
                seeking = player.Seeking();
                return NearFrame(last, seek.Frame - 5, 5) && !seeking;
            },
            10))
            << "seek to " << seek.Target << " shows frame " << last
            << (seeking ? ", still seeking" : "");
        int64_t pts = -1;
        const TBitmap& bitmap = player.CurrentFrame(pts);
        EXPECT_EQ(bitmap.Width, 1920);
        EXPECT_NEAR(double(pts), double(seek.Frame) * 40000, 450000) << seek.Target;
    }
    player.Stop(true);
}

// As the preview does: a playing file is paused, then the slider seeks without waiting,
// either alone (keys, wheel) or between the press and release that resume and pause again.
TEST_F(PlayerTest, ASeekWhilePausedShowsThePictureThereAndStaysPaused) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TPreviewPlayer player;
    TRecordingDisplay display(480, 200);
    const struct {
        bool Pressed;
        int64_t Target;
        int Frame;
    } seeks[] = {
        {false, 2000000, 50}, {false, 1600000, 40}, {true, 2200000, 55}, {true, 1400000, 35}};
    for (const auto& seek : seeks) {
        ASSERT_TRUE(player.Open(file, &display));
        ASSERT_TRUE(WaitUntil([&] { return player.Position() > 200000; }));
        player.TogglePause();
        PollServingMainThread(300);
        if (seek.Pressed) player.TogglePause();
        player.Seek(0, false, seek.Target);
        if (seek.Pressed) player.TogglePause();
        int last = -1;
        EXPECT_TRUE(WaitUntil(
            [&] {
                last = PatternFrame(display.LastShown());
                return NearFrame(last, seek.Frame - 5, 5);
            },
            5))
            << "seek to " << seek.Target << (seek.Pressed ? " pressed" : "") << " shows frame "
            << last;
        EXPECT_EQ(player.PlayState(), psPause);
        // It stays there.
        PollServingMainThread(300);
        EXPECT_EQ(PatternFrame(display.LastShown()), last) << seek.Target;
        EXPECT_NEAR(double(player.Position()), double(seek.Frame) * 40000, 450000) << seek.Target;
    }
    player.Stop(true);
}

TEST_F(PlayerTest, ReportsTheEndOfTheInput) {
    TTestMediaSpec spec = PatternVideoSpec(1);
    const std::string file = PlayerFile("pattern1.mkv", spec);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(file, &display));
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psEnd); }));
    EXPECT_EQ(player.PlayState(), psEnd);
    // The last position reported is the file's duration.
    ASSERT_TRUE(WaitUntil([&] {
        return !record.Positions.empty() && record.Positions.back() == record.OpenedDuration;
    }));
    player.Stop(true);
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psStop); }));
}

// A streamable file states no length and has no index: its last packets give the length,
// a seek still lands, and it plays to its end.
TEST_F(PlayerTest, AFileWithoutStatedDurationSeeksAndPlaysToItsEnd) {
    TTestMediaSpec spec = PatternVideoSpec(3);
    spec.MuxerOptions = {{"live", "1"}};
    const std::string file = PlayerFile("pattern3-streamable.mkv", spec);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(480, 200);
    ASSERT_TRUE(player.Open(file, &display, true));
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 0; }));
    EXPECT_NEAR(double(record.OpenedDuration), 3e6, 60'000);
    player.Seek(0, true, 2'000'000);
    int last = -1;
    EXPECT_TRUE(WaitUntil(
        [&] {
            last = PatternFrame(display.LastShown());
            return NearFrame(last, 45, 5) && !player.Seeking();
        },
        10))
        << "the seek to 2 s shows frame " << last;
    player.Stop(true);
    ASSERT_TRUE(player.Open(file, &display));
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psEnd); }));
    ASSERT_TRUE(WaitUntil([&] {
        return !record.Positions.empty() && record.Positions.back() == record.OpenedDuration;
    }));
    player.Stop(true);
}

TEST_F(PlayerTest, ABrokenFileFailsToOpenWithItsText) {
    const std::string file = TestFolder() + "broken.mkv";
    std::ofstream(file) << "not a matroska file at all";
    TPreviewPlayer player;
    TRecordingDisplay display(320, 240);
    EXPECT_FALSE(player.Open(file, &display));
    EXPECT_EQ(player.LastErrMsg().rfind(file + ": ", 0), 0u) << player.LastErrMsg();
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(display.LastShown().Count, 0);
    // The component stays usable.
    ASSERT_TRUE(player.Open(PlayerFile("pattern1.mkv", PatternVideoSpec(1)), &display));
    player.Stop(true);
}

TEST_F(PlayerTest, AFileWithoutPlayableStreamsFailsToOpen) {
    TTestMediaSpec spec = PatternVideoSpec(1);
    spec.AudioCodec.clear();
    const std::string file = PlayerFile("video-only.mkv", spec);
    TPreviewPlayer player;
    player.SetDisableVideo(true);
    TRecordingDisplay display(320, 240);
    EXPECT_FALSE(player.Open(file, &display));
    EXPECT_EQ(player.LastErrMsg(), file + ": could not open codecs, no stream to play.");
}

TEST_F(PlayerTest, WithoutAnAudioDeviceTheVideoStillPlays) {
    const std::string file = PlayerFile("pattern1.mkv", PatternVideoSpec(1));
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> errors;
    GetLogger().SetOnLog([&](const TLogInfo& info) {
        if (info.LogLevel == llError) errors.push_back(info.LogMsg);
    });
    TPreviewPlayer player;
    TRecordingDisplay display(320, 240);
    const bool opened = player.Open(file, &display);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(opened) << player.LastErrMsg();
    EXPECT_TRUE(WaitUntil([&] { return display.LastShown().Count > 3; }));
    player.Stop(true);
    GetLogger().SetOnLog(nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().rfind("SDL_OpenAudio() failed: ", 0), 0u) << errors.front();
}

TEST_F(PlayerTest, CurrentFrameWithoutAFileIsEmpty) {
    TPreviewPlayer player;
    int64_t pts = 0;
    const TBitmap& bitmap = player.CurrentFrame(pts);
    EXPECT_EQ(bitmap.Width, 0);
    EXPECT_EQ(bitmap.Height, 0);
    EXPECT_EQ(pts, -1);
}

TEST_F(PlayerTest, AspectChangesReLayTheShownPicture) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TPreviewPlayer player;
    TRecordingDisplay display(400, 300);
    ASSERT_TRUE(player.Open(file, &display, true));
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 0; }));
    player.SetAspectRatio(-1);
    EXPECT_TRUE(WaitUntil([&] {
        return display.LastShown().Rect == TDisplayRect{0, 0, 400, 300};
    }));
    display.Resize(200, 100);
    EXPECT_TRUE(WaitUntil([&] {
        return display.SurfaceWidth() == 200 &&
               display.LastShown().Rect == TDisplayRect{0, 0, 200, 100};
    }));
    player.Stop(true);
}

}  // namespace
