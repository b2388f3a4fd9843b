// The encoders' speed settings and how many threads a codec gets.
#include <sched.h>

#include <memory>
#include <string>
#include <utility>

#include "EngineFixtures.h"
#include "files/EncoderSpeed.h"

namespace {

class TEncoderSpeedTest : public TJobTest {
  protected:
    // The first stream's encoder of an MKV output at `size` with `encoder`, described by the
    // output record as the encoder component hands it over.
    AVCodecContext* Encoder(const char* encoder, const char* size, bool qualityFirst = false) {
        if (!job.OpenInput(MediaFile("small-1s.mkv", SmallVideo(1)))) return nullptr;
        TOutputOptions record;
        record.VideoCodec = encoder;
        record.FrameSize = size;
        record.DisableAudio = true;
        record.QualityFirst = qualityFirst;
        job.OptionStage().ApplyOutputOptions(record, TestFolder() + "speed-" + encoder + ".mkv");
        if (job.AddOutput(record.FileName, false) != 1) return nullptr;
        return job.Files().OutputFile(0).Streams.at(0).Encoder.get();
    }
};

TEST_F(TEncoderSpeedTest, EncodersTakeTheirSpeedSettingsForThePictureSize) {
    struct TCase {
        const char* Encoder;
        const char* Size;
        bool QualityFirst;
        const char* Option;
        const char* Expected;
    };
    const TCase cases[] = {
        {"libvpx-vp9", "1280x720", false, "deadline", "1"},  // realtime
        {"libvpx-vp9", "1280x720", false, "cpu-used", "6"},
        {"libvpx-vp9", "1280x720", false, "row-mt", "true"},
        {"libvpx-vp9", "1280x720", false, "tile-columns", "2"},
        {"libvpx", "1280x720", false, "cpu-used", "8"},
        {"libx265", "1920x1080", false, "preset", "fast"},
        {"libx265", "2560x1440", false, "preset", "ultrafast"},
        {"libx265", "3840x2160", false, "preset", "ultrafast"},
        // Where the user asked for quality.
        {"libvpx-vp9", "1280x720", true, "deadline", "1000000"},  // good
        {"libvpx-vp9", "1920x1080", true, "cpu-used", "4"},
        {"libvpx-vp9", "1280x720", true, "row-mt", "true"},
        {"libvpx", "1920x1080", true, "deadline", "1000000"},
        {"libvpx", "1920x1080", true, "cpu-used", "4"},
        {"libx265", "1920x1080", true, "preset", "medium"},
        {"libx265", "3840x2160", true, "preset", "medium"},
        {"libsvtav1", "1920x1080", false, "preset", "8"},
        {"libsvtav1", "3840x2160", false, "preset", "10"},
        {"libaom-av1", "1280x720", false, "usage", "1"},  // realtime
        {"libaom-av1", "1280x720", false, "cpu-used", "8"},
        {"libaom-av1", "1280x720", false, "row-mt", "true"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Encoder) + " " + c.Size + " " + c.Option +
                     (c.QualityFirst ? " quality first" : ""));
        job.ResetJob();
        AVCodecContext* encoder = Encoder(c.Encoder, c.Size, c.QualityFirst);
        ASSERT_NE(encoder, nullptr) << job.LastErrorText();
        EXPECT_EQ(OptionValue(encoder->priv_data, c.Option), c.Expected);
    }
}

// Two options are set by the job and must survive; row-mt is left alone and still gets its
// automatic value. So the defaults are filled in one by one, not dropped once the job sets
// something.
TEST_F(TEncoderSpeedTest, TheJobsOwnOptionsWin) {
    job.SetEngineOption("cpu-used", "1");
    job.SetEngineOption("deadline", "good");
    AVCodecContext* encoder = Encoder("libvpx-vp9", "640x360");
    ASSERT_NE(encoder, nullptr) << job.LastErrorText();
    EXPECT_EQ(OptionValue(encoder->priv_data, "cpu-used"), "1");
    EXPECT_EQ(OptionValue(encoder->priv_data, "deadline"), "1000000");  // good
    EXPECT_EQ(OptionValue(encoder->priv_data, "row-mt"), "true");
}

// VP9 at a bitrate is held to it by a two-second buffer, three quarters full at the start,
// up to the highest bitrate the encoder takes.
TEST_F(TEncoderSpeedTest, TheVp9BufferHoldsAnyBitrate) {
    for (const char* rate : {"2M", "357914k", "1000000k"}) {
        SCOPED_TRACE(rate);
        job.ResetJob();
        job.SetEngineOption("b", rate);
        AVCodecContext* encoder = Encoder("libvpx-vp9", "640x360");
        ASSERT_NE(encoder, nullptr) << job.LastErrorText();
        EXPECT_EQ(encoder->rc_buffer_size, 2 * encoder->bit_rate);
        EXPECT_EQ(encoder->rc_initial_buffer_occupancy, encoder->rc_buffer_size / 4 * 3);
    }
}

TEST_F(TEncoderSpeedTest, ThreadsFollowTheShareWithinTheEncodersLimit) {
    struct TCase {
        const char* Codec;
        int Share;
        int Expected;
    };
    // 0 leaves the count to the library: every core. VP8 beside other jobs (any share) runs
    // on one thread, whose threads would spin for cores the others hold.
    const TCase cases[] = {{"libx264", 0, 0},    {"libx264", 3, 3}, {"libvpx-vp9", 0, 0},
                           {"libvpx-vp9", 5, 5}, {"libvpx", 0, 4},  {"libvpx", 2, 1},
                           {"libvpx", 7, 1}};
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

TEST(DecoderThreads, KeepUpWithTheEncoderWithinTheShare) {
    struct TCase {
        int Source;
        double BitsPerPixel;
        int Output, Share, Cores, Expected;
    };
    const int hd = 1280 * 720;
    const TCase cases[] = {
        // A source compressed for delivery (5 Mbit/s 720p25 is 0.22 bits per pixel).
        {hd, 0.22, hd, 0, 15, 1},           // as large: one keeps up
        {hd, 0.22, 1920 * 1080, 0, 15, 1},  // larger
        {hd, 0.22, 1280 * 718, 0, 15, 2},   // a hair smaller
        {hd, 0.22, 720 * 576, 0, 15, 3},    // 2.2 times smaller
        {hd, 0.22, 352 * 288, 0, 15, 10},   // 9.1 times
        {hd, 1.0, hd, 0, 15, 1},            // up to a bit per pixel, one still keeps up
        // Stored as a camera stores it (100 Mbit/s 720p25 is 4.3 bits per pixel): the decoder
        // would hold a same-size encoder back.
        {hd, 4.34, hd, 0, 15, 5},
        {hd, 4.34, hd, 3, 15, 3},                   // a share of the cores when several tasks run
        {hd, 4.34, 640 * 360, 0, 15, 15},           // four times smaller too: every core
        {1920 * 1080, 1.93, 1920 * 1080, 0, 8, 2},  // 100 Mbit/s 1080p25
        {hd, 0, hd, 0, 15, 1},                      // bitrate unknown: by the sizes alone
        {hd, 0.22, 176 * 144, 0, 15, 15},           // the machine's cores at most
        {hd, 0.22, 176 * 144, 2, 15, 2},
        {hd, 0.22, 0, 0, 15, 15},  // nothing encoded from it
        {hd, 0.22, 0, 3, 15, 3},
        {0, 0.22, 352 * 288, 0, 15, 15},  // size unknown
        {3840 * 2160, 0.22, 1, 0, 4, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Source) + " at " + std::to_string(c.BitsPerPixel) +
                     " bits to " + std::to_string(c.Output) + ", share " + std::to_string(c.Share));
        EXPECT_EQ(DecoderThreads({c.Source, c.BitsPerPixel, c.Output}, c.Share, c.Cores),
                  c.Expected);
    }
}

// Matroska keeps no bitrate per stream: the file's stands in for it.
TEST_F(TEncoderSpeedTest, BitsPerPixelTellASourceStoredAsACameraStoresItFromADeliveredOne) {
    TTestMediaSpec camera = SmallVideo(1);
    camera.Detailed = true;
    camera.AudioCodec.clear();
    camera.VideoOptions = {{"preset", "ultrafast"}, {"qp", "0"}};
    TTestMediaSpec delivered = camera;
    delivered.VideoOptions = {{"preset", "ultrafast"}, {"crf", "30"}};
    double bits[2] = {};
    for (int i = 0; i < 2; ++i) {
        job.ResetJob();
        ASSERT_TRUE(job.OpenInput(i == 0 ? MediaFile("camera-stored-1s.mkv", camera)
                                         : MediaFile("delivered-1s.mkv", delivered)))
            << job.LastErrorText();
        const TInputFile& input = job.Files().InputFile(0);
        bits[i] = SourceBitsPerPixel(input.Context->streams[0], input.Context.get());
    }
    EXPECT_GT(bits[0], 2.0) << "lossless, with grain: " << bits[0];
    EXPECT_GT(bits[1], 0.0);
    EXPECT_LT(bits[1], 0.5) << bits[1];
}

// The text names the way an encoder divides its work; for libvpx it also shows the limit of 4 that
// SetCodecThreads keeps.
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
    // A copy taken before the call, to show that the pool size is added to the text and does not
    // replace it.
    const std::string before = OptionValue(encoder->priv_data, "x265-params");
    SetCodecThreads(encoder, encoder->codec, 3);
    // The console level set with the stream stays.
    EXPECT_EQ(OptionValue(encoder->priv_data, "x265-params"), before + ":pools=3");
    // Also proves the text was not empty, since parameters are joined with a colon and the
    // expected value needs something before it.
    EXPECT_NE(before.find("log-level="), std::string::npos) << before;
}

// SVT-AV1 ignores the thread count; its pool, and with it its memory, follows the share.
TEST_F(TEncoderSpeedTest, AShareOfTheMachineSizesTheAv1ThreadPool) {
    AVCodecContext* encoder = Encoder("libsvtav1", "640x360");
    ASSERT_NE(encoder, nullptr) << job.LastErrorText();
    SetCodecThreads(encoder, encoder->codec, 3);
    EXPECT_EQ(OptionValue(encoder->priv_data, "svtav1-params"), "lp=3");
}

// Both pools would count every core of the machine and run on all of them, out of a task
// set such as `taskset -c 0-1`: a job alone gets a pool of the cores it may use.
TEST_F(TEncoderSpeedTest, AJobAloneSizesThePoolsByTheCoresThisProcessMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "needs three cores";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++kept;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> restore(
        &all, [](cpu_set_t* set) { sched_setaffinity(0, sizeof *set, set); });
    const char* const cases[][3] = {{"libx265", "x265-params", "pools=2"},
                                    {"libsvtav1", "svtav1-params", "lp=2"}};
    for (const auto& [name, option, pool] : cases) {
        SCOPED_TRACE(name);
        job.ResetJob();
        AVCodecContext* encoder = Encoder(name, "640x360");
        ASSERT_NE(encoder, nullptr) << job.LastErrorText();
        SetCodecThreads(encoder, encoder->codec, 0);
        const std::string params = OptionValue(encoder->priv_data, option);
        EXPECT_NE(params.find(pool), std::string::npos) << params;
    }
}

}  // namespace
