// The setup's refusals: each ends the job with its message, and the output that received
// nothing is gone.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Ebml.h"
#include "TranscodeHelpers.h"

namespace {

struct TRefusalCase {
    const char* Name;
    TOptionList Options;  // set after the input, before the output
    std::string Message;
};

class TSetupRefusalTest : public TJobTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(TSetupRefusalTest, EndsTheJobWithItsMessage) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    const std::string input = MediaFile("refused-source.mkv", spec);
    const std::string output = FreshOutput(std::string("refused-") + GetParam().Name + ".mkv");
    ASSERT_TRUE(Describe(job, {input}, GetParam().Options, output));
    TRunRecord record;
    Record(job, record);
    job.StartJob(false);
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_TRUE(record.Failed);
    EXPECT_EQ(record.ErrorMessage, GetParam().Message);
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TSetupRefusalTest,
    ::testing::Values(
        TRefusalCase{"MapCount",
                     {{"map", "0:0"}},
                     "Number of stream maps must match number of output streams"},
        TRefusalCase{
            "MissingStream", {{"map", "0:5"}, {"map", "0:1"}}, "Could not find input stream #0.5"},
        TRefusalCase{"MissingSyncStream",
                     {{"map", "0:0:1.0"}, {"map", "0:1"}},
                     "Could not find sync stream #1.0"},
        TRefusalCase{"TypeMismatch",
                     {{"map", "0:1"}, {"map", "0:0"}},
                     "Codec type mismatch for mapping #0.1 (Audio) -> #0.0 (Video)"},
        TRefusalCase{"CopyWithVolume",
                     {{"vcodec", "copy"}, {"acodec", "copy"}, {"vol", "512"}},
                     "-acodec copy and -vol are incompatible (frames are not decoded)"},
        TRefusalCase{"CopyWithCrop",
                     {{"vcodec", "copy"}, {"acodec", "copy"}, {"croptop", "8"}},
                     "-vcodec copy and -crop are incompatible (frames are not decoded)"},
        TRefusalCase{"CopyWithSize",
                     {{"vcodec", "copy"}, {"acodec", "copy"}, {"s", "32x32"}},
                     "-vcodec copy and -s are incompatible (frames are not decoded)"},
        // A size the filters make, which adding the output could not know.
        TRefusalCase{"FilteredPictureBeyondTheEncoder",
                     {{"vcodec", "mpeg2video"}, {"vf", "scale=1936:1088"}},
                     "A picture of 1936x1088 is larger than the MPEG-2 encoder mpeg2video "
                     "takes: at most 1920x1152. Choose a smaller picture size."},
        TRefusalCase{"MetadataMap",
                     {{"map_meta_data", "3:0"}},
                     "Invalid output file index 3 map_meta_data(3,0)"},
        TRefusalCase{"SecondPassWithoutLog",
                     {{"an", ""}, {"pass", "2"}, {"passlogfile", "/nonexistent/log"}},
                     "Cannot read file: Error reading log file \"/nonexistent/log-0.log\" for "
                     "pass-2 encoding"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Previews show decoded pictures, which a copy never has.
TEST(TCopyRefusalTest, CopiesRefusePreviews) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    const std::string input = MediaFile("refused-preview-source.mkv", SmallVideo(1));
    for (const int flag : {kPreviewWindowFlag, kPreviewBitmapFlag}) {
        SCOPED_TRACE(flag);
        TCustomFFmpeg copy;  // a job runs once
        copy.ResetJob();
        const std::string output = FreshOutput("refused-preview.mkv");
        ASSERT_TRUE(Describe(copy, {input}, CopyOptions(), output));
        copy.VideoHooks().Preview.SetFlags(flag);
        TRunRecord record;
        Record(copy, record);
        copy.StartJob(false);
        EXPECT_TRUE(record.Failed);
        EXPECT_EQ(record.ErrorMessage,
                  "-vcodec copy and PostHooks are incompatible (frames are not decoded)");
    }
}

// A PCM track whose sampling frequency reads as 0 Hz: encoding it would divide by its rate.
// One of 1 Hz: each block would last hours, and its buffers at the encoder's rate take
// gigabytes.
TEST_F(TJobTest, AudioWithoutAUsableSampleRateIsRefused) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "pcm_s16le";
    std::ifstream in(MediaFile("pcm-source.mkv", spec), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::pair<double, std::string> cases[] = {
        {0, "Audio sample rate of input stream #0.1 is unknown, stream cannot be encoded"},
        {1,
         "Audio sample rate 1 Hz of input stream #0.1 is below 1000 Hz, stream cannot be "
         "encoded"},
    };
    for (const auto& [hertz, message] : cases) {
        SCOPED_TRACE(hertz);
        std::string bytes = read.str();
        const auto elements = EbmlElements(bytes);
        const TEbmlElement* rate = FindEbmlElement(elements, kEbmlSamplingFrequency);
        ASSERT_NE(rate, nullptr);
        SetEbmlFloat(bytes, *rate, hertz);
        const std::string input = FreshOutput("bad-rate.mkv");
        std::ofstream(input, std::ios::binary) << bytes;

        TCustomFFmpeg refused;  // a job runs once
        refused.ResetJob();
        const std::string output = FreshOutput("bad-rate-out.mkv");
        ASSERT_TRUE(Describe(refused, {input}, {{"vcodec", "copy"}, {"acodec", "aac"}}, output));
        TRunRecord record;
        Record(refused, record);
        refused.StartJob(false);
        EXPECT_TRUE(record.Failed);
        EXPECT_EQ(record.ErrorMessage, message);
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

}  // namespace
