// The option records: which fields become which options, and in what order.
#include <cstdlib>
#include <ctime>

#include "EngineFixtures.h"

namespace {

using TRecordsTest = TJobTest;

TEST_F(TRecordsTest, InputRecordSetsFormatStartAndProgram) {
    TInputOptions record;
    record.ForceFormat = "matroska";
    record.StartTime = 2500000;
    record.ProgramID = 3;
    record.ExtOptions = "itsoffset=1\nvcodec=h264";
    job.OptionStage().ApplyInputOptions(record, "in.mkv");
    EXPECT_EQ(record.FileName, "in.mkv");
    const TJobOptions& o = job.Options();
    EXPECT_EQ(o.ForceFormat, "matroska");
    EXPECT_EQ(o.StartTime, 2500000);
    EXPECT_EQ(o.ProgramID, 3);
    EXPECT_EQ(o.InputTSOffset, 1000000);
    EXPECT_EQ(o.Kinds[skVideo].CodecName, "h264");  // admitted for inputs

    TInputOptions unset;
    unset.FileName = "kept.mkv";
    TCustomFFmpeg other;
    other.ResetJob();
    other.OptionStage().ApplyInputOptions(unset, "ignored.mkv");
    EXPECT_EQ(unset.FileName, "kept.mkv");
    EXPECT_EQ(other.Options().StartTime, 0);
    EXPECT_EQ(other.Options().ProgramID, 0);
}

TEST_F(TRecordsTest, AResetOutputRecordPassesOnlyTheAlwaysPassedSettings) {
    job.SetEngineOption("async", "3");
    job.SetEngineOption("vsync", "2");
    job.SetEngineOption("isync", "1");
    TOutputOptions record;
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    const TJobOptions& o = job.Options();
    EXPECT_EQ(record.FileName, "out.mkv");
    EXPECT_EQ(o.AudioSyncMethod, 0);
    EXPECT_EQ(o.VideoSyncMethod, -1);
    EXPECT_FALSE(o.InputSync);
    EXPECT_EQ(o.HookBitsPixel, 24);
    const TJobOptions defaults;
    EXPECT_EQ(o.AudioVolume, defaults.AudioVolume);
    EXPECT_EQ(o.AudioChannels, defaults.AudioChannels);
    EXPECT_EQ(o.RecordingTime, defaults.RecordingTime);
    EXPECT_EQ(o.StartTime, defaults.StartTime);
    EXPECT_EQ(o.FrameWidth, 0);
    EXPECT_EQ(o.RecordingTimestamp, 0);
    EXPECT_TRUE(o.Metadata.empty());
    EXPECT_FALSE(o.AudioHook || o.VideoInputHook || o.VideoOutputHook);
    for (const TKindOptions& kind : o.Kinds) {
        EXPECT_EQ(kind.CodecName, "");
        EXPECT_FALSE(kind.Disable);
    }
}

TEST_F(TRecordsTest, RecordFieldsWinOverTheirOptionText) {
    TOutputOptions record;
    record.FrameRate = "25";
    record.AudioChannels = 1;
    record.ExtOptions = "r=30\nac=6\nar=8000";
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_EQ(job.Options().FrameRate.num, 25);
    EXPECT_EQ(job.Options().AudioChannels, 1);
    EXPECT_EQ(job.Options().AudioSampleRate, 8000);
}

TEST_F(TRecordsTest, FrameSizeComesAfterTheCropBands) {
    job.SetEngineOption("s", "720x576");
    TOutputOptions record;
    record.CropTop = 16;
    record.FrameSize = "320x240";
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    // Cropping took 16 of the 576 lines; the size is applied afterwards.
    EXPECT_EQ(job.Options().FrameTopBand, 16);
    EXPECT_EQ(job.Options().FrameHeight, 240);
}

TEST_F(TRecordsTest, TheRecordsCropIsNoDeprecatedOptionAndKeepsAChosenAspect) {
    job.SetEngineOption("s", "640x360");
    job.SetEngineOption("aspect", "16:9");
    TLogCapture log;
    TOutputOptions record;
    record.CropLeft = record.CropRight = 160;
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_EQ(job.Options().FrameWidth, 320);
    EXPECT_FLOAT_EQ(job.Options().FrameAspectRatio, 16.0f / 9);
    EXPECT_FALSE(log.Has(llWarning, "CropXXX is deprecated in favor of the crop avfilter"));
}

TEST_F(TRecordsTest, TargetFirstThenCodecsThenOptionTextThenFieldsThenSize) {
    job.SetEngineOption("r", "25");
    TOutputOptions record;
    record.Target = 3;  // DVD
    record.TVStandard = 0;
    record.VideoCodec = "libx264";
    record.FrameSize = "640x360";
    record.GopSize = 30;
    record.ExtOptions = "b=3000000\ng=10";
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    const AVCodecContext* video = job.OptionContext()->CodecContext(AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "libx264");  // over the target's codec
    EXPECT_EQ(job.Options().Kinds[skAudio].CodecName, "ac3");      // the target's
    EXPECT_EQ(job.Options().ForceFormat, "dvd");  // an empty record format keeps it
    EXPECT_EQ(video->bit_rate, 3000000);          // the text over the target
    EXPECT_EQ(video->gop_size, 30);               // the field over the text
    EXPECT_EQ(job.Options().FrameWidth, 640);     // the size over the target's
    EXPECT_EQ(job.Options().FrameHeight, 360);
}

// The case the encoder component relies on: with no audio codec in the record, the first
// "acodec" line of the text is the main stream's codec.
TEST_F(TRecordsTest, FirstCodecLineIsTheDefault) {
    TOutputOptions record;
    record.ExtOptions = "acodec=mp2<CRLF>newaudio=";
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_EQ(job.Options().Kinds[skAudio].CodecName, "mp2");
    record.AudioCodec = "libmp3lame";
    job.ResetJob();
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_EQ(job.Options().Kinds[skAudio].CodecName, "libmp3lame");
}

TEST_F(TRecordsTest, InfoBecomesMetadataInFieldOrder) {
    TOutputOptions record;
    record.Info.Year = 2009;
    record.Info.Track = 0;  // not passed
    record.Info.Title = "Title";
    record.Info.Genre = "Genre";
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_EQ(job.Options().Metadata,
              (TMetadataList{{"year", "2009"}, {"title", "Title"}, {"genre", "Genre"}}));
}

TEST_F(TRecordsTest, TimeStampIsALocalDateTime) {
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
    tzset();
    TOutputOptions record;
    record.Info.TimeStamp = 45000.5;  // 2023-03-15 12:00 local
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    const int64_t local = job.Options().RecordingTimestamp;
    record.Info.TimeStamp = 0;  // now
    job.ResetJob();
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    const int64_t now = job.Options().RecordingTimestamp;
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(local, 1678852800);  // 2023-03-15 04:00 UTC
    EXPECT_NEAR(double(now), double(time(nullptr)), 5);
}

TEST_F(TRecordsTest, HooksAndTheirBitDepth) {
    TOutputOptions record;
    record.VideoOutputHook = true;
    record.HookBitsPixel = 15;
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_TRUE(job.Options().VideoOutputHook);
    EXPECT_FALSE(job.Options().VideoInputHook);
    EXPECT_EQ(job.Options().HookBitsPixel, 15);
    record.VideoOutputHook = false;  // an installed hook stays
    record.HookBitsPixel = 20;
    job.OptionStage().ApplyOutputOptions(record, "out.mkv");
    EXPECT_TRUE(job.Options().VideoOutputHook);
    EXPECT_EQ(job.Options().HookBitsPixel, 24);
}

}  // namespace
