// Decoding times of copied pictures, derived from their presentation times.
#include <gtest/gtest.h>

#include <vector>

#include "TranscodeHelpers.h"
#include "run/CopyTiming.h"

namespace {

struct TTimingCase {
    const char* Name;
    int Codec;
    int VideoDelay;                 // as the demuxer found it
    std::vector<int64_t> Pts;       // decoding order, milliseconds
    std::vector<int64_t> Expected;  // decoding times
};

// The DVD shape: an open GOP of MPEG-2 (I, B, B, P ...) that the demuxer read as if nothing
// were reordered, whose guessed decoding times (the presentation times) run backwards.
TEST(CopyTiming, DecodingTimesRiseAndPrecedeEveryPicture) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    const TTimingCase cases[] = {
        {"Mpeg2ReadWithoutDelay",
         AV_CODEC_ID_MPEG2VIDEO,
         0,
         {120, 40, 80, 240, 160, 200, 360, 280, 320},
         {0, 40, 80, 120, 160, 200, 240, 280, 320}},
        {"H264Pyramid",
         AV_CODEC_ID_H264,
         2,
         {0, 160, 80, 40, 120, 320, 240, 200, 280},
         {-160, -120, 0, 40, 80, 120, 160, 200, 240}},
        {"Mpeg4WithoutBFrames", AV_CODEC_ID_MPEG4, 1, {0, 40, 80, 120}, {-120, 0, 40, 80}},
        {"IntraOnly", AV_CODEC_ID_MJPEG, 0, {0, 40, 80}, {0, 40, 80}},
        {"H264WithoutBFrames", AV_CODEC_ID_H264, 0, {0, 40, 80}, {0, 40, 80}},
    };
    for (const TTimingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCopyTiming timing(TCopyTiming::DelayOf(c.Codec, c.VideoDelay));
        std::vector<int64_t> dts;
        for (const int64_t pts : c.Pts) dts.push_back(timing.DecodingTime(pts, AV_NOPTS_VALUE, 40));
        EXPECT_EQ(dts, c.Expected);
        for (size_t k = 0; k < dts.size(); ++k) EXPECT_LE(dts[k], c.Pts[k]);
    }
}

}  // namespace
