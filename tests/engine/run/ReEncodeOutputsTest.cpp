// Re-encoding whole files through the output paths: durations per container, sizes, frame
// rates, sample rates, "async", "vol", hooks, previews, filters and two passes.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

#include "OutputPathFixtures.h"
#include "TranscodeHelpers.h"

namespace {

// 2 s of 160x120 pictures at 25 per second with 44.1 kHz stereo AAC.
TTestMediaSpec Source() {
    TTestMediaSpec spec = ClipSpec(160, 120, 2);
    return spec;
}

// Run drives the fixture's one job, and a job runs once, so a test calls it a single time. Tests
// that compare several runs make a local job for each round instead.
class TReEncodeOutputsTest : public TJobTest {
  protected:
    // Runs the job on `inputs`; false (with a test failure) when it did not finish.
    bool Run(const std::vector<std::string>& inputs, const TOptionList& options,
             const std::string& output) {
        // A job that could not be described is never started. The false return stops the test at
        // its own ASSERT_TRUE, before it reads an output that was not written.
        if (!Describe(job, inputs, options, output)) return false;
        Record(job, record);
        job.StartJob(false);
        EXPECT_FALSE(record.Failed) << record.ErrorMessage;
        return record.Finished && !record.Failed;
    }

    // Filled in while the job runs. It is a member, so it outlives Run and stays valid for as long
    // as the test uses the job.
    TRunRecord record;
};

// Options go to the output as they are. Video is checked both ways: a picture stream that is
// missing fails the case, and so does one that "vn" should have kept out.
struct TContainerCase {
    const char* Name;
    const char* Extension;
    TOptionList Options;
    bool Video;
    int64_t AudioSlack = 0;  // microseconds the container cannot trim
};

// One MP3 frame is 1152 samples, which at 44.1 kHz gives 26122 microseconds after integer
// division. The product 1152000000 is formed first and still fits a 32-bit int.
constexpr int64_t kMp3Frame = 1000000 * 1152 / 44100;

class TContainerTest : public TReEncodeOutputsTest,
                       public ::testing::WithParamInterface<TContainerCase> {};

TEST_P(TContainerTest, DurationsMatchTheInput) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    const TContainerCase& c = GetParam();
    const std::string output = FreshOutput(std::string("outputs-") + c.Name + "." + c.Extension);
    ASSERT_TRUE(Run({input}, c.Options, output));
    const TMediaPackets encoded = ReadPackets(output);
    ASSERT_EQ(encoded.Error, "");
    const TStreamPackets* video = encoded.Of(AVMEDIA_TYPE_VIDEO);
    ASSERT_EQ(video != nullptr, c.Video);
    const TStreamSpan sound = StreamSpan(output, AVMEDIA_TYPE_AUDIO);
    // An output with pictures starts with the first of them: the sound before it is cut.
    const TStreamSpan sourceSound = StreamSpan(input, AVMEDIA_TYPE_AUDIO);
    const int64_t cut =
        c.Video
            ? std::max<int64_t>(0, StreamSpan(input, AVMEDIA_TYPE_VIDEO).Start - sourceSound.Start)
            : 0;
    EXPECT_NEAR(double(sound.Length()), double(sourceSound.Length() - cut),
                30000 + double(c.AudioSlack));
    EXPECT_TRUE(encoded.Of(AVMEDIA_TYPE_AUDIO)->Monotonic);
    if (!video) return;
    EXPECT_TRUE(video->Monotonic);
    const TStreamSpan pictures = StreamSpan(output, AVMEDIA_TYPE_VIDEO);
    EXPECT_NEAR(double(pictures.Length()), 2e6, 40000);  // one frame
    EXPECT_NEAR(double(std::max<int64_t>(sound.Start, 0)), double(pictures.Start), 30000);
}

// Matroska has no options, so it also covers the default codecs. ProgramStream names its format
// with "f" instead of leaving the choice to the extension. Each Name becomes part of the test's
// name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Containers, TContainerTest,
    ::testing::Values(
        TContainerCase{"Mp4", "mp4", {{"vcodec", "libx264"}, {"acodec", "aac"}}, true},
        TContainerCase{"Matroska", "mkv", {}, true},
        // MP3 packets keep the encoder's delay and a whole last frame, which AVI and MP3
        // files cannot trim by timestamps.
        TContainerCase{
            "Avi", "avi", {{"vcodec", "mpeg4"}, {"acodec", "libmp3lame"}}, true, kMp3Frame},
        TContainerCase{"ProgramStream",
                       "mpg",
                       {{"f", "vob"}, {"vcodec", "mpeg2video"}, {"acodec", "mp2"}},
                       true},
        TContainerCase{"AudioOnlyM4a", "m4a", {{"vn", "1"}, {"acodec", "aac"}}, false},
        TContainerCase{
            "AudioOnlyMp3", "mp3", {{"vn", "1"}, {"acodec", "libmp3lame"}}, false, kMp3Frame}),
    [](const auto& info) { return std::string(info.param.Name); });

// The source has 50 pictures. At 30 per second about 10 must be repeated to reach 60, and at 20
// per second about 10 must be dropped to leave 40. The count may be off by one at the end.
TEST_F(TReEncodeOutputsTest, FrameRatesAreKeptByDuplicatingOrDropping) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    for (const auto& [rate, frames] : {std::pair{"30", 60}, std::pair{"20", 40}}) {
        TCustomFFmpeg rateJob;
        rateJob.ResetJob();
        const std::string output = FreshOutput(std::string("rate-") + rate + ".mp4");
        ASSERT_TRUE(Describe(rateJob, {input}, {{"r", rate}, {"vsync", "1"}, {"an", "1"}}, output));
        rateJob.StartJob(false);
        const TMediaPackets written = ReadPackets(output);
        ASSERT_TRUE(written.Of(AVMEDIA_TYPE_VIDEO));
        EXPECT_NEAR(written.Of(AVMEDIA_TYPE_VIDEO)->Count, frames, 1) << rate;
        // The last picture is not held beyond its own time: within one output frame.
        EXPECT_NEAR(double(StreamSpan(output, AVMEDIA_TYPE_VIDEO).Length()), 2e6, 2e6 / frames + 1)
            << rate;
    }
}

TEST_F(TReEncodeOutputsTest, CropScaleAndFiltersGiveTheAskedSize) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    // The first case crops 120 lines to 80 before it scales, the second scales and runs a filter.
    // Both must end at 96x48, so neither cropping nor filtering may change the size asked for.
    const TOptionList cases[] = {
        {{"croptop", "20"}, {"cropbottom", "20"}, {"s", "96x48"}},
        {{"s", "96x48"}, {"vf", "hflip"}},
    };
    for (const TOptionList& options : cases) {
        TCustomFFmpeg sizeJob;
        sizeJob.ResetJob();
        const std::string output = FreshOutput("sized.mkv");
        ASSERT_TRUE(Describe(sizeJob, {input}, options, output));
        sizeJob.StartJob(false);
        // The size checks run once per decoded picture and would pass on an empty file. The count
        // proves that they ran, and that no picture was lost.
        int pictures = 0;
        DecodeFile(output, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* frame, int64_t) {
            ++pictures;
            EXPECT_EQ(frame->width, 96);
            EXPECT_EQ(frame->height, 48);
        });
        EXPECT_EQ(pictures, 50);
    }
}

// If samples of one rate were timed at the other, the sound would last twice or half as long, far
// outside the 30 ms allowed.
TEST_F(TReEncodeOutputsTest, HalfTheRateInMonoKeepsTheDuration) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    const std::string output = FreshOutput("mono.m4a");
    ASSERT_TRUE(Run({input}, {{"vn", "1"}, {"ar", "22050"}, {"ac", "1"}}, output));
    EXPECT_NEAR(double(StreamSpan(output, AVMEDIA_TYPE_AUDIO).Length()),
                double(StreamSpan(input, AVMEDIA_TYPE_AUDIO).Length()), 30000);
    // These keep the values of the last decoded frame. They start at 0, so an output without any
    // sound fails the checks as well.
    int channels = 0, rate = 0;
    DecodeFile(output, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame, int64_t) {
        channels = frame->ch_layout.nb_channels;
        rate = frame->sample_rate;
    });
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
}

TEST_F(TReEncodeOutputsTest, AsyncPutsSilenceBeforeSoundThatStartsLate) {
    // Pictures and sound come from separate files so that an offset can move one without the
    // other.
    TTestMediaSpec pictures = Source(), sound = Source();
    pictures.AudioCodec.clear();
    sound.VideoCodec.clear();
    const std::string video = MediaFile("outputs-pictures.mkv", pictures);
    const std::string audio = MediaFile("outputs-sound.mkv", sound);
    // The order matters: the pictures are opened before "itsoffset" is set, so the offset falls on
    // the sound file that Run opens next. Set earlier, it would apply to the pictures.
    ASSERT_TRUE(job.OpenInput(video));
    job.SetEngineOption("itsoffset", "0.5");
    const std::string output = FreshOutput("late-sound.mkv");
    // PCM keeps the inserted silence exact, where a lossy codec could smear the tone into it. It
    // also lets the samples be read back as plain 16-bit values.
    ASSERT_TRUE(Run({audio}, {{"async", "1"}, {"acodec", "pcm_s16le"}}, output));
    const TStreamSpan written = StreamSpan(output, AVMEDIA_TYPE_AUDIO);
    EXPECT_NEAR(double(written.Start), double(StreamSpan(output, AVMEDIA_TYPE_VIDEO).Start), 30000);
    // The silence counts as sound: 0.5 s of it and about 2 s of tone make about 2.5 s.
    EXPECT_NEAR(double(written.Length()),
                0.5e6 + double(StreamSpan(audio, AVMEDIA_TYPE_AUDIO).Length()), 30000);
    // Half a second of silence, then the tone.
    int64_t loudBefore = 0, loudAfter = 0;
    // Each frame is sorted as a whole by its start time. The limit lies 20 ms before the half
    // second, because the tone may begin slightly early within the tolerance above. The two
    // channels are interleaved, hence twice nb_samples values.
    DecodeFile(output, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame, int64_t pts) {
        const auto* samples = reinterpret_cast<const int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples * 2; ++i)
            if (std::abs(samples[i]) > 1000) ++(pts < 480000 ? loudBefore : loudAfter);
    });
    EXPECT_EQ(loudBefore, 0);
    // 44100 values are half a second of stereo, a quarter of the tone, so quiet stretches of the
    // wave do not matter.
    EXPECT_GT(loudAfter, 44100);
}

TEST_F(TReEncodeOutputsTest, VolumeScalesTheSound) {
    TTestMediaSpec sound = Source();
    sound.VideoCodec.clear();
    const std::string input = MediaFile("outputs-sound.mkv", sound);
    // Converts the same sound with the given "vol" and returns the largest absolute sample, with a
    // job and a file of its own for each volume.
    const auto peak = [&](const char* volume) {
        TCustomFFmpeg volumeJob;
        volumeJob.ResetJob();
        const std::string output = FreshOutput(std::string("volume-") + volume + ".wav");
        EXPECT_TRUE(Describe(volumeJob, {input}, {{"vol", volume}}, output));
        volumeJob.StartJob(false);
        int loudest = 0;
        DecodeFile(output, AVMEDIA_TYPE_AUDIO, [&](const AVFrame* frame, int64_t) {
            const auto* samples = reinterpret_cast<const int16_t*>(frame->data[0]);
            for (int i = 0; i < frame->nb_samples * 2; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
        });
        return double(loudest);
    };
    // 256 leaves the sound as it is and serves as the measure for the others. It must be clearly
    // audible, or silence would satisfy both comparisons below.
    const double unchanged = peak("256");
    ASSERT_GT(unchanged, 1000);
    // Doubling stops at the largest 16-bit sample: a peak of 5000 should become 10000, while one
    // of 20000 should become 32767 and not wrap around.
    EXPECT_NEAR(peak("512"), std::min(2 * unchanged, 32767.0), 0.02 * unchanged);
    EXPECT_NEAR(peak("128"), 0.5 * unchanged, 0.02 * unchanged);
}

TEST_F(TReEncodeOutputsTest, TheOutputHookDrawsIntoTheFileAndPreviewsAreRationed) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    int hooked = 0, previews = 0;
    // Blackens a square of 40 by 40 pixels at 3 bytes each, from column 40 and row 40. It is
    // centred in the 120 rows, so the check below holds whether rows count from the top or the
    // bottom.
    job.VideoHooks().OutputHook = [&](TBitmap& bitmap, bool&, bool&, int64_t, int) {
        ++hooked;
        for (int row = 40; row < 80; ++row)
            std::fill_n(bitmap.ScanLine(row) + 40 * 3, 40 * 3, uint8_t(0));
    };
    job.VideoHooks().Preview.BitmapHandler = [&](const TBitmap&, int64_t, int) { ++previews; };
    job.VideoHooks().Preview.SetFlags(kPreviewBitmapFlag);
    const std::string output = FreshOutput("hooked.mp4");
    // The previews are limited in real time, not in media time, so the bound needs the time the
    // run took.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run({input}, {{"an", "1"}}, output));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(hooked, 50);
    EXPECT_GE(previews, 1);
    // At most ten previews a second, plus the first: a run of 0.35 s may give int(3.5) + 1 = 4.
    EXPECT_LE(previews, int(seconds * 10) + 1);
    int black = 0;
    DecodeFile(output, AVMEDIA_TYPE_VIDEO, [&](const AVFrame* frame, int64_t) {
        // Column 60, row 60 is the middle of the square, away from edges that compression blurs.
        // Black luma is 16 in the usual video range, and 40 leaves room for coding loss.
        black += frame->data[0][60 * frame->linesize[0] + 60] < 40;
    });
    EXPECT_EQ(black, 50);
}

// Jobs that run at once never share a log: by default it lies beside the output.
TEST_F(TReEncodeOutputsTest, BothPassesOfAnOutputFindTheirLogBesideIt) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    const std::string output = TestFolder() + "two-pass-default.mkv";
    for (const char* pass : {"1", "2"}) {
        FreshOutput("two-pass-default.mkv");  // an output is always a new file
        TCustomFFmpeg passJob;
        passJob.ResetJob();
        TRunRecord passRecord;
        Record(passJob, passRecord);
        ASSERT_TRUE(
            Describe(passJob, {input}, {{"vcodec", "mpeg4"}, {"an", "1"}, {"pass", pass}}, output));
        passJob.StartJob(false);
        EXPECT_TRUE(passRecord.Finished) << pass << passRecord.ErrorMessage;
        EXPECT_TRUE(std::filesystem::exists(output + "-ffmpeg2pass-0.log")) << pass;
    }
    EXPECT_FALSE(std::filesystem::exists("ffmpeg2pass-0.log"));
}

TEST_F(TReEncodeOutputsTest, TwoPassesWriteAndReadTheirLog) {
    const std::string input = MediaFile("outputs-source.mkv", Source());
    for (const char* codec : {"mpeg4", "libx264"}) {
        // Each codec has its own prefix, because one encoder cannot use the statistics another
        // wrote. The engine adds "-0.log" to it.
        const std::string prefix = TestFolder() + "passes-" + codec;
        for (const char* pass : {"1", "2"}) {
            TCustomFFmpeg passJob;
            passJob.ResetJob();
            TRunRecord passRecord;
            Record(passJob, passRecord);
            const std::string output = FreshOutput(std::string("pass-") + codec + pass + ".mkv");
            ASSERT_TRUE(Describe(passJob, {input},
                                 {{"vcodec", codec},
                                  {"an", "1"},
                                  {"b", "200000"},
                                  {"pass", pass},
                                  {"passlogfile", prefix}},
                                 output));
            passJob.StartJob(false);
            EXPECT_TRUE(passRecord.Finished) << codec << pass << passRecord.ErrorMessage;
            // The first pass is judged by its log, which must hold more than 100 bytes, and the
            // second by its file, which must have all 50 pictures.
            if (std::string(pass) == "1")
                EXPECT_GT(std::filesystem::file_size(prefix + "-0.log"), 100u) << codec;
            else
                EXPECT_EQ(ReadPackets(output).Of(AVMEDIA_TYPE_VIDEO)->Count, 50) << codec;
        }
    }
}

}  // namespace
