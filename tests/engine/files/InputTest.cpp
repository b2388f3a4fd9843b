// Opening inputs: probing, refusals, and what an input leaves in the option state.
#include <fstream>

#include "EngineFixtures.h"
#include "FFHandles.h"

namespace {

// A copy of the file whose timestamps start `seconds` later.
std::string ShiftedCopy(const std::string& source, const std::string& name, double seconds) {
    const std::string target = TestFolder() + name;
    AVFormatContext* input = nullptr;
    // Nothing has to be closed on this path: the library frees the context when opening fails.
    if (FF.avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << source;
        return {};
    }
    AVFormatContext* output = nullptr;
    FF.avformat_alloc_output_context2(&output, nullptr, nullptr, target.c_str());
    // Releases the output context when the function returns; its file handle is closed separately
    // below.
    const TFormatContextPtr owned(output);
    // Streams are created in the input's order, so a packet's stream index is valid for both
    // files.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = FF.avformat_new_stream(output, nullptr);
        FF.avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar);
        stream->time_base = input->streams[i]->time_base;
    }
    // The offset is in microseconds, so 1.4 seconds become 1,400,000. The muxer adds it to each
    // packet, and the loop below need not.
    output->output_ts_offset = int64_t(seconds * AV_TIME_BASE);
    EXPECT_GE(FF.avio_open2(&output->pb, target.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), 0);
    EXPECT_GE(FF.avformat_write_header(output, nullptr), 0);
    const TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(input, packet.get()) >= 0) {
        // The muxer may have picked another time base while writing the header, so times are
        // converted to the one the stream has now.
        FF.av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                                output->streams[packet->stream_index]->time_base);
        // Takes over the packet's data and leaves the packet blank, so the next read can reuse it
        // without an unref.
        FF.av_interleaved_write_frame(output, packet.get());
    }
    // Writes out what the muxer still holds, so it must come before the file is closed.
    FF.av_write_trailer(output);
    FF.avio_closep(&output->pb);
    FF.avformat_close_input(&input);
    return target;
}

std::string TextFile(const std::string& name, const std::string& text) {
    const std::string path = TestFolder() + name;
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of the statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

using TInputTest = TJobTest;

TEST_F(TInputTest, AnInputFillsTheOptionStateFromItsStreams) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    spec.SampleRate = 48000;
    spec.Channels = 1;
    const std::string file = MediaFile("av.mkv", spec);
    ASSERT_TRUE(job.OpenInput(file)) << job.LastErrorText();
    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.FrameWidth, 64);
    EXPECT_EQ(o.FrameHeight, 64);
    EXPECT_EQ(o.FramePixFmt, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(o.FrameRate.num, 25);
    EXPECT_EQ(o.FrameRate.den, 1);
    EXPECT_EQ(o.AudioSampleRate, 48000);
    EXPECT_EQ(o.AudioChannels, 1);
    EXPECT_EQ(o.AudioChannelMask, AV_CH_LAYOUT_MONO);
    EXPECT_EQ(o.AudioSampleFmt, AV_SAMPLE_FMT_FLTP);
    ASSERT_EQ(job.Files().InputCount(), 1);
    EXPECT_NEAR(double(job.Files().ProgressTotal()), 1e6, 1e5);
    // Decoders get their stream's parameters (their threads when they open).
    const TInputFileStream& video = job.Files().InputFile(0).Streams.at(0);
    EXPECT_EQ(video.Decoder->width, 64);
    EXPECT_EQ(video.ForcedDecoder, nullptr);
}

// A picture size with the shape of its pixels, and the display aspect that should follow from
// both.
struct TAspectCase {
    int Width, Height;
    AVRational SampleAspect;
    float DisplayAspect;
};

class TInputAspectTest : public TJobTest, public ::testing::WithParamInterface<TAspectCase> {};

// The display aspect is width / height times the sample aspect: 720/576 is 1.25, and times 16/15
// that gives 4:3.
TEST_P(TInputAspectTest, AspectComesFromTheSampleAspect) {
    const TAspectCase& c = GetParam();
    TTestMediaSpec spec = SmallVideo(0.2);
    spec.Width = c.Width;
    spec.Height = c.Height;
    spec.SampleAspect = c.SampleAspect;
    // The numerator is part of the name because three cases share the size 720x576 and would
    // otherwise share a file.
    const std::string name = std::to_string(c.Width) + "x" + std::to_string(c.Height) + "-" +
                             std::to_string(c.SampleAspect.num) + ".mkv";
    ASSERT_TRUE(job.OpenInput(MediaFile(name, spec))) << job.LastErrorText();
    EXPECT_EQ(job.Options().FrameWidth, c.Width);
    EXPECT_EQ(job.Options().FrameHeight, c.Height);
    EXPECT_NEAR(job.Options().FrameAspectRatio, c.DisplayAspect, 1e-4);
}

const TAspectCase kAspects[] = {
    {720, 576, {1, 1}, 1.25f},
    {720, 576, {16, 15}, 4.0f / 3},
    {720, 576, {64, 45}, 16.0f / 9},
    // Pixels of unknown shape count as square.
    {320, 180, {0, 1}, 16.0f / 9},
};

INSTANTIATE_TEST_SUITE_P(Inputs, TInputAspectTest, ::testing::ValuesIn(kAspects));

TEST_F(TInputTest, StartTimeSeeksPastTheFilesOwnStart) {
    const std::string file = ShiftedCopy(MediaFile("small.mkv", SmallVideo(2)), "late.mkv", 1.4);
    job.SetEngineOption("ss", "0.5");
    TLogCapture log;
    ASSERT_TRUE(job.OpenInput(file)) << job.LastErrorText();
    EXPECT_EQ(job.Files().InputFile(0).Context->start_time, 1400000);
    EXPECT_EQ(job.Files().InputFile(0).TSOffset, -1900000);
    EXPECT_EQ(job.Options().StartTime, 0);  // consumed
    EXPECT_FALSE(log.Has(llVerbose, "could not seek"));

    // Without a start time only the file's own start is taken off; "copyts" keeps it.
    ASSERT_TRUE(job.OpenInput(file));
    EXPECT_EQ(job.Files().InputFile(1).TSOffset, -1400000);
    job.SetEngineOption("copyts", "");
    job.SetEngineOption("itsoffset", "3");
    ASSERT_TRUE(job.OpenInput(file));
    EXPECT_EQ(job.Files().InputFile(2).TSOffset, 3000000);
}

TEST_F(TInputTest, ProbingFailureRefusesTheInputUnlessQuiet) {
    const std::string zeros = TextFile("zeros.h264", std::string(4000, '\0'));
    TLogCapture log;
    job.SetEngineOption("f", "h264");
    EXPECT_FALSE(job.OpenInput(zeros));
    EXPECT_EQ(job.LastErrorText(), zeros + ": could not find codec parameters");
    EXPECT_TRUE(log.Has(llVerbose, zeros + ": could not find codec parameters"));
    EXPECT_EQ(job.Files().InputCount(), 0);

    job.SetEngineOption("v", "-1");
    job.SetEngineOption("f", "h264");
    EXPECT_TRUE(job.OpenInput(zeros));
}

TEST_F(TInputTest, FilesThatCannotBeOpenedGiveTheLibraryText) {
    const std::string text = TextFile("notes.txt", "just some words\n");
    job.SetEngineOption("vcodec", "h264");
    EXPECT_FALSE(job.OpenInput(text));
    EXPECT_EQ(job.LastErrorText(), text + ": Invalid data found when processing input");
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "");  // consumed all the same
    const std::string missing = TestFolder() + "missing.mkv";
    EXPECT_FALSE(job.OpenInput(missing));
    EXPECT_EQ(job.LastErrorText(), missing + ": No such file or directory");
    EXPECT_EQ(job.Files().InputCount(), 0);
}

TEST_F(TInputTest, ForcedFormatsAndDecodersAreChecked) {
    const std::string file = MediaFile("small.mkv", SmallVideo(2));
    job.SetEngineOption("f", "nosuch");
    EXPECT_EQ(ErrorOf([&] { job.OpenInput(file); }), "Unknown input format: \"nosuch\"");
    EXPECT_EQ(job.Options().ForceFormat, "");

    job.SetEngineOption("vcodec", "nosuch");
    EXPECT_FALSE(job.OpenInput(file));
    EXPECT_EQ(job.LastErrorText(), "Unknown decoder 'nosuch'");
    job.SetEngineOption("acodec", "h264");
    EXPECT_FALSE(job.OpenInput(file));
    EXPECT_EQ(job.LastErrorText(), "Invalid decoder type 'h264'");

    job.SetEngineOption("f", "matroska");
    job.SetEngineOption("vcodec", "h264");
    ASSERT_TRUE(job.OpenInput(file)) << job.LastErrorText();
    ASSERT_NE(job.Files().InputFile(0).Streams.at(0).ForcedDecoder, nullptr);
    EXPECT_STREQ(job.Files().InputFile(0).Streams.at(0).ForcedDecoder->name, "h264");
}

TEST_F(TInputTest, DisabledKindsAreDiscardedAndProgramsSelected) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    const std::string file = MediaFile("av-44k.mkv", spec);
    job.SetEngineOption("an", "1");
    ASSERT_TRUE(job.OpenInput(file)) << job.LastErrorText();
    const AVFormatContext* context = job.Files().InputFile(0).Context.get();
    EXPECT_EQ(context->streams[0]->discard, AVDISCARD_DEFAULT);
    EXPECT_EQ(context->streams[1]->discard, AVDISCARD_ALL);

    job.SetEngineOption("programid", "5");
    EXPECT_FALSE(job.OpenInput(file));
    EXPECT_EQ(job.LastErrorText(), "Specified program id not found");
    EXPECT_EQ(job.Options().ProgramID, 0);
}

}  // namespace
