// Sound and pictures stay together through holes in the source's audio, sound that starts
// late, trims and end times, in every container.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

// The default clip's sound starts with its encoder's priming, which puts its pictures part
// of a frame after the start; a mute in the tone gives a sharp onset far from it.
TTestMediaSpec MutedClip() {
    TTestMediaSpec spec = ClipSpec(320, 180, 2);
    spec.AudioMutes = {{0.5, 0.3}};
    return spec;
}

// Where the sound comes back after the mute, against the first picture.
int64_t Onset(const TFileFacts& facts) {
    return facts.Audio.Sounds.size() < 2 ? INT64_MIN
                                         : facts.Audio.Sounds[1].first - facts.Video.Start;
}

TEST_F(SyncedOutputs, SoundAndPicturesKeepTheirDistanceInEveryContainer) {
    std::string error;
    const TFileFacts source = ReadFacts(GeneratedFile("muted.mkv", MutedClip(), error));
    ASSERT_EQ(error, "");
    ASSERT_NEAR(double(Onset(source)), 0.8 * kSecond, 0.03 * kSecond);
    for (const char* profile : {"avi-xvid", "avi-h264", "webm-vp9", "webm-vp8", "3gp", "mkv-h264",
                                "mp4-h264", "flv", "mpeg2", "ts-h264", "wmv"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("muted.mkv", MutedClip(), profile);
        ASSERT_EQ(facts.Error, "");
        EXPECT_NEAR(double(Onset(facts)), double(Onset(source)), 3000);
    }
}

// AVI holds one chunk per frame and no presentation times: every picture in its own chunk
// from the first on, none shifted by the sound's priming, none reordered.
TEST_F(SyncedOutputs, AviPicturesComeOneAFrameFromTheStart) {
    for (const char* profile : {"avi-xvid", "avi-divx", "avi-h264"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("muted.mkv", MutedClip(), profile);
        ASSERT_EQ(facts.Error, "");
        const TVideoFacts& video = facts.Video;
        EXPECT_EQ(video.Pictures, 50);
        EXPECT_EQ(video.End - video.Start, 2 * kSecond);
        ASSERT_EQ(video.Times.size(), size_t(video.Pictures));
        for (size_t n = 0; n < video.Times.size(); ++n)
            EXPECT_EQ(video.Times[n], video.Start + int64_t(n) * 40000) << "picture " << n;
    }
}

// At a lower rate each output picture shows the source picture on screen at its time:
// never one still to come, nor one already replaced.
TEST_F(SyncedOutputs, FewerPicturesShowTheOneOnScreenAtTheirTime) {
    constexpr int64_t kJitter = 3000;
    constexpr double kMarkerTolerance = 0.0125;  // half the marker's step between pictures
    std::string error;
    const TTestMediaSpec spec = ClipSpec(640, 360, 2);
    const TVideoFacts source = ReadFacts(GeneratedFile("clip-640.mkv", spec, error)).Video;
    ASSERT_EQ(error, "");
    const TVideoFacts output = ConvertGenerated("clip-640.mkv", spec, "3gp").Video;
    ASSERT_EQ(output.Pictures, 30);
    ASSERT_EQ(output.Markers.size(), output.Times.size());
    const auto sourceTime = [&](size_t n) { return source.Times[n] - source.Times[0]; };
    for (size_t j = 0; j < output.Markers.size(); ++j) {
        const int64_t time = output.Times[j] - output.Times[0];
        // The source picture that looks the same, nearest in time: the marker comes back.
        size_t shown = source.Markers.size();
        for (size_t n = 0; n < source.Markers.size(); ++n)
            if (std::fabs(source.Markers[n] - output.Markers[j]) < kMarkerTolerance &&
                (shown == source.Markers.size() ||
                 std::llabs(sourceTime(n) - time) < std::llabs(sourceTime(shown) - time)))
                shown = n;
        ASSERT_LT(shown, source.Markers.size()) << "picture " << j;
        EXPECT_LE(sourceTime(shown), time + kJitter) << "picture " << j << " shows a later one";
        if (shown + 1 < source.Markers.size()) {
            EXPECT_GT(sourceTime(shown + 1), time - kJitter)
                << "picture " << j << " shows one already replaced";
        }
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
