// The bitrate a video encoder is asked for is about the bitrate it writes, and the rate
// control that holds libvpx-vp9 to it gives way to the job's own.
#include <string>

#include "TranscodeHelpers.h"

namespace {

// Detailed pictures are where a one-pass encoder strays from its bitrate the most.
TTestMediaSpec DetailedClip() {
    // Four seconds give the rate control time to settle, so the average is not ruled by the first
    // key frame.
    TTestMediaSpec spec = SmallVideo(4);
    spec.Width = 640;
    spec.Height = 360;
    spec.Detailed = true;
    return spec;
}

TEST_F(TJobTest, VideoEncodersWriteNearTheBitrateAsked) {
    struct TCase {
        const char* Encoder;
        int Kilobits;
    };
    // libvpx-vp9 is tried at two rates, so a result that ignores the request cannot pass both: the
    // accepted ranges, about 166 to 346 and 333 to 691, hardly overlap.
    const TCase cases[] = {{"libvpx-vp9", 256}, {"libvpx-vp9", 512}, {"libvpx", 512}};
    const TTestMediaSpec spec = DetailedClip();
    const std::string input = MediaFile("detailed-360p.mkv", spec);
    for (const TCase& c : cases) {
        const std::string name = std::string(c.Encoder) + "-" + std::to_string(c.Kilobits) + "k";
        SCOPED_TRACE(name);
        TCustomFFmpeg encoding;  // a job runs once
        encoding.ResetJob();
        const std::string output = FreshOutput("bitrate-" + name + ".webm");
        ASSERT_TRUE(Describe(encoding, {input},
                             {{"vcodec", c.Encoder}, {"b", std::to_string(c.Kilobits) + "k"}},
                             output));
        encoding.StartJob(false);
        ASSERT_FALSE(encoding.Control().Failed) << encoding.Control().ErrorMessage;
        const TMediaPackets written = ReadPackets(output);
        ASSERT_EQ(written.Error, "");
        const TStreamPackets* video = written.Of(AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(video);
        // Only the packets' bytes count, not the container's. In 4 s, 256000 bytes are 2048
        // kilobits, or 512 a second.
        const double kilobits = double(video->Bytes) * 8 / 1000 / spec.Duration;
        // A variable-rate encoder may stray, within a third.
        EXPECT_NEAR(kilobits, c.Kilobits, 0.35 * c.Kilobits);
    }
}

TEST_F(TJobTest, Vp9RateControlGivesWayToTheJobsOwn) {
    struct TCase {
        const char* Name;
        TOptionList Options;
        int64_t MinRate, MaxRate;
        int BufferSize;
        const char* Overshoot;
    };
    const TCase cases[] = {
        {"bitrate alone", {}, 1000000, 1000000, 2000000, "0"},
        {"own overshoot", {{"overshoot-pct", "10"}}, 1000000, 1000000, 2000000, "10"},
        {"own limit", {{"maxrate", "1500k"}, {"bufsize", "3000k"}}, 0, 1500000, 3000000, "-1"},
        {"constant quality", {{"crf", "30"}}, 0, 0, 0, "-1"},
    };
    const std::string input = MediaFile("small-1s.mkv", SmallVideo(1));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        job.ResetJob();
        TOptionList options = {{"vcodec", "libvpx-vp9"}, {"b", "1000k"}};
        options.insert(options.end(), c.Options.begin(), c.Options.end());
        ASSERT_TRUE(Describe(job, {input}, options, FreshOutput("vp9-rate.webm")));
        const AVCodecContext* encoder = job.Files().OutputFile(0).Streams.at(0).Encoder.get();
        EXPECT_EQ(encoder->bit_rate, 1000000);
        EXPECT_EQ(encoder->rc_min_rate, c.MinRate);
        EXPECT_EQ(encoder->rc_max_rate, c.MaxRate);
        EXPECT_EQ(encoder->rc_buffer_size, c.BufferSize);
        EXPECT_EQ(OptionValue(encoder->priv_data, "overshoot-pct"), c.Overshoot);
    }
}

}  // namespace
