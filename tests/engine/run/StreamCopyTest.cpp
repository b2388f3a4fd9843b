// Stream copy from end to end: every packet arrives with its timing, cut, joined and made
// continuous as asked.
#include <filesystem>
#include <fstream>

#include "TemporaryOutput.h"
#include "TranscodeHelpers.h"

namespace {

constexpr int64_t kFrame = 40000;  // one picture at 25 frames per second

TTestMediaSpec SmallClip(double seconds) {
    TTestMediaSpec spec = ClipSpec(64, 64, seconds);
    spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "5"}};  // a key frame every 0.2 s
    return spec;
}

// The name holds the length in tenths of a second, so 1.5 gives clip-15.mkv. Lengths that differ
// only in later digits would share a name; keep to whole tenths.
std::string Clip(double seconds) {
    return MediaFile("clip-" + std::to_string(int(seconds * 10)) + ".mkv", SmallClip(seconds));
}

class TStreamCopyTest : public TJobTest {
  protected:
    // Runs the described job on this thread; the record tells how it ended.
    TRunRecord Run() {
        TRunRecord record;
        Record(job, record);
        // With false the job runs here and no thread is handed back, so the output is complete
        // when this returns.
        EXPECT_EQ(job.StartJob(false), nullptr);
        EXPECT_EQ(record.Terminations, 1);
        return record;
    }
};

struct TCopyCase {
    const char* Extension;
};

class TCopyFormatTest : public TStreamCopyTest, public ::testing::WithParamInterface<TCopyCase> {};

// Copying must neither lose nor add packets, so the counts are compared exactly for both streams.
// Times are compared with a tolerance of one picture.
TEST_P(TCopyFormatTest, KeepsEveryPacketAndTheDuration) {
    const std::string input = Clip(2);
    const std::string output = FreshOutput(std::string("copy.") + GetParam().Extension);
    ASSERT_TRUE(Describe(job, {input}, CopyOptions(), output));
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished);
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;

    const TMediaPackets source = ReadPackets(input), copy = ReadPackets(output);
    ASSERT_EQ(copy.Error, "");
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const TStreamPackets *in = source.Of(type), *out = copy.Of(type);
        ASSERT_TRUE(in && out) << type;
        EXPECT_EQ(out->Count, in->Count) << type;
        EXPECT_TRUE(out->Monotonic) << type;
        // MP4's edit list may shorten the last picture's duration as read back.
        EXPECT_NEAR(double(out->End - out->First), double(in->End - in->First), kFrame) << type;
    }
    EXPECT_NEAR(double(copy.Duration), double(source.Duration), kFrame);
}

INSTANTIATE_TEST_SUITE_P(Formats, TCopyFormatTest,
                         ::testing::Values(TCopyCase{"mkv"}, TCopyCase{"mp4"}),
                         [](const auto& info) { return std::string(info.param.Extension); });

// Options of the input ("ss" before it is opened) or of the output.
struct TCutCase {
    const char* Name;
    TOptionList InputOptions, OutputOptions;
    double Seconds;  // of video expected
};

class TCutTest : public TStreamCopyTest, public ::testing::WithParamInterface<TCutCase> {};

// The length is taken from the copied packets themselves, not from the duration the container
// states.
TEST_P(TCutTest, CopiesTheAskedPart) {
    const TCutCase& cut = GetParam();
    const std::string input = Clip(3);
    const std::string output = FreshOutput(std::string("cut-") + cut.Name + ".mkv");
    // These must be set before Describe, which opens the input they belong to. The output's
    // options travel separately, through CopyOptions.
    for (const auto& [name, value] : cut.InputOptions) job.SetEngineOption(name, value);
    ASSERT_TRUE(Describe(job, {input}, CopyOptions(cut.OutputOptions), output));
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;

    const TMediaPackets copy = ReadPackets(output);
    ASSERT_EQ(copy.Error, "");
    const TStreamPackets* video = copy.Of(AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(video);
    // Copies begin at a key frame, up to 0.2 s before the start.
    EXPECT_NEAR(double(video->End - video->First) / 1e6, cut.Seconds, 0.25);
    // Pictures between the key frame and the asked start keep times below zero, so the first may
    // lie as far back as one key frame interval, but no further.
    EXPECT_GE(video->First, -200000);
}

// The clip lasts 3 s, so a start at 1 leaves 2.0 s and a start at 1.6 leaves 1.4 s. The starts are
// given once on the input and once on the output, since the two are cut in different places.
INSTANTIATE_TEST_SUITE_P(Cuts, TCutTest,
                         ::testing::Values(TCutCase{"InputStart", {{"ss", "1"}}, {}, 2.0},
                                           TCutCase{"Length", {}, {{"t", "1.2"}}, 1.2},
                                           TCutCase{
                                               "StartAndLength", {{"ss", "1"}}, {{"t", "1"}}, 1.0},
                                           TCutCase{"OutputStart", {}, {{"ss", "1.6"}}, 1.4}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TStreamCopyTest, JoinedInputsFollowEachOther) {
    const std::string first = Clip(1), second = Clip(1.5);
    const std::string output = FreshOutput("joined.mkv");
    ASSERT_TRUE(Describe(job, {first, second}, CopyOptions(), output, true));
    EXPECT_EQ(job.Files().ProgressTotal(),
              ReadPackets(first).Duration + ReadPackets(second).Duration);
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;

    const TMediaPackets a = ReadPackets(first), b = ReadPackets(second),
                        joined = ReadPackets(output);
    ASSERT_EQ(joined.Error, "");
    EXPECT_NEAR(double(joined.Duration), double(a.Duration + b.Duration), 2 * kFrame);
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        const TStreamPackets* out = joined.Of(type);
        ASSERT_TRUE(out) << type;
        EXPECT_EQ(out->Count, a.Of(type)->Count + b.Of(type)->Count) << type;
        EXPECT_TRUE(out->Monotonic) << type;
        EXPECT_LT(out->LargestGap, 3 * kFrame) << type;
    }
}

TEST_F(TStreamCopyTest, SecondOutputTakesTheSameStreamsAgain) {
    const std::string input = Clip(2);
    const std::string outputs[] = {FreshOutput("first.mkv"), FreshOutput("second.mp4")};
    ASSERT_TRUE(job.OpenInput(input));
    for (const std::string& output : outputs) {
        // The copy options are set anew before each AddOutput, so that the second output is
        // described as fully as the first.
        for (const auto& [name, value] : CopyOptions()) job.SetEngineOption(name, value);
        ASSERT_GT(job.AddOutput(output, false), 0) << job.LastErrorText();
    }
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;

    const TMediaPackets source = ReadPackets(input);
    for (const std::string& output : outputs) {
        const TMediaPackets copy = ReadPackets(output);
        ASSERT_EQ(copy.Error, "") << output;
        // Both files must hold everything: packets given to one output may not be missing from the
        // other, even though the containers differ.
        for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO})
            EXPECT_EQ(copy.Of(type)->Count, source.Of(type)->Count) << output << " " << type;
    }
}

// A transport stream whose timestamps jump 30 s ahead halfway.
std::string JumpingStream() {
    // Built on first use and kept for the rest of the process, so both jump cases read the same
    // file.
    static const std::string path = [] {
        TTestMediaSpec spec = SmallVideo(1);
        spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "5"}};
        spec.Format = "mpegts";
        const std::string before = MediaFile("before.ts", spec);
        const std::string after = MediaFile("after.ts", spec);
        const std::string shifted = TestFolder() + "after-shifted.ts";
        // The second part is moved by 30000000 microseconds. The first ends after about 1 s, which
        // leaves a jump of about 29 s between them.
        EXPECT_EQ(RemuxShifted(after, shifted, 30000000), "");
        const std::string joined = TestFolder() + "jumping.ts";
        std::ofstream out(joined, std::ios::binary);
        // Transport streams have no header for the whole file, so two of them joined byte by byte
        // still read as one stream. Binary mode keeps the bytes unchanged.
        for (const std::string& part : {before, shifted}) {
            std::ifstream in(part, std::ios::binary);
            out << in.rdbuf();
        }
        return joined;
    }();
    return path;
}

struct TJumpCase {
    const char* Name;
    bool CopyTs;
};

class TJumpTest : public TStreamCopyTest, public ::testing::WithParamInterface<TJumpCase> {};

// Both cases copy the same stream and differ only in "copyts", so the difference in the largest
// gap comes from that option.
TEST_P(TJumpTest, JumpIsTakenOutUnlessTimestampsAreKept) {
    const std::string output = FreshOutput(std::string("jump-") + GetParam().Name + ".mkv");
    // Set before Describe opens the input, so that it is in force when the timestamps are first
    // read.
    if (GetParam().CopyTs) job.SetEngineOption("copyts", "");
    ASSERT_TRUE(Describe(job, {JumpingStream()}, CopyOptions(), output));
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;

    const TMediaPackets copy = ReadPackets(output);
    ASSERT_EQ(copy.Error, "");
    const TStreamPackets* video = copy.Of(AVMEDIA_TYPE_VIDEO);
    ASSERT_TRUE(video);
    // Each part has 25 pictures. Taking out the jump may not cost any of them.
    EXPECT_EQ(video->Count, 50);
    // Kept timestamps show the jump of about 29 s. Corrected ones leave less than 80 ms between
    // neighbours, so the second part follows directly.
    if (GetParam().CopyTs)
        EXPECT_GT(video->LargestGap, 25000000);
    else
        EXPECT_LT(video->LargestGap, 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Jumps, TJumpTest,
                         ::testing::Values(TJumpCase{"Corrected", false},
                                           TJumpCase{"CopiedTimestamps", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TStreamCopyTest, SizeLimitEndsTheOutput) {
    // Larger pictures than the other clips have, so that the input is well over the limit.
    TTestMediaSpec spec = SmallClip(3);
    spec.Width = 320;
    spec.Height = 240;
    const std::string input = MediaFile("large.mkv", spec);
    const std::string output = FreshOutput("limited.mp4");
    constexpr int64_t kLimit = 15000;
    ASSERT_TRUE(Describe(job, {input}, CopyOptions({{"fs", std::to_string(kLimit)}}), output));
    const TRunRecord record = Run();
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;

    const TMediaPackets source = ReadPackets(input), copy = ReadPackets(output);
    ASSERT_EQ(copy.Error, "");
    // Guards the test itself: with an input below 45000 bytes, a small output would not prove that
    // the limit had any effect.
    ASSERT_GT(std::filesystem::file_size(input), 3 * size_t(kLimit));
    // The file may pass the limit somewhat, since packets are written whole and MP4 adds its index
    // at the end, but it must stay below 30000 bytes.
    EXPECT_LT(std::filesystem::file_size(output), 2 * size_t(kLimit));
    // The output must be cut short, not empty: some pictures arrive, but fewer than the source
    // has.
    EXPECT_GT(copy.Of(AVMEDIA_TYPE_VIDEO)->Count, 0);
    EXPECT_LT(copy.Of(AVMEDIA_TYPE_VIDEO)->Count, source.Of(AVMEDIA_TYPE_VIDEO)->Count);
}

// A copy that reaches its file in a form no decoder reads fails and leaves no file: here the
// packets are damaged on their way in, as a container that cannot carry a stream as it is
// leaves them. (The undamaged copies above are kept.)
TEST_F(TStreamCopyTest, ACopyThatDoesNotDecodeIsNoOutput) {
    const std::string output = FreshOutput("damaged.mkv");
    ASSERT_TRUE(Describe(job, {Clip(2)}, CopyOptions({{"vbsf", "noise=amount=2"}}), output));
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Failed);
    EXPECT_EQ(record.ErrorMessage,
              output +
                  ": the copied h264 video does not decode from the written file, which is "
                  "not kept: choose a profile that re-encodes");
    EXPECT_FALSE(std::filesystem::exists(output));
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(output).parent_path()))
        EXPECT_FALSE(IsTemporaryOutputName(entry.path().string())) << entry.path();
}

}  // namespace
