#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "FFDecode.h"
#include "MediaFixtures.h"

namespace {

// Sizes and bit rates follow the encoders' output bytes: they are checked for their form.
std::string MaskSizes(const std::string& text) {
    std::string masked =
        std::regex_replace(text, std::regex("File Size: [0-9.]+ KB\r\n"), "File Size: * KB\r\n");
    return std::regex_replace(masked, std::regex("Bit Rate: [0-9]+ kb/s\r\n"),
                              "Bit Rate: * kb/s\r\n");
}

class FFDecodeInfoTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_MEDIA_LIBRARIES(); }
    std::string Load(const std::string& name, const TTestMediaSpec& spec) {
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(decoder_.LoadFile(path)) << decoder_.LastErrMsg();
        return path;
    }
    TFFDecoder decoder_;
};

}  // namespace

TEST_F(FFDecodeInfoTest, MatroskaFileWithMetadataAndNonSquarePixels) {
    setenv("TZ", "CST-8", 1);  // the time stamp is shown in local time
    tzset();
    TTestMediaSpec spec = ClipSpec(320, 180, 1);
    spec.Subtitles = true;
    spec.Language = "eng";
    spec.SampleAspect = {4, 3};
    spec.Metadata = {{"title", "Brevolt sample"},
                     {"TCOM", "Composer X"},
                     {"comment", "Made for tests"},
                     {"creation_time", "2020-05-17T10:20:30Z"}};
    const std::string path = Load("known.mkv", spec);
    const std::string expected =
        "File Name: " + path +
        "\r\n"
        "Format Name: matroska,webm\r\n"
        "Format Long Name: Matroska / WebM\r\n"
        "File Size: * KB\r\n"
        "Duration: 00:00:01.023\r\n"
        "StartTime: 0.000000\r\n"
        "Bit Rate: * kb/s\r\n"
        "Time Stamp: 2020-05-17 18:20:30\r\n"
        "Metadata:\r\n"
        "  title           : Brevolt sample\r\n"
        "  encoder         : Lavf\r\n"
        "  creation_time   : 2020-05-17T10:20:30.000000Z\r\n"
        "  composer        : Composer X\r\n"
        "  COMMENT         : Made for tests\r\n"
        "Stream #0(eng), 1/1000: Video: h264 (Constrained Baseline), yuv420p(progressive), "
        "320x180, PAR 4:3 DAR 64:27, 25 fps, 25 tbr, 1k tbn, 25 tbc, StartTime: 0.023000, "
        "Duration: N/A\r\n"
        "  Metadata:\r\n"
        "    DURATION        : 00:00:01.023000000\r\n"
        "Stream #1(eng), 1/1000: Audio: aac (LC), 44100 Hz, stereo, fltp, StartTime: 0.000000, "
        "Duration: N/A\r\n"
        "  Metadata:\r\n"
        "    DURATION        : 00:00:01.023000000\r\n"
        "Stream #2(eng), 1/1000: Subtitle: subrip, StartTime: 0.023000, Duration: N/A\r\n"
        "  Metadata:\r\n"
        "    DURATION        : 00:00:00.823000000\r\n";
    EXPECT_EQ(MaskSizes(decoder_.FileInfoText()), expected);

    const TFileStreamInfo info = decoder_.FileStreamInfo();
    EXPECT_EQ(info.Duration, 1023000);
    EXPECT_EQ(info.StartTime, 0);
    EXPECT_EQ(info.Title, "Brevolt sample");
    EXPECT_EQ(info.Comment, "Made for tests");
    EXPECT_EQ(info.TimeStamp, 1589710830);
    EXPECT_GT(info.BitRate, 0);
}

TEST_F(FFDecodeInfoTest, ProgramsListTheirStreamsOnce) {
    TTestMediaSpec spec = ClipSpec(320, 180, 0.5);
    spec.Format = "mpegts";
    spec.FrameRate = {24000, 1001};
    spec.Language = "eng";  // the only tag of the audio stream: no metadata block
    const std::string path = Load("program.ts", spec);
    const std::string expected =
        "File Name: " + path +
        "\r\n"
        "Format Name: mpegts\r\n"
        "Format Long Name: MPEG-TS (MPEG-2 Transport Stream)\r\n"
        "File Size: * KB\r\n"
        "Duration: 00:00:00.534\r\n"
        "StartTime: 0.000000\r\n"
        "Bit Rate: * kb/s\r\n"
        "Program 1 FFmpeg@Service01\r\n"
        "  Metadata:\r\n"
        "    service_name    : Service01\r\n"
        "    service_provider: FFmpeg\r\n"
        "Stream #0[0x100], 1/90000: Video: h264 (Constrained Baseline) ([27][0][0][0] / 0x001B), "
        "yuv420p(progressive), 320x180, 23.98 fps, 23.98 tbr, 90k tbn, 23.98 tbc, "
        "StartTime: 0.023222, Duration: 00:00:00.500\r\n"
        "Stream #1[0x101](eng), 1/90000: Audio: aac (LC) ([15][0][0][0] / 0x000F), 44100 Hz, "
        "stereo, fltp, 128 kb/s, StartTime: 0.000000, Duration: 00:00:00.534\r\n";
    EXPECT_EQ(MaskSizes(decoder_.FileInfoText()), expected);
    EXPECT_EQ(decoder_.ProgramCount(), 1);
}

TEST_F(FFDecodeInfoTest, UnknownTimesAndBitRateOfARawStream) {
    TTestMediaSpec spec = ClipSpec(320, 180, 0.5);
    spec.Format = "h264";
    spec.AudioCodec.clear();
    const std::string path = Load("raw.h264", spec);
    const std::string expected =
        "File Name: " + path +
        "\r\n"
        "Format Name: h264\r\n"
        "Format Long Name: raw H.264 video\r\n"
        "File Size: * KB\r\n"
        "Duration: N/A\r\n"
        "Bit Rate: N/A\r\n"
        "Stream #0, 1/1200000: Video: h264 (Constrained Baseline), yuv420p(progressive), 320x180, "
        "25 fps, 25 tbr, 1200k tbn, 25 tbc, Duration: N/A\r\n";
    EXPECT_EQ(MaskSizes(decoder_.FileInfoText()), expected);
    EXPECT_EQ(decoder_.FileStreamInfo().Duration, -1);
    EXPECT_EQ(decoder_.FileStreamInfo().StartTime, -1);
}

// A file that claims to start some 300,000 years in: the library's microsecond counts overflow
// and give its no-time value, which is no start time at all.
TEST_F(FFDecodeInfoTest, AStartBeyondEveryMicrosecondCountIsLeftOut) {
    TTestMediaSpec spec = ClipSpec(160, 90, 0.5);
    spec.JumpBy = 9.3e12;
    Load("far-start.mkv", spec);
    const std::string text = decoder_.FileInfoText();
    EXPECT_NE(text.find("Video: h264"), std::string::npos) << text;
    EXPECT_EQ(text.find("StartTime: -"), std::string::npos) << text;
}
