// Creating outputs and their streams.
#include <filesystem>
#include <mutex>

#include "EngineFixtures.h"
#include "FFLoad.h"
#include "TemporaryOutput.h"

namespace {

class TOutputTest : public TJobTest {
  protected:
    std::string Out(const std::string& name) { return TestFolder() + name; }
    const TOutputFileStream& Stream(int index) const {
        return job.Files().OutputFile(job.Files().OutputCount() - 1).Streams.at(size_t(index));
    }
    std::vector<AVMediaType> StreamTypes() const {
        std::vector<AVMediaType> types;
        for (const TOutputFileStream& stream :
             job.Files().OutputFile(job.Files().OutputCount() - 1).Streams)
            types.push_back(stream.Encoder->codec_type);
        return types;
    }
    std::string AudioVideoFile() {
        TTestMediaSpec spec = SmallVideo(1);
        spec.AudioCodec = "aac";
        return MediaFile("av-44k.mkv", spec);
    }
};

TEST_F(TOutputTest, StreamsFollowTheKindsTheInputsHave) {
    ASSERT_TRUE(job.OpenInput(MediaFile("small.mkv", SmallVideo(2))));
    ASSERT_EQ(job.AddOutput(Out("video-only.mkv"), false), 1) << job.LastErrorText();
    EXPECT_EQ(StreamTypes(), std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO});

    job.ResetJob();
    ASSERT_TRUE(job.OpenInput(AudioVideoFile()));
    // Set after opening, so it keeps audio out of the output. Set before, it would have discarded
    // the input's audio stream.
    job.SetEngineOption("an", "1");
    ASSERT_EQ(job.AddOutput(Out("no-audio.mkv"), false), 1) << job.LastErrorText();
    EXPECT_EQ(StreamTypes(), std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO});

    // This option is not used up by an output, so it has to be switched back before the next one.
    job.SetEngineOption("an", "0");
    // AddOutput returns the number of outputs so far: this is the second since the reset.
    ASSERT_EQ(job.AddOutput(Out("both.mp4"), false), 2) << job.LastErrorText();
    EXPECT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}));
    // The format's default encoders, with global headers as MP4 wants them.
    EXPECT_STREQ(Stream(0).Codec->name, "libx264");
    EXPECT_STREQ(Stream(1).Codec->name, "aac");
    EXPECT_TRUE(Stream(0).Encoder->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    EXPECT_TRUE(Stream(1).Encoder->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    // Rate and channels are taken over from the input, as no option asks for others.
    EXPECT_EQ(Stream(1).Encoder->sample_rate, 44100);
    EXPECT_EQ(Stream(1).Encoder->ch_layout.nb_channels, 2);
}

TEST_F(TOutputTest, SubtitlesGetTheFormatsDefaultEncoder) {
    TTestMediaSpec spec = SmallVideo(1);
    spec.Subtitles = true;
    ASSERT_TRUE(job.OpenInput(MediaFile("subtitled.mkv", spec)));
    ASSERT_EQ(job.AddOutput(Out("subtitled.mkv"), false), 1) << job.LastErrorText();
    ASSERT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_SUBTITLE}));
    ASSERT_NE(Stream(1).Codec, nullptr);
    EXPECT_EQ(Stream(1).Codec->id, AV_CODEC_ID_ASS);
}

TEST_F(TOutputTest, JoiningAddsUpTheKnownDurations) {
    ASSERT_TRUE(job.OpenInput(MediaFile("ten.mkv", SmallVideo(10))));
    ASSERT_TRUE(job.OpenInput(MediaFile("twenty.mkv", SmallVideo(20))));
    TTestMediaSpec raw = SmallVideo(1);
    raw.Format = "h264";  // an elementary stream knows no duration
    ASSERT_TRUE(job.OpenInput(MediaFile("raw.h264", raw)));
    EXPECT_EQ(job.Files().InputFile(2).Context->duration, AV_NOPTS_VALUE);

    ASSERT_EQ(job.AddOutput(Out("joined.mkv"), true), 3) << job.LastErrorText();
    EXPECT_TRUE(job.Files().Joining());
    EXPECT_NEAR(double(job.Files().ProgressTotal()), 30e6, 0.1e6);
    EXPECT_EQ(&job.Files().OutputFile(0), &job.Files().OutputFile(2));
    EXPECT_EQ(job.AddOutput(Out("second.mkv"), false), -1);
    EXPECT_EQ(job.LastErrorText(), "Cannot join more than one output file.");
}

TEST_F(TOutputTest, ExperimentalEncodersNeedTheStrictSetting) {
    job.SetEngineOption("vcodec", "avui");
    EXPECT_EQ(job.AddOutput(Out("avui.mov"), false), -1);
    EXPECT_EQ(job.LastErrorText(),
              "new_video_stream fail: encoder 'avui' is experimental and might produce bad "
              "results.\r\nAdd '-strict experimental' if you want to use it.");
    EXPECT_EQ(job.Files().OutputCount(), 0);

    job.SetEngineOption("vn", "1");
    job.SetEngineOption("sn", "1");
    job.SetEngineOption("acodec", "opus");
    EXPECT_EQ(job.AddOutput(Out("opus.mkv"), false), -1);
    EXPECT_EQ(job.LastErrorText(),
              "new_audio_stream fail: encoder 'opus' is experimental and might produce bad "
              "results.\r\nAdd '-strict experimental' if you want to use it.\r\n"
              "Or use the non experimental encoder 'libopus'.");

    job.SetEngineOption("strict", "experimental");
    job.SetEngineOption("acodec", "opus");
    ASSERT_EQ(job.AddOutput(Out("opus.mkv"), false), 1) << job.LastErrorText();
    EXPECT_STREQ(Stream(0).Codec->name, "opus");
}

TEST_F(TOutputTest, UnsupportedSampleRatesBecomeTheNearestOne) {
    TLogCapture log;
    for (const auto& [name, value] :
         {std::pair{"vn", "1"}, {"sn", "1"}, {"acodec", "ac3"}, {"ar", "44000"}})
        job.SetEngineOption(name, value);
    ASSERT_EQ(job.AddOutput(Out("ac3.mkv"), false), 1) << job.LastErrorText();
    EXPECT_EQ(Stream(0).Encoder->sample_rate, 44100);
    EXPECT_EQ(Stream(0).Encoder->time_base.den, 44100);
    EXPECT_TRUE(log.Has(llWarning,
                        "Requested sampling rate unsupported using closest supported "
                        "(44100)"));
}

TEST_F(TOutputTest, TheFirstMetadataValueForAKeyStays) {
    job.SetEngineOption("metadata", "title=A");
    job.SetEngineOption("metadata", "title=B");
    job.SetEngineOption("metadata", "comment=C");
    job.SetEngineOption("timestamp", "2020-01-02 03:04:05Z");
    ASSERT_TRUE(job.OpenInput(MediaFile("small.mkv", SmallVideo(2))));
    ASSERT_EQ(job.AddOutput(Out("tagged.mkv"), false), 1) << job.LastErrorText();
    const AVDictionary* metadata = job.Files().OutputFile(0).Context->metadata;
    EXPECT_STREQ(FF.av_dict_get(metadata, "title", nullptr, 0)->value, "A");
    EXPECT_STREQ(FF.av_dict_get(metadata, "comment", nullptr, 0)->value, "C");
    EXPECT_STREQ(FF.av_dict_get(metadata, "creation_time", nullptr, 0)->value,
                 "2020-01-02T03:04:05.000000Z");
    EXPECT_TRUE(job.Options().Metadata.empty());  // consumed by the file
}

TEST_F(TOutputTest, FormatAndFileRefusals) {
    job.SetEngineOption("f", "nosuch");
    EXPECT_EQ(job.AddOutput(Out("x.mkv"), false), -1);
    EXPECT_EQ(job.LastErrorText(),
              "Requested output format 'nosuch' is not a suitable output format");
    job.SetEngineOption("f", "");
    EXPECT_EQ(job.AddOutput(Out("x.nosuchext"), false), -1);
    EXPECT_EQ(job.LastErrorText(),
              "Unable to find a suitable output format for '" + Out("x.nosuchext") + "'");
    const std::string hidden = Out("no-folder/x.mkv");
    EXPECT_EQ(job.AddOutput(hidden, false), -1);
    EXPECT_EQ(job.LastErrorText(), hidden + ": No such file or directory");
    job.SetEngineOption("f", "webm_chunk");  // writes numbered files
    EXPECT_EQ(job.AddOutput(Out("chunk.webm"), false), -1);
    EXPECT_EQ(job.LastErrorText(), Out("chunk.webm") + ": Number syntax expected in filename");
    EXPECT_EQ(job.Files().OutputCount(), 0);
}

TEST_F(TOutputTest, StreamOptionsAreConsumedByTheirStream) {
    ASSERT_TRUE(job.OpenInput(AudioVideoFile()));
    for (const auto& [name, value] : {std::pair{"streamid", "0:33"},
                                      {"vlang", "eng"},
                                      {"vbsf", "null"},
                                      {"atag", "mp4a"},
                                      {"vcodec", "mpeg4"}})
        job.SetEngineOption(name, value);
    ASSERT_EQ(job.AddOutput(Out("ids.mkv"), false), 1) << job.LastErrorText();
    EXPECT_EQ(Stream(0).Stream->id, 33);
    EXPECT_STREQ(FF.av_dict_get(Stream(0).Stream->metadata, "language", nullptr, 0)->value, "eng");
    EXPECT_EQ(Stream(0).Filters.size(), 1u);
    EXPECT_EQ(Stream(1).Encoder->codec_tag, MKTAG('m', 'p', '4', 'a'));
    const TJobOptions& o = job.Options();
    EXPECT_TRUE(o.Kinds[skVideo].Filters.empty());
    EXPECT_EQ(o.Kinds[skVideo].Language, "");
    EXPECT_EQ(o.Kinds[skVideo].CodecName, "");
    EXPECT_EQ(o.StreamIds[0], 0);
    EXPECT_EQ(o.FramePixFmt, AV_PIX_FMT_NONE);

    job.SetEngineOption("newvideo", "");  // another stream for the last file
    EXPECT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO,
                                                       AVMEDIA_TYPE_VIDEO}));
    EXPECT_EQ(Stream(2).Stream->id, 0);
}

TEST_F(TOutputTest, VideoEncoderTakesTheVideoOptions) {
    std::string matrix = "8";
    for (int i = 1; i < 64; ++i) matrix += ",16";
    for (const auto& [name, value] : {std::pair{"an", "1"},
                                      {"sn", "1"},
                                      {"vcodec", "mpeg2video"},
                                      {"s", "64x48"},
                                      {"r", "26"},
                                      {"pix_fmt", "rgb24"},
                                      {"aspect", "4:3"},
                                      {"qscale", "4"},
                                      {"intra", "1"},
                                      {"rc_override", "0,100,2/101,200,-50"},
                                      {"pass", "1"},
                                      {"dc", "9"},
                                      {"intra_matrix", matrix.c_str()},
                                      {"bufsize", "400000"}})
        job.SetEngineOption(name, value);
    ASSERT_EQ(job.AddOutput(Out("mpeg2.mkv"), false), 1) << job.LastErrorText();
    const AVCodecContext& encoder = *Stream(0).Encoder;
    EXPECT_EQ(encoder.time_base.num, 1);  // 26 is no MPEG-2 rate: the nearest is
    EXPECT_EQ(encoder.time_base.den, 25);
    EXPECT_EQ(encoder.pix_fmt, AV_PIX_FMT_YUV420P);  // the encoder's first
    EXPECT_EQ(encoder.width, 64);
    EXPECT_EQ(encoder.sample_aspect_ratio.num, 1);
    EXPECT_EQ(encoder.sample_aspect_ratio.den, 1);
    EXPECT_TRUE(encoder.flags & AV_CODEC_FLAG_QSCALE);
    EXPECT_TRUE(encoder.flags & AV_CODEC_FLAG_PASS1);
    EXPECT_EQ(encoder.global_quality, 4 * FF_QP2LAMBDA);
    EXPECT_EQ(encoder.gop_size, 0);
    EXPECT_EQ(encoder.intra_dc_precision, 1);
    EXPECT_EQ(encoder.rc_initial_buffer_occupancy, 300000);
    ASSERT_EQ(encoder.rc_override_count, 2);
    EXPECT_EQ(encoder.rc_override[0].qscale, 2);
    EXPECT_FLOAT_EQ(encoder.rc_override[1].quality_factor, 0.5f);
    ASSERT_NE(encoder.intra_matrix, nullptr);
    EXPECT_EQ(encoder.intra_matrix[63], 16);

    job.SetEngineOption("rc_override", "0,100");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("newvideo", ""); }), "error parsing rc_override");
}

TEST_F(TOutputTest, CopiedVideoKeepsTheInputsAspect) {
    TTestMediaSpec spec = SmallVideo(0.2);
    spec.Width = 720;
    spec.Height = 576;
    spec.SampleAspect = {16, 15};
    ASSERT_TRUE(job.OpenInput(MediaFile("720x576-16.mkv", spec)));
    job.SetEngineOption("vcodec", "copy");
    ASSERT_EQ(job.AddOutput(Out("copy.mkv"), false), 1) << job.LastErrorText();
    EXPECT_TRUE(Stream(0).StreamCopy);
    // A copied stream has no encoder, so code that uses Codec has to look at StreamCopy first.
    EXPECT_EQ(Stream(0).Codec, nullptr);
    // The shape of the pixels is taken from the input: 16:15 shows a 720x576 picture as 4:3.
    EXPECT_EQ(Stream(0).Stream->sample_aspect_ratio.num, 16);
    EXPECT_EQ(Stream(0).Stream->sample_aspect_ratio.den, 15);
    EXPECT_FALSE(job.Options().Kinds[skVideo].StreamCopy);
}

TEST_F(TOutputTest, EncoderOptionsTheLibraryDoesNotShareReachTheirEncoder) {
    ASSERT_TRUE(job.OpenInput(MediaFile("small.mkv", SmallVideo(2))));
    // Private options of an encoder, set before the codec is named: they are kept until the stream
    // is created and then passed to whichever encoder it gets.
    job.SetEngineOption("crf", "28");
    job.SetEngineOption("preset", "veryfast");
    job.SetEngineOption("vcodec", "libx264");
    ASSERT_EQ(job.AddOutput(Out("crf.mkv"), false), 1) << job.LastErrorText();
    // The library prints the number as a float, hence the zeros.
    EXPECT_EQ(OptionValue(Stream(0).Encoder->priv_data, "crf"), "28.000000");
    EXPECT_EQ(OptionValue(Stream(0).Encoder->priv_data, "preset"), "veryfast");
}

TEST_F(TOutputTest, Libx265ConsoleOutputFollowsTheLoggerUnlessTheJobSetsIt) {
    ASSERT_TRUE(job.OpenInput(MediaFile("small.mkv", SmallVideo(2))));
    const TLogLevel saved = GetLogger().LogLevel();
    GetLogger().SetLogLevel(llWarning);
    job.SetEngineOption("vcodec", "libx265");
    ASSERT_EQ(job.AddOutput(Out("quiet.mkv"), false), 1) << job.LastErrorText();
    EXPECT_EQ(OptionValue(Stream(0).Encoder->priv_data, "x265-params"), "log-level=warning");
    job.SetEngineOption("x265-params", "log-level=debug");
    job.SetEngineOption("vcodec", "libx265");
    ASSERT_EQ(job.AddOutput(Out("chatty.mkv"), false), 2) << job.LastErrorText();
    EXPECT_EQ(OptionValue(job.Files().OutputFile(1).Streams[0].Encoder->priv_data, "x265-params"),
              "log-level=debug");
    GetLogger().SetLogLevel(saved);
}

TEST_F(TOutputTest, RecordStreamsTakeTheirPerStreamOptions) {
    const std::string input = AudioVideoFile();
    for (const char* mainCodec : {"", "libmp3lame"}) {
        SCOPED_TRACE(mainCodec);
        job.ResetJob();
        ASSERT_TRUE(job.OpenInput(input));
        TOutputOptions record;
        record.AudioCodec = mainCodec;
        record.ExtOptions =
            "acodec=mp2<CRLF>newaudio=<CRLF>vcodec=mpeg4\r\nnewvideo=\nvcodec=mjpeg\nnewvideo=";
        job.OptionStage().ApplyOutputOptions(record, Out("record.mkv"));
        ASSERT_EQ(job.AddOutput(record.FileName, false), 1) << job.LastErrorText();
        job.OptionStage().AddRecordStreams(record);
        ASSERT_EQ(job.Files().OutputFile(0).Streams.size(), 5u);
        EXPECT_STREQ(Stream(0).Codec->name, "mpeg4");
        EXPECT_STREQ(Stream(1).Codec->name, *mainCodec ? mainCodec : "mp2");
        EXPECT_STREQ(Stream(2).Codec->name, "mp2");
        EXPECT_STREQ(Stream(3).Codec->name, "mpeg4");
        EXPECT_STREQ(Stream(4).Codec->name, "mjpeg");
    }
}

// The records as the encoder component hands them over; the encoders must then open.
TEST_F(TOutputTest, ATypicalConversionGivesEncodersThatOpen) {
    TInputOptions input;
    input.StartTime = 200000;
    job.OptionStage().ApplyInputOptions(input, AudioVideoFile());
    ASSERT_TRUE(job.OpenInput(input.FileName)) << job.LastErrorText();
    TOutputOptions record;
    record.VideoCodec = "libx264";
    record.VideoPreset = "libx264-default";
    record.AudioCodec = "aac";
    record.FrameSize = "96x64";
    record.AspectRatio = "16:9";
    record.VideoBitrate = 300000;
    record.AudioBitrate = 96000;
    record.AudioSampleRate = 32000;
    record.RecordingTime = 500000;
    record.VideoOutputHook = true;
    job.OptionStage().ApplyOutputOptions(record, Out("typical.mp4"));
    ASSERT_EQ(job.AddOutput(record.FileName, record.Join), 1) << job.LastErrorText();
    job.OptionStage().AddRecordStreams(record);
    ASSERT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}));
    const AVCodecContext& video = *Stream(0).Encoder;
    EXPECT_EQ(video.width, 96);
    EXPECT_EQ(video.bit_rate, 300000);
    EXPECT_EQ(video.refs, 3);  // from the preset
    EXPECT_EQ(video.sample_aspect_ratio.num, 32);
    EXPECT_EQ(video.sample_aspect_ratio.den, 27);
    EXPECT_EQ(OptionValue(video.priv_data, "direct-pred"), "1");  // spatial
    EXPECT_EQ(Stream(1).Encoder->bit_rate, 96000);
    EXPECT_EQ(Stream(1).Encoder->sample_rate, 32000);
    EXPECT_EQ(job.Files().ProgressTotal(), 500000);
    for (const TOutputFileStream& stream : job.Files().OutputFile(0).Streams) {
        std::lock_guard<std::mutex> lock(CodecLock());
        EXPECT_GE(FF.avcodec_open2(stream.Encoder.get(), stream.Codec, nullptr), 0)
            << stream.Codec->name;
    }
}

TEST_F(TOutputTest, AJobTakesAtMostTwentyOutputs) {
    for (int i = 0; i < kMaxFiles; ++i) {
        job.SetEngineOption("f", "null");
        ASSERT_EQ(job.AddOutput(Out("null"), false), i + 1) << job.LastErrorText();
    }
    TOutputOptions record;
    EXPECT_EQ(ErrorOf([&] { job.OptionStage().ApplyOutputOptions(record, Out("x.mkv")); }),
              "max output files 20 reached");
}

// An output is written under a hidden name beside its final one, until it is complete.
TEST_F(TOutputTest, ReleaseDeletesOutputsThatStayedEmpty) {
    const std::string path = Out("empty.mkv");
    ASSERT_TRUE(job.OpenInput(MediaFile("small.mkv", SmallVideo(2))));
    ASSERT_EQ(job.AddOutput(path, false), 1) << job.LastErrorText();
    const std::string writing = job.Files().OutputFile(0).WritingName;
    EXPECT_EQ(std::filesystem::path(writing).parent_path(),
              std::filesystem::path(path).parent_path());
    EXPECT_TRUE(IsTemporaryOutputName(writing)) << writing;
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_FALSE(std::filesystem::exists(path));
    job.ReleaseAll();
    EXPECT_FALSE(std::filesystem::exists(writing));
    EXPECT_EQ(job.Files().OutputCount(), 0);
    EXPECT_EQ(job.Files().InputCount(), 0);
}

}  // namespace
