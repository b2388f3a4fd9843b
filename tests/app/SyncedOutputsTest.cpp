// Sound and pictures stay together through holes in the source's audio, sound that starts
// late, trims and end times, in every container.
#include <gtest/gtest.h>

#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

constexpr int64_t kSecond = 1000000;

class SyncedOutputs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

// Where sound is heard, against the output's picture start when it has pictures.
std::vector<std::pair<int64_t, int64_t>> Heard(const TFileFacts& facts) {
    std::vector<std::pair<int64_t, int64_t>> heard = facts.Audio.Sounds;
    const int64_t zero = facts.Video.Present ? facts.Video.Start : 0;
    for (auto& [start, end] : heard) start -= zero, end -= zero;
    return heard;
}

TEST_F(SyncedOutputs, SoundAfterAHoleInTheAudioStaysInItsPlace) {
    TTestMediaSpec spec = ClipSpec(320, 180, 4);
    spec.AudioCodec = "pcm_s16le";
    spec.AudioHoles = {{1, 2}};
    for (const char* profile : {"mkv-h264", "avi-xvid"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("audio-hole.mkv", spec, profile);
        ASSERT_EQ(facts.Error, "");
        const auto heard = Heard(facts);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_NEAR(double(heard[0].second), 1.0 * kSecond, 0.05 * kSecond);
        EXPECT_NEAR(double(heard[1].first), 3.0 * kSecond, 0.05 * kSecond);
        EXPECT_NEAR(double(heard[1].second), 4.0 * kSecond, 0.1 * kSecond);
    }
}

TEST_F(SyncedOutputs, SoundThatStartsLateStartsLateInEveryContainer) {
    TTestMediaSpec spec = ClipSpec(320, 180, 2);
    spec.AudioStart = 0.5;
    for (const char* profile : {"mkv-h264", "mp4-h264", "avi-xvid", "audio-mp3", "audio-wav"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("late-audio.mkv", spec, profile);
        ASSERT_EQ(facts.Error, "");
        const auto heard = Heard(facts);
        ASSERT_FALSE(heard.empty());
        EXPECT_NEAR(double(heard[0].first), 0.5 * kSecond, 0.05 * kSecond);
    }
}

// With B-frames, as real files have them: packets read before the end hold pictures after it.
TTestMediaSpec Reordered(double seconds) {
    TTestMediaSpec spec = ClipSpec(320, 180, seconds);
    spec.VideoOptions = {{"preset", "medium"}};
    spec.Subtitles = true;  // a cue every second, 800 ms long
    return spec;
}

TEST_F(SyncedOutputs, AnEndTimeEndsPicturesAndSoundTogether) {
    const TFileFacts facts = ConvertGenerated("reordered.mkv", Reordered(4), "mkv-h264",
                                              "--start 00:00:01 --end 00:00:02");
    ASSERT_EQ(facts.Error, "");
    // The muxer may move every stream by the audio encoder's priming.
    EXPECT_LT(facts.Video.Start, 0.03 * kSecond);
    EXPECT_NEAR(double(facts.Video.End - facts.Video.Start), 1.0 * kSecond, 0.045 * kSecond);
    EXPECT_NEAR(double(facts.Audio.End - facts.Video.Start), 1.0 * kSecond, 0.045 * kSecond);
}

TEST_F(SyncedOutputs, ATrimStartsEveryStreamAtZeroAndCutsTheCueOnScreen) {
    // The cue of 1.0 to 1.8 s is on screen at the start.
    const TFileFacts facts = ConvertGenerated("reordered.mkv", Reordered(4), "mkv-h264",
                                              "--start 00:00:01.5 --end 00:00:03");
    ASSERT_EQ(facts.Error, "");
    ASSERT_TRUE(facts.Subtitle.Present);
    // At most the audio encoder's priming before the pictures, no gap at the head.
    EXPECT_LT(facts.Video.Start, 0.03 * kSecond);
    EXPECT_LT(facts.Audio.Start, 0.03 * kSecond);
    EXPECT_EQ(facts.Subtitle.Start, facts.Video.Start);
    EXPECT_NEAR(double(facts.Subtitle.FirstEnd - facts.Subtitle.Start), 0.3 * kSecond,
                0.03 * kSecond);
}

}  // namespace
