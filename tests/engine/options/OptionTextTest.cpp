// Option text and the per-stream options of an output record.
#include "EngineFixtures.h"
#include "options/OptionText.h"

namespace {

// The last text also opens with blanks, and the first name still comes out as "ar", so leading
// blanks do not become part of it.
TEST(OptionText, LineBreaksAndTheMarkerAreEquivalent) {
    const std::vector<TOptionPair> expected = {{"ar", "22050"}, {"ac", "1"}};
    for (const char* text : {"ar=22050<CRLF>ac=1", "ar=22050\r\nac=1", "ar=22050\nac=1",
                             "ar=22050\rac=1", "  ar=22050\r\n<CRLF>ac=1\r\n"}) {
        std::vector<TOptionPair> lines = ParseOptionText(text);
        // The mixed form leaves an empty line between the two.
        std::erase(lines, TOptionPair{"", ""});
        EXPECT_EQ(lines, expected) << text;
    }
}

// A line is cut at its first "=", so the metadata value keeps its second "=" and the blanks around
// it. A line without "=", such as newaudio, gives a name with an empty value.
TEST(OptionText, NamesAreLowerCasedAndNothingIsTrimmed) {
    EXPECT_EQ(ParseOptionText("VCodec=libx264\nmetadata= a = b \nnewaudio"),
              (std::vector<TOptionPair>{
                  {"vcodec", "libx264"}, {"metadata", " a = b "}, {"newaudio", ""}}));
}

TEST(PerStreamOptions, TheRecordGivesTheDefaultElseTheFirstLine) {
    TOutputOptions record;
    record.AudioCodec = "libmp3lame";
    record.ExtOptions =
        "acodec=mp2\nvcodec=mpeg4\nvcodec=libx264\nvfilters=scale=32:32\n"
        "acodec=\nvf=hflip\nnewaudio=";
    TPerStreamOptions streams(record);
    EXPECT_EQ(streams.Default("acodec"), "libmp3lame");
    EXPECT_EQ(streams.Default("vcodec"), "mpeg4");
    EXPECT_EQ(streams.Default("vf"), "scale=32:32");
    EXPECT_EQ(streams.Default("s"), "");
    // Each added stream takes the next line of its name; empty values are not lines.
    EXPECT_EQ(streams.Take("acodec"), "mp2");
    EXPECT_EQ(streams.Take("acodec"), "libmp3lame");
    EXPECT_EQ(streams.Take("vcodec"), "mpeg4");
    EXPECT_EQ(streams.Take("vcodec"), "libx264");
    EXPECT_EQ(streams.Take("vcodec"), "mpeg4");
    EXPECT_EQ(streams.Take("vf"), "scale=32:32");
    EXPECT_EQ(streams.Take("vf"), "hflip");
}

using TOptionTextTest = TJobTest;

TEST_F(TOptionTextTest, CodecAndSizeLinesNeedTheFlag) {
    job.OptionStage().ApplyOptionText("VCodec=mpeg4\ns=320x240\nar=22050", false);
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "");
    EXPECT_EQ(job.Options().FrameWidth, 0);
    EXPECT_EQ(job.Options().AudioSampleRate, 22050);
    job.OptionStage().ApplyOptionText("VCodec=mpeg4\ns=320x240", true);
    EXPECT_EQ(job.Options().Kinds[skVideo].CodecName, "mpeg4");
    EXPECT_EQ(job.Options().FrameWidth, 320);
}

TEST_F(TOptionTextTest, RecordOnlyLinesAreSkipped) {
    // Applied here, each of these would act or fail at once.
    job.OptionStage().ApplyOptionText(
        "newvideo=\nnewaudio=\nnewsubtitle=\nvpre=none\napre=none\nspre=none\n"
        "vf=hflip\nvfilters=hflip",
        true);
    EXPECT_EQ(job.Options().VideoFilters, "");
}

TEST_F(TOptionTextTest, AnErrorStopsTheTextAtItsLine) {
    EXPECT_EQ(ErrorOf([&] { job.OptionStage().ApplyOptionText("ar=22050\nqscale=0\nac=1", true); }),
              "qscale must be > 0.0 and <= 255");
    EXPECT_EQ(job.Options().AudioSampleRate, 22050);
    EXPECT_EQ(job.Options().AudioChannels, 2);
}

}  // namespace
