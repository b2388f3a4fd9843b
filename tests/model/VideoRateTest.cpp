#include <gtest/gtest.h>

#include "ConversionSettings.h"
#include "ParamChoices.h"
#include "VideoRate.h"

namespace {

const char* const kInfo =
    "File Name: /v/film.mkv\r\nFormat Name: matroska,webm\r\n"
    "  Stream #0.0: Video: h264 (High), yuv420p(progressive), 1920x1080 [SAR 1:1 DAR 16:9], 25 "
    "fps\r\n";

// A profile of one video choice of `encoder` with a quality list, and AAC sound.
TProfile MakeProfile(const std::string& encoder) {
    TProfile profile;
    profile.Name = "MKV";
    profile.DefaultExt = "mkv";
    profile.ExtNames = {"mkv"};
    auto video = std::make_unique<TVideoCodec>();
    video->Name = "V";
    video->Codec = encoder;
    video->Size = "ignore_me";
    video->Bitrate = "1500K";
    video->BitrateItems = TStringList{"500K", "1500K", "6000K"};
    video->FrameRate = "ignore_me";
    video->QualityItems = TStringList{"18", "23", "28"};
    video->Quality = "23";
    profile.VideoCodecs.push_back(std::move(video));
    auto audio = std::make_unique<TAudioCodec>();
    audio->Name = "AAC";
    audio->Codec = "aac";
    audio->Bitrate = "128K";
    audio->SampleRate = "48000";
    audio->Channels = "2";
    profile.AudioCodecs.push_back(std::move(audio));
    profile.DefaultVideoCodec = "V";
    profile.DefaultAudioCodec = "AAC";
    return profile;
}

// A five-minute 1080p25 source with a video track and `audioTracks` sound tracks.
TMediaInfo Film(const TProfile& profile, int audioTracks = 1) {
    TMediaInfo item;
    std::vector<TSourceTrack> tracks = {{0, TTrackKind::Video, "h264", false, true}};
    for (int i = 1; i <= audioTracks; ++i) tracks.push_back({i, TTrackKind::Audio, "aac"});
    AttachSource(item, {"/v/film.mkv", kInfo, 300'000'000, 1, tracks, -1});
    TItemChoices choices;
    ApplyProfile(item, choices, profile, item.SourceDuration);
    return item;
}

constexpr int64_t kMB = 1024 * 1024;

}  // namespace

TEST(ConstantQuality, ReplacesTheBitrateOnEveryEncoderWithAScale) {
    const struct {
        const char* Encoder;
        const char* Value;
        bool Taken;
    } cases[] = {{"libx264", "23", true},     {"libx264", "52", false}, {"libx265", "51", true},
                 {"libvpx-vp9", "63", true},  {"libvpx", "10", true},   {"libsvtav1", "35", true},
                 {"libaom-av1", "64", false}, {"mpeg4", "5", false},    {"libx264", "x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Encoder) + " " + c.Value);
        const TProfile profile = MakeProfile(c.Encoder);
        TMediaInfo item = Film(profile);
        EXPECT_EQ(ChooseConstantQuality(item, c.Value), c.Taken);
        const TOutputOptions out = BuildOutputOptions(item, "/tmp/");
        if (c.Taken) {
            // Any bitrate would be a target or a cap to these encoders; VP8 needs a cap, and
            // gets the highest the choice offers.
            const std::string cap = c.Encoder == std::string("libvpx") ? "6000000" : "0";
            EXPECT_EQ(out.VideoBitrate, -1);
            EXPECT_NE(out.ExtOptions.find(std::string("crf=") + c.Value + "\r\nb=" + cap + "\r\n"),
                      std::string::npos)
                << out.ExtOptions;
        } else {
            EXPECT_TRUE(item.OutVideoQuality.empty());
            EXPECT_EQ(out.VideoBitrate, 1'500'000);
            EXPECT_EQ(out.ExtOptions.find("crf="), std::string::npos);
        }
    }
}

TEST(ConstantQuality, ABitrateChoiceOrAnotherCodecChoiceEndsIt) {
    const TProfile profile = MakeProfile("libx264");
    TMediaInfo item = Film(profile);
    ASSERT_TRUE(ChooseConstantQuality(item, "18"));
    ChooseVideoQuality(item, kQualityCustom);  // 自定义 changes nothing
    EXPECT_EQ(item.OutVideoQuality, "18");
    // 高 with constant quality keeps the encoder's quality-first settings beside the value.
    ChooseVideoQuality(item, kQualityHigh);
    EXPECT_TRUE(item.OutVideoQuality.empty());
    ASSERT_TRUE(ChooseConstantQuality(item, "18"));
    const TOutputOptions out = BuildOutputOptions(item, "/tmp/");
    EXPECT_TRUE(out.QualityFirst);
    EXPECT_EQ(out.VideoPreset, "libx264-slow");
    EXPECT_EQ(out.VideoBitrate, -1);

    UseVideoChoice(item, *profile.VideoCodecs[0]);
    EXPECT_TRUE(item.OutVideoQuality.empty());
    // The size column waits for the samples, and says so.
    ASSERT_TRUE(ChooseConstantQuality(item, "28"));
    TItemChoices choices;
    EXPECT_NE(UpdateSizeEstimate(item, choices, item.SourceDuration).find("estimating"),
              std::string::npos);
    EXPECT_NE(SampledSizeText(3 * kMB).find("3.00MB"), std::string::npos);
}

TEST(TargetSize, TheVideoGetsWhatTheSoundAndTheContainerLeave) {
    const TProfile profile = MakeProfile("libx264");
    for (const int audioTracks : {1, 2}) {
        SCOPED_TRACE(audioTracks);
        TMediaInfo item = Film(profile, audioTracks);
        ChooseConstantQuality(item, "23");
        ChooseTargetSize(item, 25 * kMB);
        EXPECT_TRUE(item.OutVideoQuality.empty());  // one or the other
        const TTargetPlan plan = PlanTargetSize(item);
        ASSERT_EQ(plan.Refusal, "");
        const double streams = double(plan.VideoBitrate + audioTracks * 128'000) * 300 / 8;
        EXPECT_LT(streams, 25.0 * kMB);
        EXPECT_GT(streams, 0.96 * 25 * kMB);
        EXPECT_EQ(BuildOutputOptions(item, "/tmp/").VideoBitrate, plan.VideoBitrate);
    }
    // A trim shortens what the size has to hold: the bitrate rises with it.
    TMediaInfo whole = Film(profile), trimmed = Film(profile);
    trimmed.Duration = std::make_unique<TDurationEft>();
    trimmed.Duration->Applied = true;
    trimmed.Duration->Length = 150'000'000;
    ChooseTargetSize(whole, 25 * kMB);
    ChooseTargetSize(trimmed, 25 * kMB);
    EXPECT_GT(PlanTargetSize(trimmed).VideoBitrate, 2 * PlanTargetSize(whole).VideoBitrate);
    // A size far beyond what a bitrate of the records holds gives the largest they hold.
    ChooseTargetSize(trimmed, int64_t(1) << 40);
    EXPECT_EQ(BuildOutputOptions(trimmed, "/tmp/").VideoBitrate, 2'147'483'000);
}

TEST(TargetSize, ASizeTooSmallToWatchIsRefusedWithTheSizeThatWouldDo) {
    const TProfile profile = MakeProfile("libx264");
    TMediaInfo item = Film(profile);
    ChooseTargetSize(item, 10 * kMB);
    const std::string refusal = TargetSizeRefusal(item);
    ASSERT_NE(refusal, "");
    EXPECT_EQ(BuildOutputOptions(item, "/tmp/").VideoBitrate, 1'500'000);
    // The size it names is enough; a smaller picture makes do with less.
    double enough = 0;
    ASSERT_EQ(std::sscanf(refusal.c_str() + refusal.find("at least ", refusal.find("kbit/s")) + 9,
                          "%lf MB", &enough),
              1)
        << refusal;
    ChooseTargetSize(item, int64_t(enough * kMB));
    EXPECT_EQ(TargetSizeRefusal(item), "");
    ChooseTargetSize(item, 10 * kMB);
    item.OutFrameSize = "640x360";
    EXPECT_EQ(TargetSizeRefusal(item), "");
    // Sound alone beyond the size, an encoder that cannot aim, a source of unknown length.
    ChooseTargetSize(item, 2 * kMB);
    EXPECT_NE(TargetSizeRefusal(item), "");
    for (const char* encoder : {"mpeg4", "libvpx"}) {
        const TProfile other = MakeProfile(encoder);
        TMediaInfo film = Film(other);
        ChooseTargetSize(film, 100 * kMB);
        EXPECT_NE(TargetSizeRefusal(film).find("cannot aim at a size"), std::string::npos)
            << encoder;
    }
    TMediaInfo unknown = Film(profile);
    unknown.SourceDuration = -1;
    ChooseTargetSize(unknown, 100 * kMB);
    EXPECT_NE(TargetSizeRefusal(unknown), "");
}

TEST(TargetSize, ParsesSizesAsTheCommandLineWritesThem) {
    const struct {
        const char* Text;
        std::optional<int64_t> Bytes;
    } cases[] = {{"25M", 25 * kMB},      {"1.5G", int64_t(1.5 * 1024 * kMB)},
                 {"700k", std::nullopt}, {"2048K", 2 * kMB},
                 {"26214400", 25 * kMB}, {"25MB", std::nullopt},
                 {"-5M", std::nullopt},  {"", std::nullopt},
                 {"M", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseTargetSize(c.Text), c.Bytes) << c.Text;
}
