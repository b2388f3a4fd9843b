// The plain re-encoding a job does when nothing is copied: every picture, the sound and the
// subtitles arrive in the output's own codecs.
#include <fstream>

#include "TranscodeHelpers.h"

namespace {

// One output to encode: Options describe it, and Types lists the streams that must be found in it.
struct TEncodeCase {
    const char* Name;
    const char* Extension;
    TOptionList Options;
    // Fill unused places with AVMEDIA_TYPE_UNKNOWN. A place left out would be zero, which is
    // AVMEDIA_TYPE_VIDEO, and would ask for a picture stream.
    AVMediaType Types[3];
};

class TReEncodeTest : public TJobTest, public ::testing::WithParamInterface<TEncodeCase> {};

// Only pictures are counted against the source. Sound is cut into new frames by its encoder, so
// its packet count may rightly differ; for other streams presence and rising timestamps are
// enough.
TEST_P(TReEncodeTest, EveryPictureArrives) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    spec.Subtitles = true;
    const std::string input = MediaFile("encode-source.mkv", spec);
    const TEncodeCase& encode = GetParam();
    const std::string output =
        FreshOutput(std::string("encoded-") + encode.Name + "." + encode.Extension);
    ASSERT_TRUE(Describe(job, {input}, encode.Options, output));
    TRunRecord record;
    Record(job, record);
    job.StartJob(false);
    // The end must be reported exactly once, besides being reported as finished and not failed.
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_TRUE(record.Finished);
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;

    const TMediaPackets source = ReadPackets(input), encoded = ReadPackets(output);
    ASSERT_EQ(encoded.Error, "");
    for (AVMediaType type : encode.Types) {
        if (type == AVMEDIA_TYPE_UNKNOWN) continue;
        const TStreamPackets* stream = encoded.Of(type);
        ASSERT_TRUE(stream) << type;
        EXPECT_TRUE(stream->Monotonic) << type;
        if (type == AVMEDIA_TYPE_VIDEO) {
            EXPECT_EQ(stream->Count, source.Of(type)->Count);
        }
    }
    // The 100 ms cover encoder delay and a last audio frame that is filled up.
    EXPECT_NEAR(double(encoded.Duration), double(source.Duration), 100000);
}

// Defaults leaves every codec to the engine and expects all three kinds of stream. The second case
// drops the subtitles with "sn", so its third place is unused.
INSTANTIATE_TEST_SUITE_P(
    Outputs, TReEncodeTest,
    ::testing::Values(
        TEncodeCase{
            "Defaults", "mkv", {}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE}},
        TEncodeCase{"CroppedAndScaled",
                    "mp4",
                    {{"croptop", "8"}, {"s", "32x32"}, {"ar", "22050"}, {"ac", "1"}, {"sn", "1"}},
                    {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_UNKNOWN}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Into a fixed-rate container too: the last picture of a segment keeps its frame.
TEST_F(TJobTest, JoinedInputsShareTheEncoders) {
    // Both segments have the same streams and differ only in length, so one set of encoders can
    // serve the two.
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    const std::string first = MediaFile("join-first.mkv", spec);
    spec.Duration = 1.5;
    const std::string second = MediaFile("join-second.mkv", spec);
    for (const char* extension : {"mp4", "avi"}) {
        SCOPED_TRACE(extension);
        TCustomFFmpeg joining;  // a job runs once
        joining.ResetJob();
        const std::string output = FreshOutput(std::string("joined-encoded.") + extension);
        // The last argument joins the inputs one after the other into a single output.
        ASSERT_TRUE(Describe(joining, {first, second}, {}, output, true));
        TRunRecord record;
        Record(joining, record);
        joining.StartJob(false);
        EXPECT_TRUE(record.Finished);
        EXPECT_FALSE(record.Failed) << record.ErrorMessage;

        const TMediaPackets joined = ReadPackets(output);
        ASSERT_EQ(joined.Error, "");
        const TStreamPackets* video = joined.Of(AVMEDIA_TYPE_VIDEO);
        ASSERT_TRUE(video);
        // The second input has 1.5 * 25 = 37.5 pictures, which gives 38. If the last picture of
        // the first segment were lost at the join, 62 would arrive instead of 63.
        EXPECT_EQ(video->Count, 25 + 38);
        EXPECT_TRUE(video->Monotonic);
        // Pictures are 40 ms apart, so a hole of two missing pictures at the join, 120 ms, would
        // fail.
        EXPECT_LT(video->LargestGap, 100000);
        EXPECT_NEAR(double(joined.Duration), 2.5e6, 100000);
        const TStreamPackets* audio = joined.Of(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(audio);
        EXPECT_TRUE(audio->Monotonic);
    }
}

TEST_F(TJobTest, VideoStatisticsHaveALinePerPicture) {
    const std::string input = MediaFile("encode-pictures.mkv", SmallVideo(1));
    const std::string statistics = FreshOutput("vstats.log");
    ASSERT_TRUE(Describe(job, {input}, {{"vstats_file", statistics}}, FreshOutput("stats.mkv")));
    TRunRecord record;
    Record(job, record);
    job.StartJob(false);
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;

    // The run took place on this thread and has ended, so the statistics can be read now.
    std::ifstream file(statistics);
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) {
        ++lines;
        // Finding the text at position 0 means that the line begins with it.
        EXPECT_EQ(line.rfind("frame= ", 0), 0u) << line;
        EXPECT_NE(line.find(" type= "), std::string::npos) << line;
    }
    // The source holds one packet per picture, so its packet count is the number of lines
    // expected.
    EXPECT_EQ(lines, ReadPackets(input).Of(AVMEDIA_TYPE_VIDEO)->Count);
}

}  // namespace

TEST_F(TJobTest, TheEncodersBufferModelReachesTheMuxer) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    ASSERT_TRUE(job.OpenInput(MediaFile("encode-av.mkv", spec)));
    job.OptionStage().SetTarget("dvd", "pal", "pal");
    ASSERT_EQ(job.AddOutput(FreshOutput("buffered.dvd"), false), 1) << job.LastErrorText();
    TLogCapture log;
    job.StartJob(false);
    ASSERT_FALSE(job.Control().Failed) << job.Control().ErrorMessage;
    EXPECT_FALSE(log.Has(llWarning, "VBV buffer size not set"));
}
