// Burned subtitles are drawn before the video output hook, where the window draws its
// watermark: the hook's picture already holds them, so a watermark lies above them.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixtures.h"
#include "MainThread.h"
#include "TranscodeHelpers.h"
#include "component/FFEncode.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr double kCueStart = 0.5, kCueEnd = 1.5;

// The VobSub bar's middle, yellow on the pattern's black, in a 24-bit bitmap of either
// channel order.
bool ShowsTheBar(const TBitmap& bitmap) {
    const uint8_t* pixel = bitmap.ScanLine(kHeight * 9 / 10) + kWidth / 2 * 3;
    const int first = pixel[0], green = pixel[1], last = pixel[2];
    return green > 180 && std::max(first, last) > 180 && std::min(first, last) < 100;
}

TEST(BurnUnderWatermark, TheOutputHookSeesTheBurnedSubtitles) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    TTestMediaSpec spec = ClipSpec(kWidth, kHeight, 2);
    spec.AudioCodec.clear();
    TTestSubtitleTrack bar;
    bar.Codec = "dvd_subtitle";
    bar.Cues = {{kCueStart, kCueEnd - kCueStart}};
    spec.SubtitleTracks = {bar};

    TInstalledHeadlessDispatcher dispatcher;
    TFFEncoder encoder;
    int during = 0, shownDuring = 0, shownOutside = 0;
    encoder.OnVideoOutputHook = [&](TCustomEncoder&, PHookInfo info) {
        const double t = double(info->PTS) / 1e6;
        const bool shown = ShowsTheBar(*info->Bitmap);
        if (t > kCueStart + 0.05 && t < kCueEnd - 0.05) {
            ++during;
            shownDuring += shown;
        } else if (t < kCueStart - 0.05 || t > kCueEnd + 0.05) {
            shownOutside += shown;
        }
    };
    bool ended = false;
    std::string failure;
    encoder.OnTerminate = [&](TCustomEncoder&, const TTerminateInfo& info) {
        if (info.TaskIndex == 0) failure = info.Failed ? info.FailureText : "";
        if (info.TaskIndex == -1) ended = true;
    };
    const int index = encoder.AddTask(MediaFile("burn-under-watermark.mkv", spec));
    ASSERT_GE(index, 0) << encoder.LastErrMsg();
    TOutputOptions output;
    output.VideoCodec = "mpeg4";
    output.DisableSubtitle = true;
    output.VideoOutputHook = true;
    output.ExtOptions = "burn_subtitles=0.1";
    ASSERT_TRUE(encoder.SetOutputFile(index, FreshOutput("burn-under-watermark.avi"), &output))
        << encoder.LastErrMsg();
    encoder.StartTask(1);
    for (int wait = 0; wait < 6000 && !ended; ++wait)
        dispatcher.WaitAndProcess(std::chrono::milliseconds(5));
    ASSERT_TRUE(ended);
    EXPECT_EQ(failure, "");
    EXPECT_GT(during, 10);
    EXPECT_EQ(shownDuring, during);
    EXPECT_EQ(shownOutside, 0);
}

}  // namespace
