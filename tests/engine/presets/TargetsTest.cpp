// Disc targets: norm detection and the settings table.
#include "EngineFixtures.h"

namespace {

using TTargetsTest = TJobTest;

// This is the generic context in the option state, not an encoder: a target leaves its rates and
// GOP size here before any output exists.
const AVCodecContext& VideoDefaults(const TCustomFFmpeg& job) {
    return *job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO);
}
const AVCodecContext& AudioDefaults(const TCustomFFmpeg& job) {
    return *job.OptionContext()->CodecContext(AVMEDIA_TYPE_AUDIO);
}

// A bitrate the target leaves at the library's default.
constexpr int64_t kUnset = -1;

// What a target leaves in the option state and the generic contexts.
struct TTargetCase {
    const char* Target;
    const char* VideoCodec;
    const char* AudioCodec;
    const char* Format;
    // The rate is kept as a fraction so that 30000/1001 can be compared exactly.
    int Width, Height, RateNum, RateDen, Gop;
    // Only the two average bitrates use kUnset; the limits and the buffer size are compared
    // directly, with 0 where the target sets none.
    int64_t Bitrate, MaxRate, MinRate;
    int BufferSize;
    int64_t AudioBitrate;
    int SampleRate;
    int PacketSize;
    // Zero stands for a target that leaves the aspect unset, as the DV rows do.
    float Aspect;
    // AV_PIX_FMT_NONE means that the target chooses no pixel format.
    AVPixelFormat PixelFormat;
};

void PrintTo(const TTargetCase& target, std::ostream* out) {
    *out << target.Target;
}

class TTargetTableTest : public TJobTest, public ::testing::WithParamInterface<TTargetCase> {};

// Only the option state is examined, so no output or encoder is needed and each row starts from a
// new job.
TEST_P(TTargetTableTest, SetsTheTableOfItsKindAndNorm) {
    const TTargetCase& c = GetParam();
    job.SetEngineOption("target", c.Target);
    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.Kinds[skVideo].CodecName, c.VideoCodec);
    EXPECT_EQ(o.Kinds[skAudio].CodecName, c.AudioCodec);
    EXPECT_EQ(o.ForceFormat, c.Format);
    EXPECT_EQ(o.FrameWidth, c.Width);
    EXPECT_EQ(o.FrameHeight, c.Height);
    EXPECT_EQ(o.FrameRate.num, c.RateNum);
    EXPECT_EQ(o.FrameRate.den, c.RateDen);
    EXPECT_EQ(o.AudioSampleRate, c.SampleRate);
    // There is no column for the channels because every row ends up with stereo.
    EXPECT_EQ(o.AudioChannels, 2);
    EXPECT_FLOAT_EQ(o.FrameAspectRatio, c.Aspect);
    EXPECT_EQ(o.FramePixFmt, c.PixelFormat);
    const AVCodecContext& video = VideoDefaults(job);
    EXPECT_EQ(video.gop_size, c.Gop);
    // The default is asked of a fresh context, so the test does not depend on the number the
    // library uses. The video context's value serves for the audio check as well.
    const TOptionContext defaults(0);
    const int64_t defaultRate = defaults.CodecContext(AVMEDIA_TYPE_VIDEO)->bit_rate;
    EXPECT_EQ(video.bit_rate, c.Bitrate == kUnset ? defaultRate : c.Bitrate);
    EXPECT_EQ(video.rc_max_rate, c.MaxRate);
    EXPECT_EQ(video.rc_min_rate, c.MinRate);
    EXPECT_EQ(video.rc_buffer_size, c.BufferSize);
    EXPECT_EQ(AudioDefaults(job).bit_rate, c.AudioBitrate == kUnset ? defaultRate : c.AudioBitrate);
    // The cast matches FFmpeg's unsigned packet_size, so that the comparison does not mix signs.
    EXPECT_EQ(job.OptionContext()->FormatContext()->packet_size, unsigned(c.PacketSize));
}

const TTargetCase kTargets[] = {
    {"pal-vcd", "mpeg1video", "mp2", "vcd", 352, 288, 25, 1, 15, 1150000, 1150000, 1150000, 327680,
     224000, 44100, 2324, 4.0f / 3, AV_PIX_FMT_NONE},
    {"ntsc-vcd", "mpeg1video", "mp2", "vcd", 352, 240, 30000, 1001, 18, 1150000, 1150000, 1150000,
     327680, 224000, 44100, 2324, 4.0f / 3, AV_PIX_FMT_NONE},
    {"film-svcd", "mpeg2video", "mp2", "svcd", 480, 480, 24000, 1001, 18, 2040000, 2516000, 0,
     1835008, 224000, 44100, 2324, 4.0f / 3, AV_PIX_FMT_NONE},
    {"pal-dvd", "mpeg2video", "ac3", "dvd", 720, 576, 25, 1, 15, 6000000, 9000000, 0, 1835008,
     448000, 48000, 2048, 16.0f / 9, AV_PIX_FMT_NONE},
    // DV sets no codecs and no rates: the generic defaults stay.
    {"ntsc-dv", "", "", "dv", 720, 480, 30000, 1001, 12, kUnset, 0, 0, 0, kUnset, 48000, 0, 0,
     AV_PIX_FMT_YUV411P},
    {"pal-dv", "", "", "dv", 720, 576, 25, 1, 12, kUnset, 0, 0, 0, kUnset, 48000, 0, 0,
     AV_PIX_FMT_YUV420P},
    {"pal-dv50", "", "", "dv", 720, 576, 25, 1, 12, kUnset, 0, 0, 0, kUnset, 48000, 0, 0,
     AV_PIX_FMT_YUV422P},
};

// Without a name generator the cases are numbered, so the dashes in the target names do no harm.
INSTANTIATE_TEST_SUITE_P(Targets, TTargetTableTest, ::testing::ValuesIn(kTargets));

TEST_F(TTargetsTest, MpegMuxerSettingsWaitForTheirMuxer) {
    job.SetEngineOption("target", "pal-vcd");
    job.SetEngineOption("sn", "1");
    ASSERT_EQ(job.AddOutput(TestFolder() + "target.mpg", false), 1) << job.LastErrorText();
    void* muxer = job.Files().OutputFile(0).Context->priv_data;
    EXPECT_EQ(OptionValue(muxer, "muxrate"), "1411200");
    EXPECT_EQ(OptionValue(muxer, "preload"), "440000");
    EXPECT_STREQ(job.Files().OutputFile(0).Context->oformat->name, "vcd");
}

TEST_F(TTargetsTest, SvcdReservesTheScanOffsetInItsEncoder) {
    job.SetEngineOption("ac", "1");
    job.SetEngineOption("target", "pal-svcd");
    EXPECT_EQ(job.Options().AudioChannels, 2);  // mono becomes stereo
    job.SetEngineOption("sn", "1");
    ASSERT_EQ(job.AddOutput(TestFolder() + "target.vob", false), 1) << job.LastErrorText();
    const AVCodecContext* encoder = job.Files().OutputFile(0).Streams.at(0).Encoder.get();
    ASSERT_STREQ(encoder->codec->name, "mpeg2video");
    EXPECT_EQ(OptionValue(encoder->priv_data, "scan_offset"), "true");
}

// The target raises mono to stereo but does not bring six channels down to two.
TEST_F(TTargetsTest, MoreThanTwoChannelsStayForSvcdAndDvd) {
    job.SetEngineOption("ac", "6");
    job.SetEngineOption("target", "pal-dvd");
    EXPECT_EQ(job.Options().AudioChannels, 6);
}

TEST_F(TTargetsTest, TheNormIsDetectedFromTheFrameRateElseTheFallback) {
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("target", "dvd"); }), "frame_rate is invalid.");
    {
        TLogCapture log;
        job.SetEngineOption("r", "24000/1001");
        job.SetEngineOption("target", "dvd");
        EXPECT_EQ(job.Options().FrameHeight, 480);
        EXPECT_TRUE(log.Has(llVerbose, "Assuming NTSC for target."));
    }
    job.ResetJob();
    job.SetEngineOption("r", "30");
    job.OptionStage().SetTarget("dvd", "auto", "pal");
    EXPECT_EQ(job.Options().FrameHeight, 576);
    job.ResetJob();
    job.SetEngineOption("r", "30");
    job.SetEngineOption("target", "dvd");  // the option's fallback is NTSC
    EXPECT_EQ(job.Options().FrameHeight, 480);
}

TEST_F(TTargetsTest, AnOtherFrameRateLooksAtTheInputsVideo) {
    TTestMediaSpec spec = SmallVideo(0.2);
    spec.FrameRate = {30000, 1001};
    ASSERT_TRUE(job.OpenInput(MediaFile("ntsc.mkv", spec))) << job.LastErrorText();
    TLogCapture log;
    TOutputOptions record;
    record.Target = 3;
    record.FrameRate = "50";  // applied after the target: the input decides
    job.OptionStage().ApplyOutputOptions(record, "out.vob");
    EXPECT_EQ(job.Options().FrameHeight, 480);
    EXPECT_TRUE(log.Has(llVerbose, "Assuming NTSC for target."));
    job.ResetJob();
    ASSERT_TRUE(job.OpenInput(MediaFile("ntsc.mkv", spec)));
    job.SetEngineOption("r", "50");
    job.SetEngineOption("target", "vcd");
    EXPECT_EQ(job.Options().FrameHeight, 240);
}

// A norm in the name takes "pal-cd" as far as the kind, whereas "cd" already fails at detection,
// and its unknown kind is never reported.
TEST_F(TTargetsTest, UnknownKindsAreRefusedAfterTheNorm) {
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("target", "pal-cd"); }), "Unknown target type");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("target", "cd"); }), "frame_rate is invalid.");
}

TEST_F(TTargetsTest, AGivenAspectStays) {
    job.SetEngineOption("aspect", "16:9");
    // One capture serves both halves, so the check that the message is absent has to come before
    // the second target, which logs it.
    TLogCapture log;
    job.SetEngineOption("target", "pal-vcd");
    EXPECT_FLOAT_EQ(job.Options().FrameAspectRatio, 16.0f / 9);
    EXPECT_FALSE(log.Has(llInfo, "Assuming 4:3 for aspect ratio"));
    job.ResetJob();
    job.SetEngineOption("target", "pal-vcd");
    EXPECT_TRUE(log.Has(llInfo, "Assuming 4:3 for aspect ratio"));
}

}  // namespace
