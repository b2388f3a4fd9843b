#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "PlayerFixtures.h"

namespace {

TEST_F(PlayerTest, AVideoHookThatDrawsChangesThePictureShown) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    for (const bool update : {true, false}) {
        TPreviewPlayer player;
        TRecordingDisplay display(320, 240);
        std::atomic<int> calls{0};
        player.SetVideoHook(true);
        player.SetOnVideoHook([&](void*, TBitmap& bitmap, int64_t, bool& keep) {
            std::fill(bitmap.Pixels.begin(), bitmap.Pixels.end(), uint8_t(255));
            keep = update;
            ++calls;
        });
        ASSERT_TRUE(player.Open(file, &display));
        ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > 3; }));
        player.Stop(true);
        EXPECT_GT(calls, 3);
        const TRecordingDisplay::TShown shown = display.LastShown();
        const int white = int(
            std::count_if(shown.Luma.begin(), shown.Luma.end(), [](uint8_t y) { return y > 200; }));
        if (update)
            EXPECT_EQ(white, int(shown.Luma.size())) << "the drawing is shown";
        else
            EXPECT_GE(PatternFrame(shown), 0) << "the decoded picture is shown";
    }
}

TEST_F(PlayerTest, TheAudioHookSeesTheSamplesBeforeTheyArePlayed) {
    TTestMediaSpec spec = PatternVideoSpec(2);
    spec.SampleRate = 48000;
    const std::string file = PlayerFile("pattern2-48k.mkv", spec);
    TPreviewPlayer player;
    TRecordingDisplay display(320, 240);
    std::atomic<int> calls{0}, rate{0}, channels{0};
    std::atomic<int64_t> lastPTS{-1};
    player.SetAudioHook(true);
    player.SetOnAudioHook([&](void*, int64_t pts, uint8_t*, int size, int sampleRate, int count) {
        if (size <= 0) return;
        rate = sampleRate;
        channels = count;
        lastPTS = pts;
        ++calls;
    });
    ASSERT_TRUE(player.Open(file, &display));
    ASSERT_TRUE(WaitUntil([&] { return calls > 20; }));
    player.Stop(true);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_GT(lastPTS, 0);
}

}  // namespace
