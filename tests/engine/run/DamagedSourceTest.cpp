// Sources whose header or blocks state values at the edge of their range, as damaged files
// do: each is converted within its bounds or refused with a message, and no arithmetic on
// them overflows or divides by zero (which the sanitizer build turns into a failure).
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Ebml.h"
#include "TranscodeHelpers.h"

namespace {

constexpr uint64_t kLongest = uint64_t(INT64_MAX);  // 2^63 - 1

// The generated file of `spec`, changed by `damage`, written as `name`.
std::string Damaged(const std::string& name, const TTestMediaSpec& spec,
                    const std::function<void(std::string&)>& damage) {
    std::ifstream in(MediaFile("intact-" + name, spec), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string bytes = read.str();
    damage(bytes);
    const std::string path = FreshOutput(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The payload of the `nth` element with the id set to `value` in `length` bytes.
std::function<void(std::string&)> Setting(uint32_t id, uint64_t value, size_t length, int nth = 0) {
    return [=](std::string& bytes) {
        const auto elements = EbmlElements(bytes);
        for (size_t i = 0, seen = 0; i < elements.size(); ++i)
            if (elements[i].Id == id && int(seen++) == nth) {
                ASSERT_TRUE(SetEbmlUnsignedResized(bytes, elements, i, value, length));
                return;
            }
        FAIL() << "no element " << id << " #" << nth;
    };
}

// The video's codec made one no decoder knows: nothing then corrects the stated size.
void UnknownVideoCodec(std::string& bytes) {
    const size_t at = bytes.find("V_MPEG4/ISO/AVC");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 14] = 'X';
}

class TDamagedSourceTest : public TJobTest {
  protected:
    // Runs a fresh job from `input` to `output` with `options` on a worker; one that is
    // still converting after a minute is stopped and fails the test.
    TRunRecord Convert(const std::string& input, const TOptionList& options,
                       const std::string& output, const TOptionList& inputOptions = {}) {
        TCustomFFmpeg converting;
        converting.ResetJob();
        for (const auto& [name, value] : inputOptions) converting.SetEngineOption(name, value);
        TRunRecord record;
        if (!Describe(converting, {input}, options, output)) return record;
        Record(converting, record);
        TConvertThread* worker = converting.StartJob(true);
        if (!worker) return record;
        worker->Resume();
        if (!converting.Control().WorkerDone.WaitFor(std::chrono::minutes(1))) {
            ADD_FAILURE() << "still converting after a minute";
            converting.StopJob(false);
            converting.Control().WorkerDone.Wait();
        }
        return record;
    }
};

const TOptionList kEncoded = {{"vcodec", "libx264"}, {"preset", "ultrafast"}, {"acodec", "aac"}};

TTestMediaSpec WithSound(double seconds) {
    TTestMediaSpec spec = SmallVideo(seconds);
    spec.AudioCodec = "aac";
    return spec;
}

// A stated size beyond any conversion's would size every buffer and pixel count.
TEST_F(TDamagedSourceTest, AnImpossibleFrameSizeIsRefusedWhenTheSourceOpens) {
    struct TSizeCase {
        const char* Name;
        uint32_t Id;
        uint64_t Value;
        const char* Message;  // empty: the source opens
    };
    const TSizeCase cases[] = {
        {"height-2^31.mkv", kEbmlPixelHeight, uint64_t(1) << 31,
         "Frame size 64x-2147483648 is out of range: at most 8192 pixels a side (input "
         "stream #0.0)"},
        {"width-8193.mkv", kEbmlPixelWidth, 8193,
         "Frame size 8193x64 is out of range: at most 8192 pixels a side (input stream #0.0)"},
        {"width-8192.mkv", kEbmlPixelWidth, 8192, ""},
    };
    for (const TSizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string input = Damaged(c.Name, SmallVideo(1), [&](std::string& bytes) {
            UnknownVideoCodec(bytes);
            Setting(c.Id, c.Value, 4)(bytes);
        });
        TCustomFFmpeg opening;
        opening.ResetJob();
        EXPECT_EQ(opening.OpenInput(input), *c.Message == 0);
        EXPECT_EQ(opening.LastErrorText(), c.Message);
    }
}

// A frame size asked for beyond 8192 a side is refused before anything is allocated for it.
TEST_F(TDamagedSourceTest, AnImpossibleFrameSizeIsRefusedWhenAsked) {
    for (const char* size : {"8193x8192", "46341x46341"}) {
        TCustomFFmpeg asking;
        asking.ResetJob();
        EXPECT_EQ(
            ErrorOf([&] { asking.SetEngineOption("s", size); }),
            std::string("Frame size ") + size + " is out of range: at most 8192 pixels a side");
    }
}

// DisplayWidth and DisplayHeight over a PixelWidth of 0 give the pixels the shape x:0: the
// display aspect divided by it, and the outputs said DisplayHeight 0 or DisplayWidth 2^63.
TEST_F(TDamagedSourceTest, APixelShapeWithoutAHeightCountsAsSquare) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.SampleAspect = {4, 3};
    const std::string input = Damaged("width-0.mkv", spec, Setting(kEbmlPixelWidth, 0, 2));
    TCustomFFmpeg opening;
    opening.ResetJob();
    ASSERT_TRUE(opening.OpenInput(input)) << opening.LastErrorText();
    EXPECT_NEAR(opening.Options().FrameAspectRatio, 1.0, 1e-4);  // a square frame

    for (const char* output : {"width-0.mkv", "width-0.flv"}) {
        SCOPED_TRACE(output);
        TCustomFFmpeg converting;
        converting.ResetJob();
        const std::string path = FreshOutput(std::string("out-") + output);
        ASSERT_TRUE(
            Describe(converting, {input}, {{"vcodec", "libx264"}, {"preset", "ultrafast"}}, path));
        const AVRational shape =
            converting.Files().OutputFile(0).Streams.at(0).Stream->sample_aspect_ratio;
        EXPECT_TRUE(shape.num == 0 || (shape.num > 0 && shape.den > 0))
            << shape.num << ":" << shape.den;
        TRunRecord record;
        Record(converting, record);
        converting.StartJob(false);
        EXPECT_TRUE(record.Finished) << record.ErrorMessage;
    }
}

// A cluster stamped at the very end of all time (2^63 - 1 ms): its blocks' times are beyond
// any microsecond count, or wrap round to its other end, and the offsets that move them
// overflowed; with pictures alone, the pictures decoded from them had no time and a
// fixed-rate output filled frames without end. Either cluster of the three, encoded or
// copied, from the start or from 0.5 s: the conversion ends with what came before.
TEST_F(TDamagedSourceTest, AClusterAtTheEndOfTimeEndsTheConversionThere) {
    struct TClusterCase {
        const char* Name;
        TTestMediaSpec Spec;
        int Cluster;
    };
    const TClusterCase cases[] = {
        {"cluster-0-at-2^63.mkv", WithSound(3), 0},
        {"cluster-1-at-2^63.mkv", WithSound(3), 1},
        {"pictures-cluster-0-at-2^63.mkv", SmallVideo(1), 0},
    };
    for (const TClusterCase& c : cases) {
        const std::string input =
            Damaged(c.Name, c.Spec, Setting(kEbmlClusterTimestamp, kLongest, 8, c.Cluster));
        for (const TOptionList& options : {kEncoded, CopyOptions()}) {
            for (const TOptionList& start : {TOptionList{}, TOptionList{{"ss", "0.5"}}}) {
                SCOPED_TRACE(testing::Message() << c.Name << ", " << options.front().second
                                                << (start.empty() ? ", from 0" : ", from 0.5"));
                // MP4 keeps a fixed frame rate.
                const std::string output = FreshOutput("cluster-at-2^63.mp4");
                const TRunRecord record = Convert(input, options, output, start);
                EXPECT_EQ(record.Terminations, 1);
                if (record.Failed) {
                    EXPECT_EQ(record.ErrorMessage,
                              "Output file #0 received nothing: the source gave nothing to "
                              "convert");
                    continue;
                }
                const TMediaPackets packets = ReadPackets(output);
                ASSERT_EQ(packets.Error, "");
                EXPECT_LE(packets.Duration, 3'100'000);
            }
        }
    }
}

// A subtitle block lasting 2^63 - 1 ms: the end of what was written overflowed, and MP4
// refused the encoded cue's duration. Cues now end with the source.
TEST_F(TDamagedSourceTest, ACueLastingForeverEndsWithTheSource) {
    TTestMediaSpec spec = SmallVideo(2);
    spec.Subtitles = true;
    const std::string input =
        Damaged("cue-2^63.mkv", spec, Setting(kEbmlBlockDuration, kLongest, 8));
    struct TCueCase {
        const char* Output;
        TOptionList Options;
        int64_t LastEnd;  // microseconds, at most
    };
    const TCueCase cases[] = {
        {"cue-2^63-out.mp4", {{"vcodec", "copy"}, {"scodec", "mov_text"}}, 2'100'000},
        {"cue-2^63-out.mkv", CopyOptions(), INT64_MAX},
    };
    for (const TCueCase& c : cases) {
        SCOPED_TRACE(c.Output);
        const std::string output = FreshOutput(c.Output);
        const TRunRecord record = Convert(input, c.Options, output);
        EXPECT_TRUE(record.Finished) << record.ErrorMessage;
        const TMediaPackets packets = ReadPackets(output);
        ASSERT_EQ(packets.Error, "");
        const TStreamPackets* cues = packets.Of(AVMEDIA_TYPE_SUBTITLE);
        ASSERT_NE(cues, nullptr);
        EXPECT_GE(cues->Count, 2);
        EXPECT_LE(cues->End, c.LastEnd);
    }
}

}  // namespace
