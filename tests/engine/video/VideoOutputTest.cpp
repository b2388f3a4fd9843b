// The video output path over real encoders: drop and duplicate, frame limits, packet
// durations, crop and scale with sizes that change mid-stream.
#include <gmock/gmock.h>

#include "OutputPathFixtures.h"
#include "video/VideoOutput.h"

namespace {

class TVideoOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }

    // Feeds `frames` 64x64 pictures at `inputRate` into an mpeg4 encoder at `outputRate`.
    std::vector<TPacketRecord> Feed(const TVideoSyncOptions& options, int frames, int inputRate,
                                    int outputRate, TFrameSyncCounts& counts) {
        TCodecContextPtr encoder = OpenVideoEncoder("mpeg4", 64, 64, {outputRate, 1});
        if (!encoder) return {};
        TTestOutput output;
        AVStream* stream = output.AddStream(encoder.get());
        int64_t syncPts = 0;
        int frameNumber = 0;
        TVideoOutput path(encoder.get(), stream, options, nullptr, hooks, counts, output.Sink(),
                          nullptr, this, syncPts, frameNumber);
        TFramePtr picture = MakePicture(64, 64);
        for (int k = 0; k < frames; ++k)
            path.Out(picture.get(), int64_t(k) * 1000000 / inputRate, 0);
        path.Flush();
        return output.Packets;
    }

    TVideoHookLibraries noLibraries;
    TVideoHooks hooks{noLibraries, this};
};

TEST_F(TVideoOutputTest, SyncDropsAndDuplicatesToKeepTheFrameRate) {
    struct {
        int Method;
        bool VariableRate;
        int OutputRate;
        size_t Packets;
        int Duplicated, Dropped;
    } const cases[] = {
        {1, false, 30, 60, 10, 0},  // 25 to 30: one picture in five twice
        {1, false, 20, 40, 0, 10},  // 25 to 20: one in five dropped
        {0, false, 30, 50, 0, 0},   // off: every picture once
        {-1, true, 30, 50, 0, 0},   // a variable-rate format only drops
        {-1, true, 20, 40, 0, 10},
    };
    for (const auto& c : cases) {
        TVideoSyncOptions options;
        options.SyncMethod = c.Method;
        options.VariableFrameRate = c.VariableRate;
        TFrameSyncCounts counts;
        const auto packets = Feed(options, 50, 25, c.OutputRate, counts);
        SCOPED_TRACE(testing::Message() << c.Method << " to " << c.OutputRate);
        EXPECT_NEAR(double(packets.size()), double(c.Packets), 1);
        EXPECT_NEAR(counts.Duplicated, c.Duplicated, 1);
        EXPECT_NEAR(counts.Dropped, c.Dropped, 1);
        EXPECT_EQ(counts.Event, c.Duplicated + c.Dropped > 0);
        for (const TPacketRecord& packet : packets) EXPECT_EQ(packet.Duration, 1);
    }
}

TEST_F(TVideoOutputTest, TheFrameLimitStopsTheOutput) {
    TVideoSyncOptions options;
    options.MaxFrames = 7;
    TFrameSyncCounts counts;
    EXPECT_EQ(Feed(options, 20, 25, 25, counts).size(), 7u);
}

TEST_F(TVideoOutputTest, AStopEndsABurstOfCopiesBetweenTwoOfThem) {
    TCodecContextPtr encoder = OpenVideoEncoder("mpeg4", 64, 64, {25, 1});
    ASSERT_TRUE(encoder);
    TTestOutput output;
    AVStream* stream = output.AddStream(encoder.get());
    TFrameSyncCounts counts;
    int64_t syncPts = 0;
    int frameNumber = 0;
    int asked = 0;
    TVideoSyncOptions options;
    options.SyncMethod = 1;
    TVideoOutput video(
        encoder.get(), stream, options, nullptr, hooks, counts, output.Sink(),
        [&] { return ++asked == 3; }, this, syncPts, frameNumber);
    TFramePtr picture = MakePicture(64, 64);
    video.Out(picture.get(), 0, 0);
    video.Out(picture.get(), 2000000, 0);  // 2 s later: the first stayed for 50 frames
    EXPECT_EQ(counts.Duplicated, 49);
    EXPECT_EQ(frameNumber, 3);  // the stop came before the fourth copy
    EXPECT_EQ(syncPts, 3);
}

TEST_F(TVideoOutputTest, MpegFourKeepsTheLastPicture) {
    const std::string path = TestFolder() + "last-picture.mp4";
    TCodecContextPtr encoder =
        OpenVideoEncoder("libx264", 64, 64, {25, 1}, AV_PIX_FMT_YUV420P,
                         AV_CODEC_FLAG_GLOBAL_HEADER, {{"preset", "ultrafast"}});
    ASSERT_TRUE(encoder);
    {
        TTestOutput output(path);
        AVStream* stream = output.AddStream(encoder.get());
        TFrameSyncCounts counts;
        int64_t syncPts = 0;
        int frameNumber = 0;
        TVideoOutput video(encoder.get(), stream, {}, nullptr, hooks, counts, output.Sink(),
                           nullptr, this, syncPts, frameNumber);
        TFramePtr picture = MakePicture(64, 64);
        for (int k = 0; k < 25; ++k) video.Out(picture.get(), k * 40000, 0);
        video.Flush();
        output.Finish();
    }
    EXPECT_EQ(StreamSpan(path, AVMEDIA_TYPE_VIDEO).Length(), 1000000);
}

// Rows of three shades: `top` rows, the middle, `bottom` rows.
TFramePtr Banded(int width, int height, int top, int bottom) {
    TFramePtr picture = MakePicture(width, height, AV_PIX_FMT_YUV420P, 200);
    for (int row = 0; row < height; ++row)
        if (row < top || row >= height - bottom)
            std::fill_n(picture->data[0] + row * picture->linesize[0], width,
                        uint8_t(row < top ? 30 : 90));
    return picture;
}

// The luma of the first and last rows of a picture, at the middle column.
std::pair<int, int> EdgeRows(const AVFrame* picture) {
    const int column = picture->width / 2;
    return {picture->data[0][column],
            picture->data[0][(picture->height - 1) * picture->linesize[0] + column]};
}

TEST_F(TVideoOutputTest, CroppedBandsAreScaledAwayOntoTheEncodersSize) {
    TCodecContextPtr encoder = OpenVideoEncoder("mpeg4", 1280, 720, {25, 1});
    ASSERT_TRUE(encoder);
    TVideoScaler scaler({100, 100, 0, 0}, 1920, 1080, AV_PIX_FMT_YUV420P, encoder.get(),
                        SWS_BICUBIC, {});
    EXPECT_TRUE(scaler.CropNeeded());
    EXPECT_TRUE(scaler.ResampleNeeded());
    TFramePtr picture = Banded(1920, 1080, 100, 100);
    const AVFrame* scaled = scaler.Apply(picture.get());
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width, 1280);
    EXPECT_EQ(scaled->height, 720);
    // 1920x880 filled the picture: neither band is left at its edges.
    const auto [top, bottom] = EdgeRows(scaled);
    EXPECT_NEAR(top, 200, 4);
    EXPECT_NEAR(bottom, 200, 4);
}

TEST_F(TVideoOutputTest, BandsFollowASizeChangeInProportion) {
    TCodecContextPtr encoder = OpenVideoEncoder("mpeg4", 320, 160, {25, 1});
    ASSERT_TRUE(encoder);
    TLogCapture log;
    TVideoScaler scaler({20, 20, 0, 0}, 640, 360, AV_PIX_FMT_YUV420P, encoder.get(), SWS_BICUBIC,
                        {0, 1, false, this});
    TFramePtr first = Banded(640, 360, 20, 20);
    ASSERT_NE(scaler.Apply(first.get()), nullptr);
    TFramePtr half = Banded(320, 180, 10, 10);
    const AVFrame* scaled = scaler.Apply(half.get());
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaler.Bands().Top, 10);
    EXPECT_EQ(scaler.Bands().Bottom, 10);
    const auto [top, bottom] = EdgeRows(scaled);
    EXPECT_NEAR(top, 200, 4);
    EXPECT_NEAR(bottom, 200, 4);
    EXPECT_TRUE(log.Has(llQuiet, "Input Stream #0.1 frame size changed to 320x180, yuv420p"));
}

TEST_F(TVideoOutputTest, ASizeChangeInAnUnscaledStreamEndsTheRun) {
    TCodecContextPtr encoder = OpenVideoEncoder("mpeg4", 64, 64, {25, 1});
    ASSERT_TRUE(encoder);
    TVideoScaler scaler({}, 64, 64, AV_PIX_FMT_YUV420P, encoder.get(), SWS_BICUBIC, {});
    EXPECT_FALSE(scaler.ResampleNeeded());
    TFramePtr same = MakePicture(64, 64);
    EXPECT_EQ(scaler.Apply(same.get()), same.get());
    TFramePtr larger = MakePicture(128, 64);
    EXPECT_THAT(ErrorOf([&] { scaler.Apply(larger.get()); }),
                testing::StartsWith("Assertion failure"));
}

}  // namespace
