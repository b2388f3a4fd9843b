#include <gtest/gtest.h>

#include "FFLog.h"
#include "PlayerFixtures.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Counts exact white only; a pixel of any other shade is left out.
int WhiteInRow(const TRecordingDisplay& display, int row) {
    int white = 0;
    for (int x = 0; x < display.SurfaceWidth(); ++x) white += display.Pixel(x, row) == kWhite;
    return white;
}

TTestMediaSpec AudioOnly(int channels) {
    TTestMediaSpec spec;
    spec.VideoCodec.clear();
    spec.Channels = channels;
    spec.Duration = 3;
    return spec;
}

TEST_F(PlayerTest, AnAudioOnlyFileShowsOneWaveBandPerChannel) {
    const struct {
        int Channels;
        const char* Name;
    } cases[] = {{2, "stereo.mkv"}, {1, "mono.mkv"}};
    for (const auto& c : cases) {
        const std::string file = PlayerFile(c.Name, AudioOnly(c.Channels));
        TPreviewPlayer player;
        TPlayerRecord record(player);
        TRecordingDisplay display(200, 100);
        ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
        EXPECT_EQ(record.OpenedWidth, -1);
        ASSERT_TRUE(WaitUntil([&] { return player.Position() > 300000 && display.Updates() > 5; }));
        if (c.Channels == 2) {
            // Bands of 50 rows around rows 25 and 75, a white line between them.
            EXPECT_EQ(WhiteInRow(display, 50), 200);
            EXPECT_GT(WhiteInRow(display, 24), 0);
            EXPECT_GT(WhiteInRow(display, 76), 0);
            EXPECT_EQ(WhiteInRow(display, 45), 0);
            EXPECT_EQ(WhiteInRow(display, 55), 0);
        } else {
            // One band over the whole height, around row 50.
            EXPECT_GT(WhiteInRow(display, 40), 0);
            EXPECT_GT(WhiteInRow(display, 60), 0);
            EXPECT_LT(WhiteInRow(display, 50), 200);
        }
        player.Stop(true);
    }
}

TEST_F(PlayerTest, AnAudioOnlyFileEndsWithTheDurationAndEnd) {
    TTestMediaSpec spec = AudioOnly(2);
    spec.Duration = 1;
    const std::string file = PlayerFile("short-audio.mkv", spec);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(200, 100);
    ASSERT_TRUE(player.Open(file, &display));
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psEnd); }));
    ASSERT_TRUE(WaitUntil([&] {
        return !record.Positions.empty() && record.Positions.back() == record.OpenedDuration;
    }));
    player.Stop(true);
}

TEST_F(PlayerTest, AFileWithSubtitlesPlays) {
    TTestMediaSpec spec = PatternVideoSpec(2);
    spec.Subtitles = true;
    const std::string file = PlayerFile("subtitled.mkv", spec);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psEnd); }));
    EXPECT_GT(display.LastShown().Count, 10);
    player.Stop(true);
}

}  // namespace

namespace {

TEST_F(PlayerTest, WithoutADisplayOnlyTheSoundPlays) {
    const std::string file = PlayerFile("pattern2.mkv", PatternVideoSpec(2));
    std::vector<std::string> errors;
    GetLogger().SetOnLog([&](const TLogInfo& info) {
        if (info.LogLevel <= llError) errors.push_back(info.LogMsg);
    });
    TPreviewPlayer player;
    TPlayerRecord record(player);
    ASSERT_TRUE(player.Open(file, nullptr)) << player.LastErrMsg();
    EXPECT_EQ(record.OpenedWidth, -1);  // no video stream opened
    EXPECT_TRUE(WaitUntil([&] { return record.HasState(psEnd); }));
    EXPECT_EQ(player.CurrentFrame().Width, 0);
    player.Stop(true);
    GetLogger().SetOnLog(nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
