// Untidy sources (odd sizes, 4:4:4 and 10-bit pictures, interlaced pictures, crops, other
// frame shapes, statistics tags) still give files that everyday players decode.
#include <gtest/gtest.h>

#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

// Every test here follows the same path: build a TTestMediaSpec, let ConvertGenerated make that
// source and convert it with a profile and optional extra words, then check the TFileFacts of the
// output. The fixture loads the encoder libraries first, and a failed assertion in SetUp keeps the
// test body from running without them.
class PlayableOutputs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

TTestMediaSpec Source(int width, int height, const std::string& pixelFormat = "") {
    TTestMediaSpec spec = ClipSpec(width, height, 1);
    spec.PixelFormat = pixelFormat;
    return spec;
}

// 4:2:0 at an odd size: the H.264 encoder refuses it, a lossless one takes it.
TTestMediaSpec OddSource() {
    TTestMediaSpec spec = Source(721, 405, "yuv420p");
    spec.VideoCodec = "ffv1";
    // Encoder options belong to one codec, so the spec's own are dropped when the codec is changed
    // to ffv1.
    spec.VideoOptions.clear();
    return spec;
}

TEST_F(PlayableOutputs, OddSizesBecomeEvenKeepingTheDisplayAspect) {
    const struct {
        const char* Profile;
        const char* Words;
    } cases[] = {
        {"mp4-h264", ""}, {"mkv-hevc", ""}, {"avi-xvid", ""}, {"mp4-h264", "--size 641x361"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Profile) + " " + c.Words);
        const TFileFacts facts = ConvertGenerated("odd-420.mkv", OddSource(), c.Profile, c.Words);
        // ASSERT leaves the whole test at the first failed conversion, as its facts would mean
        // nothing, while the EXPECT lines below let the remaining cases run.
        ASSERT_EQ(facts.Error, "");
        EXPECT_EQ(facts.Video.Width % 2, 0) << facts.Video.Width;
        EXPECT_EQ(facts.Video.Height % 2, 0) << facts.Video.Height;
        // Without extra words the source's shape counts, 721/405 = 1.780; with --size the
        // requested one does, 641/361 = 1.776. Rounding alone stays within the tolerance: 720x404
        // would give 1.782.
        const double aspect = *c.Words ? 641.0 / 361 : 721.0 / 405;
        EXPECT_NEAR(facts.Video.DisplayAspect, aspect, 0.01);
    }
}

TEST_F(PlayableOutputs, PicturesAreEightBit420ExceptTenBitHevc) {
    // Rows with the same source name also have the same pixel format, so a name stands for one
    // picture throughout. The last row shows that chroma and depth are handled apart: 4:4:4
    // becomes 4:2:0 while the ten bits stay.
    const struct {
        const char* Source;
        const char* Format;
        const char* Profile;
        const char* Expected;
    } cases[] = {
        {"s444.mkv", "yuv444p", "mp4-h264", "yuv420p"},
        {"s10.mkv", "yuv420p10le", "mp4-h264", "yuv420p"},
        {"s10.mkv", "yuv420p10le", "mkv-h264", "yuv420p"},
        {"s444.mkv", "yuv444p", "webm-vp9", "yuv420p"},
        {"s10.mkv", "yuv420p10le", "webm-vp9", "yuv420p"},
        {"s444.mkv", "yuv444p", "mkv-hevc", "yuv420p"},
        {"s10.mkv", "yuv420p10le", "mkv-hevc", "yuv420p10le"},
        {"s444-10.mkv", "yuv444p10le", "mkv-hevc", "yuv420p10le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Source) + " " + c.Profile);
        const TFileFacts facts = ConvertGenerated(c.Source, Source(320, 180, c.Format), c.Profile);
        ASSERT_EQ(facts.Error, "");
        EXPECT_EQ(facts.Video.PixelFormat, c.Expected);
    }
}

TEST_F(PlayableOutputs, InterlacedSourcesComeOutProgressive) {
    TTestMediaSpec spec = Source(720, 576);
    spec.Interlaced = true;
    std::string error;
    // The source is measured before the conversion for two reasons: if it held no interlaced
    // pictures, a count of zero in the output would prove nothing, and its combing is the
    // yardstick for the output's. With a source value of 10, the output has to stay below 7.
    const TFileFacts source = ReadFacts(GeneratedFile("interlaced.mkv", spec, error));
    ASSERT_GT(source.Video.InterlacedPictures, 0) << error;
    const TFileFacts facts = ConvertGenerated("interlaced.mkv", spec, "mp4-h264");
    ASSERT_EQ(facts.Error, "");
    EXPECT_EQ(facts.Video.InterlacedPictures, 0);
    // Unknown passes as well, because a stream that states no field order does not claim to be
    // interlaced.
    EXPECT_TRUE(facts.Video.FieldOrder == AV_FIELD_PROGRESSIVE ||
                facts.Video.FieldOrder == AV_FIELD_UNKNOWN)
        << facts.Video.FieldOrder;
    // The moving marker no longer shows two moments in alternate lines.
    EXPECT_LT(facts.Video.Combing, source.Video.Combing * 0.7)
        << facts.Video.Combing << " against " << source.Video.Combing;
}

TEST_F(PlayableOutputs, ACropChangesTheDisplayShapeWithThePicture) {
    const TFileFacts facts =
        ConvertGenerated("crop.mkv", Source(640, 360), "mkv-h264", "--crop 25,0,25,0");
    ASSERT_EQ(facts.Error, "");
    // The crop takes 25 % of the width from each side: 640 - 160 - 160 = 320, with the height
    // untouched. The display aspect has to follow to 320/360 = 8/9; keeping the source's 16:9
    // would stretch what is left.
    EXPECT_EQ(facts.Video.Width, 320);
    EXPECT_EQ(facts.Video.Height, 360);
    EXPECT_NEAR(facts.Video.DisplayAspect, 8.0 / 9, 0.01);
}

// --crop auto keeps the picture inside the black bars, whichever sides they are on.
TEST_F(PlayableOutputs, AnAutomaticCropKeepsThePictureInsideTheBlackBars) {
    const struct {
        const char* Name;
        int Width, Height;  // of the picture in a 960x540 frame
    } cases[] = {{"boxed-239.mkv", 960, 402}, {"boxed-43.mkv", 720, 540}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestMediaSpec spec = Source(960, 540);
        spec.Duration = 3;
        spec.Detailed = true;
        spec.PictureWidth = c.Width;
        spec.PictureHeight = c.Height;
        const TFileFacts facts = ConvertGenerated(c.Name, spec, "mkv-h264", "--crop auto");
        ASSERT_EQ(facts.Error, "");
        EXPECT_NEAR(facts.Video.Width, c.Width, 2);
        EXPECT_NEAR(facts.Video.Height, c.Height, 2);
        EXPECT_NEAR(facts.Video.DisplayAspect, double(c.Width) / c.Height, 0.02);
    }
}

TEST_F(PlayableOutputs, AnamorphicSourcesKeepTheirDisplayAspect) {
    TTestMediaSpec spec = Source(720, 576);
    // 720/576 is 1.25, and 1.25 * 64/45 = 1.778. An output that lost the pixel shape would show
    // 1.25 and fail.
    spec.SampleAspect = {64, 45};  // 16:9
    const TFileFacts facts = ConvertGenerated("anamorphic.mkv", spec, "mkv-h264");
    ASSERT_EQ(facts.Error, "");
    EXPECT_NEAR(facts.Video.DisplayAspect, 16.0 / 9, 0.01);
}

// The pixel shape the stream states, which players that trust the stream follow: the same
// as the container's.
double StatedPixel(const TVideoFacts& video) {
    const AVRational coded =
        video.CodedSampleAspect.num ? video.CodedSampleAspect : AVRational{1, 1};
    EXPECT_NEAR(video.DisplayAspect, av_q2d(coded) * video.Width / video.Height, 0.01)
        << "the stream says " << coded.num << ":" << coded.den;
    return av_q2d(coded);
}

// The RM profile has 4:3 frames, as has SWF at a 4:3 size, and their codecs cannot tell
// players a pixel shape; the 3GP profile's H.263 frames have pixels of 12:11, which is all
// its pictures can say: a 16:9 picture is framed in black, not squeezed.
TEST_F(PlayableOutputs, FixedFrameShapesKeepThePicturesProportions) {
    const struct {
        const char* Profile;
        const char* Words;
    } cases[] = {{"rm", ""}, {"swf", "--size 480x360"}, {"3gp", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Profile);
        const TFileFacts facts = ConvertGenerated("wide.mkv", Source(640, 360), c.Profile, c.Words);
        ASSERT_EQ(facts.Error, "");
        const TVideoFacts& video = facts.Video;
        ASSERT_FALSE(video.RowLuma.empty());
        const double pixel = StatedPixel(video);
        // The picture's height at 16:9 in the frame's width, centred.
        const double inner = video.Width * pixel * 9.0 / 16;
        const int band = int((video.Height - inner) / 2);
        ASSERT_GT(band, 4);
        for (int y : {1, band - 3, video.Height - band + 3, video.Height - 2})
            EXPECT_LT(video.RowLuma[size_t(y)], 24) << "row " << y;
        EXPECT_GT(video.RowLuma[size_t(band + 4)], 40);  // the colour bars
    }
}

// A DVD frame is 4:3 or 16:9: a picture cropped to 8:9 stands in a 4:3 frame between black
// bands, at its own shape.
TEST_F(PlayableOutputs, ACroppedPictureKeepsItsShapeInADiscFrame) {
    const TFileFacts facts =
        ConvertGenerated("crop.mkv", Source(640, 360), "dvd", "--crop 25,0,25,0");
    ASSERT_EQ(facts.Error, "");
    const TVideoFacts& video = facts.Video;
    ASSERT_EQ(video.ColumnLuma.size(), size_t(video.Width));
    EXPECT_NEAR(video.DisplayAspect, 4.0 / 3, 0.01);
    const double pixel = StatedPixel(video);
    // The picture's width at 8:9 in the frame's height, centred.
    const double inner = video.Height * 8.0 / 9 / pixel;
    const int band = int((video.Width - inner) / 2);
    ASSERT_GT(band, 8);
    for (int x : {1, band - 6, video.Width - band + 6, video.Width - 2})
        EXPECT_LT(video.ColumnLuma[size_t(x)], 24) << "column " << x;
    for (int x : {band + 6, video.Width - band - 6})
        EXPECT_GT(video.ColumnLuma[size_t(x)], 28) << "column " << x;  // green, blue bars
}

TEST_F(PlayableOutputs, MatroskaOutputsOfConstantRateSourcesCarryTheRate) {
    for (const char* profile : {"mkv-h264", "webm-vp8"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("rate.mkv", Source(320, 180), profile);
        ASSERT_EQ(facts.Error, "");
        // Multiplying instead of dividing keeps the comparison exact, and an unreduced 50/2 passes
        // just like 25/1.
        EXPECT_EQ(facts.Video.FrameRate.num, 25 * facts.Video.FrameRate.den)
            << facts.Video.FrameRate.num << "/" << facts.Video.FrameRate.den;
        // Every block knows its duration: the track's frame duration.
        EXPECT_EQ(facts.Video.PacketsWithoutDuration, 0);
    }
}

// Older writers name the bitrate BITSPS; the muxer writes a DURATION of its own.
TEST_F(PlayableOutputs, StatisticsOfTheSourceStreamsAreNotCopied) {
    TTestMediaSpec spec = Source(320, 180);
    spec.StreamMetadata = {{"BPS", "12345"},
                           {"BITSPS", "12345"},
                           {"DURATION", "09:09:09.000000000"},
                           {"NUMBER_OF_FRAMES", "99"},
                           {"NUMBER_OF_BYTES", "4242"},
                           {"_STATISTICS_WRITING_APP", "someone"},
                           {"ENCODER", "an old one"},
                           {"title", "kept"}};
    for (const char* profile : {"mkv-h264", "remux-mkv"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("tagged.mkv", spec, profile);
        ASSERT_EQ(facts.Error, "");
        for (const char* tag : {"BPS=", "BITSPS=", "=09:09:09", "NUMBER_OF_FRAMES=",
                                "NUMBER_OF_BYTES=", "_STATISTICS_", "ENCODER=an old one"})
            EXPECT_EQ(facts.StreamTags.find(tag), std::string::npos)
                << tag << " in " << facts.StreamTags;
        EXPECT_NE(facts.StreamTags.find("title=kept"), std::string::npos) << facts.StreamTags;
    }
}

}  // namespace
