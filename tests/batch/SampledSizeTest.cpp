// The size measured on samples: three pieces of a long source scaled to its length, a short one
// converted whole, and a measure dropped while a piece converts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "FFEncode.h"
#include "SampledSize.h"
#include "SizeSamplingQueue.h"
#include "TestMediaFiles.h"

namespace {

class SampledSizeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }

    // A detailed, grainy scene: its size follows its pictures, as a film's does.
    static std::string Scene(const std::string& name, double seconds) {
        TTestMediaSpec spec;
        spec.Detailed = true;
        spec.Width = 320;
        spec.Height = 180;
        spec.Duration = seconds;
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "") << name;
        return path;
    }
    static TInputOptions Input(const std::string& path) {
        TInputOptions input;
        input.FileName = path;
        return input;
    }
    // H.264 at constant quality with AAC, into Matroska.
    static TOutputOptions Output(const std::string& name) {
        TOutputOptions output;
        output.FileName = TestFolder() + name;
        output.FileExt = ".mkv";
        output.VideoCodec = "libx264";
        output.AudioCodec = "aac";
        output.AudioBitrate = 96000;
        output.ExtOptions = "crf=23\r\nb=0\r\n";
        std::filesystem::remove(output.FileName);
        return output;
    }
    // The size the whole conversion writes.
    static int64_t Converted(const TInputOptions& input, const TOutputOptions& output) {
        TFFEncoder encoder;
        TInputOptions in = input;
        TOutputOptions out = output;
        const int task = encoder.AddTask(in.FileName, &in);
        EXPECT_GE(task, 0) << encoder.LastErrMsg();
        EXPECT_TRUE(encoder.SetOutputFile(task, out.FileName, &out)) << encoder.LastErrMsg();
        encoder.SetTriggerEventInMainThread(false);
        encoder.StartTask(0);
        std::error_code error;
        return int64_t(std::filesystem::file_size(out.FileName, error));
    }
};

}  // namespace

TEST_F(SampledSizeTest, PiecesOfALongSourceLandNearTheWholeConversion) {
    const std::string scene = Scene("sampled-scene.mkv", 40);
    std::atomic<bool> stop{false};
    std::string error;
    const int64_t sampled =
        MeasureSampledSize(Input(scene), Output("sampled.mkv"), 40'000'000, stop, error);
    ASSERT_GT(sampled, 0) << error;
    const int64_t whole = Converted(Input(scene), Output("whole.mkv"));
    ASSERT_GT(whole, 0);
    EXPECT_NEAR(double(sampled) / double(whole), 1.0, 0.2) << sampled << " " << whole;
    // The pieces convert a fraction of the source, and leave nothing behind in the output's
    // folder.
    EXPECT_FALSE(std::filesystem::exists(TestFolder() + "sampled.mkv"));
}

TEST_F(SampledSizeTest, AShortSourceIsConvertedWholeAndAnUnknownLengthGivesNothing) {
    const std::string scene = Scene("sampled-short.mkv", 6);
    std::atomic<bool> stop{false};
    std::string error;
    const int64_t sampled =
        MeasureSampledSize(Input(scene), Output("short.mkv"), 6'000'000, stop, error);
    const int64_t whole = Converted(Input(scene), Output("short-whole.mkv"));
    EXPECT_NEAR(double(sampled), double(whole), 0.01 * double(whole));
    EXPECT_EQ(MeasureSampledSize(Input(scene), Output("none.mkv"), -1, stop, error), -1);
    EXPECT_NE(error, "");
    EXPECT_EQ(MeasureSampledSize(Input(TestFolder() + "missing.mkv"), Output("m.mkv"), 6'000'000,
                                 stop, error),
              -1);
    EXPECT_NE(error, "");
}

// A measure dropped while it converts is never told; one kept is.
TEST_F(SampledSizeTest, AMeasureDroppedWhileItConvertsIsNeverToldAndOneKeptIs) {
    const std::string scene = Scene("sampled-scene.mkv", 40);
    std::atomic<int> calls{0};
    std::promise<int64_t> measured;
    {
        TSizeSamplingQueue queue;
        queue.Request("dropped", Input(scene), Output("given-up.mkv"), 40'000'000,
                      [&calls](int64_t) { ++calls; });
        queue.Request("kept", Input(scene), Output("kept.mkv"), 40'000'000,
                      [&measured](int64_t bytes) { measured.set_value(bytes); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        queue.Drop("dropped");
        auto result = measured.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        EXPECT_GT(result.get(), 0);
    }
    EXPECT_EQ(calls, 0);
}
