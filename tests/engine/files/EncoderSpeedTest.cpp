// The encoders' speed settings and how many threads a codec gets.
#include <memory>
#include <string>
#include <utility>

#include "EngineFixtures.h"
#include "files/EncoderSpeed.h"

namespace {

class TEncoderSpeedTest : public TJobTest {
  protected:
    // The first stream's encoder of an MKV output at `size` with `encoder`.
    AVCodecContext* Encoder(const char* encoder, const char* size) {
        if (!job.OpenInput(MediaFile("small-1s.mkv", SmallVideo(1)))) return nullptr;
        job.SetEngineOption("vcodec", encoder);
        job.SetEngineOption("s", size);
        const std::string name = TestFolder() + "speed-" + encoder + ".mkv";
        if (job.AddOutput(name, false) != 1) return nullptr;
        return job.Files().OutputFile(0).Streams.at(0).Encoder.get();
    }
};

TEST_F(TEncoderSpeedTest, EncodersTakeTheirSpeedSettingsForThePictureSize) {
    struct TCase {
        const char* Encoder;
        const char* Size;
        const char* Option;
        const char* Expected;
    };
    const TCase cases[] = {
        {"libvpx-vp9", "1280x720", "deadline", "1"},  // realtime
        {"libvpx-vp9", "1280x720", "cpu-used", "6"},
        {"libvpx-vp9", "1280x720", "row-mt", "true"},
        {"libvpx-vp9", "1280x720", "tile-columns", "2"},
        {"libvpx", "1280x720", "cpu-used", "8"},
        {"libx265", "1920x1080", "preset", "fast"},
        {"libx265", "3840x2160", "preset", "veryfast"},
        {"libsvtav1", "1920x1080", "preset", "8"},
        {"libsvtav1", "3840x2160", "preset", "10"},
        {"libaom-av1", "1280x720", "usage", "1"},  // realtime
        {"libaom-av1", "1280x720", "cpu-used", "8"},
        {"libaom-av1", "1280x720", "row-mt", "true"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Encoder) + " " + c.Size + " " + c.Option);
        job.ResetJob();
        AVCodecContext* encoder = Encoder(c.Encoder, c.Size);
        ASSERT_NE(encoder, nullptr) << job.LastErrorText();
        EXPECT_EQ(OptionValue(encoder->priv_data, c.Option), c.Expected);
    }
}

TEST_F(TEncoderSpeedTest, TheJobsOwnOptionsWin) {
    job.SetEngineOption("cpu-used", "1");
    job.SetEngineOption("deadline", "good");
    AVCodecContext* encoder = Encoder("libvpx-vp9", "640x360");
    ASSERT_NE(encoder, nullptr) << job.LastErrorText();
    EXPECT_EQ(OptionValue(encoder->priv_data, "cpu-used"), "1");
    EXPECT_EQ(OptionValue(encoder->priv_data, "deadline"), "1000000");  // good
    EXPECT_EQ(OptionValue(encoder->priv_data, "row-mt"), "true");
}

TEST_F(TEncoderSpeedTest, ThreadsFollowTheShareWithinTheEncodersLimit) {
    struct TCase {
        const char* Codec;
        int Share;
        int Expected;
    };
    // 0 leaves the count to the library: every core.
    const TCase cases[] = {{"libx264", 0, 0},    {"libx264", 3, 3}, {"libvpx-vp9", 0, 0},
                           {"libvpx-vp9", 5, 5}, {"libvpx", 0, 4},  {"libvpx", 2, 2},
                           {"libvpx", 7, 4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Codec) + " " + std::to_string(c.Share));
        const AVCodec* codec = FF.avcodec_find_encoder_by_name(c.Codec);
        ASSERT_NE(codec, nullptr);
        std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
            FF.avcodec_alloc_context3(codec),
            [](AVCodecContext* p) { FF.avcodec_free_context(&p); });
        SetCodecThreads(context.get(), codec, c.Share);
        EXPECT_EQ(context->thread_count, c.Expected);
    }
}

TEST(DecoderThreads, GrowWithHowMuchSmallerTheOutputIsWithinTheShare) {
    struct TCase {
        int Source, Output, Share, Cores, Expected;
    };
    const int hd = 1280 * 720;
    const TCase cases[] = {
        {hd, hd, 0, 15, 1},           // as large: one keeps up
        {hd, 1920 * 1080, 0, 15, 1},  // larger
        {hd, 720 * 576, 0, 15, 3},    // 2.2 times smaller
        {hd, 352 * 288, 0, 15, 10},   // 9.1 times
        {hd, 176 * 144, 0, 15, 15},   // the machine's cores at most
        {hd, 176 * 144, 2, 15, 2},    // a share of them when several tasks run
        {hd, 0, 0, 15, 15},           // nothing encoded from it
        {hd, 0, 3, 15, 3},           {0, 352 * 288, 0, 15, 15},  // size unknown
        {3840 * 2160, 1, 0, 4, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Source) + " to " + std::to_string(c.Output));
        EXPECT_EQ(DecoderThreads(c.Source, c.Output, c.Share, c.Cores), c.Expected);
    }
}

TEST_F(TEncoderSpeedTest, ReportsTellHowEachEncoderUsesTheCores) {
    const std::pair<const char*, const char*> cases[] = {
        {"libx264", "own"},  {"libvpx", "own <=4"}, {"mpeg4", "slices"},
        {"mjpeg", "frames"}, {"wmv2", "one"},       {"flv", "one"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const AVCodec* codec = FF.avcodec_find_encoder_by_name(name);
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(EncoderThreading(codec), expected);
    }
}

TEST_F(TEncoderSpeedTest, AShareOfTheMachineSizesTheHevcThreadPool) {
    AVCodecContext* encoder = Encoder("libx265", "640x360");
    ASSERT_NE(encoder, nullptr) << job.LastErrorText();
    const std::string before = OptionValue(encoder->priv_data, "x265-params");
    SetCodecThreads(encoder, encoder->codec, 3);
    // The console level set with the stream stays.
    EXPECT_EQ(OptionValue(encoder->priv_data, "x265-params"), before + ":pools=3");
    EXPECT_NE(before.find("log-level="), std::string::npos) << before;
}

// SVT-AV1 ignores the thread count; its pool, and with it its memory, follows the share.
TEST_F(TEncoderSpeedTest, AShareOfTheMachineSizesTheAv1ThreadPool) {
    AVCodecContext* encoder = Encoder("libsvtav1", "640x360");
    ASSERT_NE(encoder, nullptr) << job.LastErrorText();
    SetCodecThreads(encoder, encoder->codec, 0);
    EXPECT_EQ(OptionValue(encoder->priv_data, "svtav1-params"), "");
    SetCodecThreads(encoder, encoder->codec, 3);
    EXPECT_EQ(OptionValue(encoder->priv_data, "svtav1-params"), "lp=3");
}

}  // namespace
