// The option vocabulary: value syntax, refusals, and what each option leaves in the state.
#include "EngineFixtures.h"

namespace {

using TOptionsTest = TJobTest;

// An empty value switches the flag on, as for an option given without an argument, and "0" clears
// it again.
TEST_F(TOptionsTest, FlagsTakeEveryValueButZeroAsTrue) {
    job.SetEngineOption("vn", "");
    EXPECT_TRUE(job.Options().Kinds[skVideo].Disable);
    job.SetEngineOption("vn", "0");
    EXPECT_FALSE(job.Options().Kinds[skVideo].Disable);
    // These switch on whatever their value.
    job.SetEngineOption("copyts", "0");
    job.SetEngineOption("xerror", "0");
    EXPECT_TRUE(job.Options().CopyTs);
    EXPECT_TRUE(job.Options().ExitOnError);
}

TEST_F(TOptionsTest, ValuesReachTheirFields) {
    job.SetEngineOption("ss", "1:02:03.5");
    job.SetEngineOption("t", "90");
    job.SetEngineOption("itsoffset", "-2.25");
    job.SetEngineOption("itsscale", "19:1.5");
    job.SetEngineOption("fs", "5000000000");
    job.SetEngineOption("r", "ntsc");
    job.SetEngineOption("s", "vga");
    job.SetEngineOption("aspect", "16:9");
    job.SetEngineOption("ar", "0");  // ignored
    job.SetEngineOption("ac", "6");
    job.SetEngineOption("vtag", "DIVX");
    job.SetEngineOption("sample_fmt", "nonsense");
    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.StartTime, 3723500000);
    EXPECT_EQ(o.RecordingTime, 90000000);
    EXPECT_EQ(job.Files().ProgressTotal(), 90000000);
    EXPECT_EQ(o.InputTSOffset, -2250000);
    EXPECT_DOUBLE_EQ(o.InputTSScale[19], 1.5);
    EXPECT_EQ(o.LimitFileSize, 5000000000);
    EXPECT_EQ(o.FrameRate.num, 30000);
    EXPECT_EQ(o.FrameRate.den, 1001);
    EXPECT_EQ(o.FrameWidth, 640);
    EXPECT_EQ(o.FrameHeight, 480);
    EXPECT_FLOAT_EQ(o.FrameAspectRatio, 16.0f / 9.0f);
    EXPECT_EQ(o.AudioSampleRate, 44100);
    EXPECT_EQ(o.AudioChannels, 6);
    EXPECT_EQ(o.Kinds[skVideo].CodecTag & 0xFF, uint32_t('D'));
    EXPECT_EQ(o.Kinds[skVideo].CodecTag >> 24, uint32_t('X'));
    EXPECT_EQ(o.AudioSampleFmt, AV_SAMPLE_FMT_NONE);
}

// Only the first "=" separates key from value, so a value may itself contain the sign: "title=a=b"
// gives "title" and "a=b".
TEST_F(TOptionsTest, MetadataSplitsAtTheFirstEquals) {
    job.SetEngineOption("metadata", "title=a=b");
    ASSERT_EQ(job.Options().Metadata.size(), 1u);
    EXPECT_EQ(job.Options().Metadata[0].first, "title");
    EXPECT_EQ(job.Options().Metadata[0].second, "a=b");
}

// Without a sync pair a stream is synchronised to itself, so "0:1" gives 0, 1, 0, 1. A dot
// separates file from stream as well as a colon does, which is how "0.1:1.0" reads as stream 1 of
// file 0, synchronised to stream 0 of file 1.
TEST_F(TOptionsTest, StreamMapsTakeAnOptionalSyncPair) {
    job.SetEngineOption("map", "0:1");
    job.SetEngineOption("map", "0.1:1.0");
    job.SetEngineOption("map_meta_data", "1:0");
    const auto& maps = job.Options().StreamMaps;
    // Fatal on a mismatch, because the checks below index both entries.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ((std::vector<int>{maps[0].FileIndex, maps[0].StreamIndex, maps[0].SyncFileIndex,
                                maps[0].SyncStreamIndex}),
              (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ((std::vector<int>{maps[1].FileIndex, maps[1].StreamIndex, maps[1].SyncFileIndex,
                                maps[1].SyncStreamIndex}),
              (std::vector<int>{0, 1, 1, 0}));
    // In map_meta_data the output file comes first and the input file second.
    EXPECT_EQ(job.Options().MetaDataMaps.at(0).OutputFile, 1);
    EXPECT_EQ(job.Options().MetaDataMaps.at(0).InputFile, 0);
}

TEST_F(TOptionsTest, CropBandsComeOffTheFrameSize) {
    // The size has to be known first, since each crop option subtracts its band from the size held
    // at that moment: 576 - 10 = 566 lines, then 720 - 20 = 700 columns.
    job.SetEngineOption("s", "720x576");
    TLogCapture log;
    job.SetEngineOption("croptop", "10");
    job.SetEngineOption("cropleft", "0");  // ignored
    job.SetEngineOption("cropright", "20");
    EXPECT_EQ(job.Options().FrameHeight, 566);
    EXPECT_EQ(job.Options().FrameTopBand, 10);
    EXPECT_EQ(job.Options().FrameWidth, 700);
    EXPECT_EQ(job.Options().FrameLeftBand, 0);
    EXPECT_TRUE(log.Has(llWarning, "CropXXX is deprecated in favor of the crop avfilter"));
}

// The list holds 1 to 64 followed by 99 and 100. Reading stops after the 64th coefficient, so the
// surplus is neither an error nor written past the end of the matrix.
TEST_F(TOptionsTest, MatricesReadSixtyFourCoefficients) {
    std::string value;
    for (int i = 1; i <= 64; ++i) value += std::to_string(i) + (i < 64 ? "," : ",99,100");
    job.SetEngineOption("intra_matrix", value);
    ASSERT_TRUE(job.Options().IntraMatrix);
    EXPECT_EQ((*job.Options().IntraMatrix)[0], 1);
    EXPECT_EQ((*job.Options().IntraMatrix)[63], 64);
}

// The text before the first "=" names the filter and the rest is its arguments, so
// "noise=amount=2" opens the filter "noise". An empty name adds nothing to the queue and raises no
// error, which is why the video queue holds one filter after two calls.
TEST_F(TOptionsTest, BitstreamFiltersQueueUpForTheNextStreamOfTheirKind) {
    job.SetEngineOption("vbsf", "h264_mp4toannexb");
    job.SetEngineOption("vbsf", "=ignored");
    job.SetEngineOption("absf", "noise=amount=2");
    EXPECT_EQ(job.Options().Kinds[skVideo].Filters.size(), 1u);
    ASSERT_EQ(job.Options().Kinds[skAudio].Filters.size(), 1u);
    EXPECT_STREQ(job.Options().Kinds[skAudio].Filters[0]->filter->name, "noise");
}

// Choosing "copy" sets the copy flag and also clears the encoder name chosen before, so no stale
// codec remains beside it.
TEST_F(TOptionsTest, CodecNamesAndStreamCopy) {
    job.SetEngineOption("vcodec", "libx264");
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "libx264");
    job.SetEngineOption("vcodec", "copy");
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "");
    EXPECT_TRUE(job.Options().Kinds[skVideo].StreamCopy);
}

// Each refusal names the problem and leaves the option's field as it was.
struct TRefusal {
    const char* Name;
    const char* Value;
    // Compared as a whole with the text of the raised error, so a change of wording or punctuation
    // in the engine fails the row.
    const char* Message;
};

// The test framework finds this overload by argument lookup and uses it to describe a failing row;
// without it the struct would be printed as raw bytes.
void PrintTo(const TRefusal& refusal, std::ostream* out) {
    *out << refusal.Name << "=" << refusal.Value;
}

class TOptionRefusalTest : public TJobTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(TOptionRefusalTest, RaisesAndKeepsTheField) {
    job.SetEngineOption("r", "25");
    job.SetEngineOption("s", "320x240");
    job.SetEngineOption("aspect", "1.5");
    job.SetEngineOption("qscale", "3");
    job.SetEngineOption("pass", "1");
    job.SetEngineOption("vtag", "XVID");
    job.SetEngineOption("itsscale", "0:2");
    job.SetEngineOption("intra_matrix", "1" + std::string(63 * 2, ','));
    job.SetEngineOption("ss", "5");
    job.SetEngineOption("loudnorm", "-16");
    const TJobOptions before = [&] {
        TJobOptions copy;
        const TJobOptions& o = job.Options();
        copy.FrameRate = o.FrameRate;
        copy.FrameWidth = o.FrameWidth;
        copy.FrameHeight = o.FrameHeight;
        copy.FrameAspectRatio = o.FrameAspectRatio;
        copy.FramePixFmt = o.FramePixFmt;
        copy.VideoQScale = o.VideoQScale;
        copy.DoPass = o.DoPass;
        copy.InputTSScale = o.InputTSScale;
        copy.StartTime = o.StartTime;
        copy.FrameTopBand = o.FrameTopBand;
        copy.IntraMatrix = o.IntraMatrix;
        copy.Metadata = o.Metadata;
        copy.StreamIds = o.StreamIds;
        copy.AudioSampleRate = o.AudioSampleRate;
        copy.LoudnessTarget = o.LoudnessTarget;
        for (int k = 0; k < kStreamKinds; ++k) copy.Kinds[k].CodecTag = o.Kinds[k].CodecTag;
        return copy;
    }();

    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption(GetParam().Name, GetParam().Value); }),
              GetParam().Message);

    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.FrameRate.num, before.FrameRate.num);
    EXPECT_EQ(o.FrameRate.den, before.FrameRate.den);
    EXPECT_EQ(o.FrameWidth, before.FrameWidth);
    EXPECT_EQ(o.FrameHeight, before.FrameHeight);
    EXPECT_EQ(o.FrameAspectRatio, before.FrameAspectRatio);
    EXPECT_EQ(o.FramePixFmt, before.FramePixFmt);
    EXPECT_EQ(o.VideoQScale, before.VideoQScale);
    EXPECT_EQ(o.DoPass, before.DoPass);
    EXPECT_EQ(o.InputTSScale, before.InputTSScale);
    EXPECT_EQ(o.StartTime, before.StartTime);
    EXPECT_EQ(o.FrameTopBand, before.FrameTopBand);
    EXPECT_EQ(o.IntraMatrix, before.IntraMatrix);
    EXPECT_EQ(o.Metadata, before.Metadata);
    EXPECT_EQ(o.StreamIds, before.StreamIds);
    EXPECT_EQ(o.AudioSampleRate, before.AudioSampleRate);
    EXPECT_EQ(o.LoudnessTarget, before.LoudnessTarget);
    for (int k = 0; k < kStreamKinds; ++k) EXPECT_EQ(o.Kinds[k].CodecTag, before.Kinds[k].CodecTag);
    EXPECT_TRUE(o.Kinds[skVideo].Filters.empty());
}

const TRefusal kRefusals[] = {
    {"r", "fast", "Incorrect frame rate"},
    {"s", "big", "Incorrect frame size"},
    {"aspect", "4:0", "Incorrect aspect ratio specification."},
    {"aspect", "wide", "Incorrect aspect ratio specification."},
    {"aspect", "0", "Incorrect aspect ratio specification."},
    {"pix_fmt", "yuv999", "Unknown pixel format requested: yuv999"},
    {"qscale", "0", "qscale must be > 0.0 and <= 255"},
    {"qscale", "255.5", "qscale must be > 0.0 and <= 255"},
    {"pass", "3", "pass number can be only 1 or 2"},
    {"vtag", "DIV", "video tag parameter must be 4 chars"},
    {"atag", "mp4a+", "audio tag parameter must be 4 chars"},
    {"stag", "", "subtitle tag parameter must be 4 chars"},
    {"itsscale", "20:1.5", "stream index over MAX_STREAMS(20)"},
    {"croptop", "240",
     "Vertical crop dimensions are outside the range of the original image.\n"
     "Remember to crop first and scale second."},
    {"cropleft", "400",
     "Horizontal crop dimensions are outside the range of the original "
     "image.\nRemember to crop first and scale second."},
    {"intra_matrix", "1,2,3", "Syntax error in matrix \"1,2,3\" at coeff 2"},
    {"metadata", "title", "Missing ="},
    {"streamid", "1:",
     "Invalid value \"1:\" for option \"streamid\", required syntax is "
     "\"index:value\""},
    {"streamid", ":5",
     "Invalid value \":5\" for option \"streamid\", required syntax is "
     "\"index:value\""},
    {"streamid", "20:5", "Invalid stream index 20 for option \"streamid\", it must lie in 0..19"},
    {"vbsf", " no_such_filter ", "Unknown bitstream filter no_such_filter"},
    {"ss", "soon", "Invalid duration specification for ss: soon"},
    {"timestamp", "someday", "Invalid date specification for timestamp: someday"},
    {"ar", "high", "'high' is not a valid integer value"},
    {"aq", "x1", "'x1' is not a valid floating point value"},
    {"loudnorm", "-80", "Loudness target -80 is not between -70 and -5 LUFS"},
    {"loudnorm", "-3", "Loudness target -3 is not between -70 and -5 LUFS"},
    {"loudnorm", "loud", "'loud' is not a valid floating point value"},
    {"threads", "2", "TODO: option - threads"},
    {"padtop", "8", "Please use vfilters=pad"},
    {"padcolor", "000000", "Please use vfilters=pad"},
    {"newvideo", "", "At least one output file must be specified"},
    {"vhook", "/no/such/hook.so -x", "Failed to add video hook function: /no/such/hook.so -x"},
};

// No name generator is given, so the tests are numbered. Option names could not serve as test
// names, because several rows share one and the framework requires unique names.
INSTANTIATE_TEST_SUITE_P(Options, TOptionRefusalTest, ::testing::ValuesIn(kRefusals));

// The 63 values have indices 0 to 62. The error is found when no comma follows the last of them,
// so the message names 62, the last coefficient present, and not 63, the missing one.
TEST_F(TOptionsTest, MatrixMissingTheLastCoefficientNamesCoefficient62) {
    std::string value = "1";
    for (int i = 2; i <= 63; ++i) value.append(",").append(std::to_string(i));
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("intra_matrix", value); }),
              "Syntax error in matrix \"" + value + "\" at coeff 62");
}

// Each table is filled exactly to its limit without an error, and one more entry is refused. The
// sizes checked afterwards show that the refused entry was not stored.
TEST_F(TOptionsTest, TablesAreBounded) {
    for (int i = 0; i < kMaxStreamMaps; ++i) job.SetEngineOption("map", "0:0");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("map", "0:0"); }),
              "Too many stream maps (at most 400)");
    for (int i = 0; i < kMaxMetaDataMaps; ++i) job.SetEngineOption("map_meta_data", "0:0");
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("map_meta_data", "0:0"); }),
              "Too many metadata maps (at most 20)");
    EXPECT_EQ(job.Options().StreamMaps.size(), 400u);
    EXPECT_EQ(job.Options().MetaDataMaps.size(), 20u);
    // The highest valid index; the refusal table covers 20, the first invalid one.
    job.SetEngineOption("streamid", "19:7");
    EXPECT_EQ(job.Options().StreamIds[19], 7);
}

// The value "x" would be malformed for many options, but these names are accepted without reading
// it as anything.
TEST_F(TOptionsTest, OptionsWithoutEffectOnlyLog) {
    TLogCapture log;
    for (const char* name : {"L", "h", "version", "formats", "codecs", "bsfs", "protocols",
                             "filters", "i", "y", "benchmark"}) {
        job.SetEngineOption(name, "x");
        EXPECT_TRUE(log.Has(llInfo, std::string("Do nothing: option - ") + name)) << name;
    }
    job.SetEngineOption("timelimit", "10");
    EXPECT_TRUE(log.Has(llWarning, "Warning: -timelimit not implemented on Windows"));
    // The old format name is replaced by image2, and a separate flag remembers that it was asked
    // for.
    job.SetEngineOption("f", "pgmyuv");
    EXPECT_TRUE(log.Has(llInfo, "pgmyuv format is deprecated, use image2"));
    EXPECT_EQ(job.Options().ForceFormat, "image2");
    EXPECT_TRUE(job.Options().PgmyuvCompat);
}

// The value "list" is a request and not a format name: it raises no error, although pix_fmt
// refuses unknown names, and both fields stay at "none".
TEST_F(TOptionsTest, ListsLogTheLibraryTablesAndChangeNothing) {
    TLogCapture log;
    job.SetEngineOption("pix_fmt", "list");
    job.SetEngineOption("sample_fmt", "list");
    EXPECT_TRUE(log.Has(llInfo, "yuv420p"));
    EXPECT_TRUE(log.Has(llInfo, "fltp"));
    EXPECT_EQ(job.Options().FramePixFmt, AV_PIX_FMT_NONE);
    EXPECT_EQ(job.Options().AudioSampleFmt, AV_SAMPLE_FMT_NONE);
}

// The capture gathers messages over the whole test, so the accepted values must come before the
// check that no warning was logged, and the low one after it.
TEST_F(TOptionsTest, BitratesInKilobitsAreWarnedAbout) {
    TLogCapture log;
    const std::string warning = "WARNING: The bitrate parameter is set too low.";
    job.SetEngineOption("b", "800000");
    job.SetEngineOption("ab", "128000");
    job.SetEngineOption("b", "0");  // no bitrate target at all
    EXPECT_FALSE(log.Has(llWarning, warning));
    job.SetEngineOption("ab", "128");
    EXPECT_TRUE(log.Has(llWarning, warning));
    // The warning corrects nothing: 128 is stored as given and is not scaled up to 128000.
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_AUDIO)->bit_rate, 128);
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->bit_rate, 0);
}

// The audio bitrate is set first on purpose: if "b" reached the audio context too, it would
// overwrite the 96000 and the first check would fail.
TEST_F(TOptionsTest, TheBitrateOptionIsTheVideoBitrateOnly) {
    job.SetEngineOption("ab", "96000");
    job.SetEngineOption("b", "800000");
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_AUDIO)->bit_rate, 96000);
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->bit_rate, 800000);
}

TEST_F(TOptionsTest, UnknownNamesGoToTheLibraryWithoutFailing) {
    // Lower-casing belongs to the parsing of option text, so a name passed here directly must
    // already be in lower case. This one is taken for an unknown option and leaves the codec name
    // empty.
    job.SetEngineOption("VCodec", "libx264");  // names are matched exactly
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "");
    job.SetEngineOption("g", "12");
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->gop_size, 12);
    // A value the library cannot read raises nothing and leaves the earlier one, so the GOP size
    // is still 12 at the end.
    job.SetEngineOption("g", "twelve");  // refused by the library, ignored here
    job.SetEngineOption("no_such_option", "1");
    EXPECT_EQ(job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO)->gop_size, 12);
}

TEST_F(TOptionsTest, LogLevelTakesWordsAndNumbers) {
    // The logger is shared by the whole process, so its level is saved here and put back at the
    // end; otherwise later tests would log at the level set last.
    const TLogLevel saved = GetLogger().LogLevel();
    job.SetEngineOption("loglevel", "error");
    EXPECT_EQ(GetLogger().LogLevel(), llError);
    job.SetEngineOption("loglevel", "32");
    EXPECT_EQ(GetLogger().LogLevel(), llInfo);
    GetLogger().SetLogLevel(saved);
}

TEST_F(TOptionsTest, ResetRestoresTheDefaults) {
    job.SetEngineOption("vsync", "1");
    job.SetEngineOption("vcodec", "mpeg4");
    job.SetEngineOption("vbsf", "null");
    job.ResetJob();
    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.VideoSyncMethod, -1);
    EXPECT_EQ(o.Kinds[skVideo].CodecName, "");
    EXPECT_TRUE(o.Kinds[skVideo].Filters.empty());
    EXPECT_EQ(o.RecordingTime, INT64_MAX);
    EXPECT_DOUBLE_EQ(o.MuxMaxDelay, 0.7);
    EXPECT_DOUBLE_EQ(o.MuxPreload, 0.5);
    EXPECT_EQ(o.Verbose, 1);
    EXPECT_EQ(o.AudioSampleRate, 44100);
    EXPECT_EQ(job.Files().ProgressTotal(), -1);
    ASSERT_NE(job.OptionContext(), nullptr);
}

}  // namespace
