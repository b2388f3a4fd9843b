// How many conversions run at once on a posed machine: cores, available memory and what the
// queued conversions hold.
#include <gtest/gtest.h>

#include "ConversionsAtOnce.h"

namespace {

constexpr int64_t kGiB = int64_t(1) << 30;

TConversionLoad X264(int width, int height) {
    return {int64_t(width) * height, "libx264"};
}

}  // namespace

TEST(ConversionsAtOnce, FollowTheRequestTheCoresAndTheMemory) {
    const std::vector<TConversionLoad> forty720p(40, X264(1280, 720));
    const std::vector<TConversionLoad> three720p(3, X264(1280, 720));
    std::vector<TConversionLoad> mixed(10, TConversionLoad{});  // copies
    mixed.push_back(X264(1920, 1080));
    const struct {
        const char* What;
        TMachine Machine;
        const std::vector<TConversionLoad>& Queued;
        int Requested;
        int Expected;
    } cases[] = {
        {"--jobs N is kept", {16, 1 * kGiB}, forty720p, 6, 6},
        {"never more than queued", {16, 64 * kGiB}, three720p, 10, 3},
        {"0: all at once", {2, 1 * kGiB}, forty720p, 0, 40},
        {"one on every other core", {16, 64 * kGiB}, forty720p, kAutomaticAtOnce, 8},
        {"an odd count rounds up", {15, 64 * kGiB}, forty720p, kAutomaticAtOnce, 8},
        {"fewer queued than the cores hold", {16, 64 * kGiB}, three720p, kAutomaticAtOnce, 3},
        // 3/4 of 4 GiB holds six 720p x264 conversions of about 500 MB.
        {"memory bounds before the cores", {32, 4 * kGiB}, forty720p, kAutomaticAtOnce, 6},
        {"the heaviest one sets the bound", {32, 4 * kGiB}, mixed, kAutomaticAtOnce, 2},
        {"at least one, however little memory", {8, 100 << 20}, forty720p, kAutomaticAtOnce, 1},
        {"unknown memory: the cores alone", {4, 0}, forty720p, kAutomaticAtOnce, 2},
        {"a single core", {1, 64 * kGiB}, forty720p, kAutomaticAtOnce, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConversionsAtOnce(c.Machine, c.Queued, c.Requested), c.Expected) << c.What;
    EXPECT_EQ(ConversionsAtOnce({16, 64 * kGiB}, {}, kAutomaticAtOnce), 0);
}

// The figures measured for single conversions, within a tenth: the estimate is what the
// automatic default promises, so it must not fall short of them.
TEST(ConversionsAtOnce, MemoryFollowsThePictureAndTheEncoder) {
    const struct {
        TConversionLoad Load;
        int MeasuredMiB;
    } cases[] = {
        {X264(1280, 720), 490},
        {X264(1920, 1080), 945},
        {{1280 * 720, "libvpx-vp9"}, 272},
        {{1280 * 720, "libx265"}, 267},
        {{1280 * 720, "libvpx"}, 78},
        {{1920 * 1080, "mpeg2video"}, 109},
    };
    for (const auto& c : cases) {
        const double estimated = double(ConversionMemory(c.Load)) / (1 << 20);
        EXPECT_GE(estimated, c.MeasuredMiB) << c.Load.VideoEncoder;
        EXPECT_LE(estimated, c.MeasuredMiB * 1.35) << c.Load.VideoEncoder;
    }
    // Nothing encoded holds far less than any encoder.
    EXPECT_LT(ConversionMemory({}), ConversionMemory({640 * 360, "mpeg4"}));
}

TEST(ConversionsAtOnce, TheLoadComesFromTheOutputOrElseTheSource) {
    TOutputOptions output;
    output.VideoCodec = "libx265";
    output.FrameSize = "1280x720";
    TConversionLoad load = LoadOf(output, "1920x1080");
    EXPECT_EQ(load.OutputPixels, 1280 * 720);
    EXPECT_EQ(load.VideoEncoder, "libx265");
    output.FrameSize.clear();
    EXPECT_EQ(LoadOf(output, "1920x1080").OutputPixels, 1920 * 1080);
    EXPECT_EQ(LoadOf(output, "").OutputPixels, 1920 * 1080);  // unknown: full HD
    output.VideoCodec.clear();                                // the container's default
    EXPECT_EQ(LoadOf(output, "640x360").VideoEncoder, "libx264");
    output.VideoCodec = "copy";
    EXPECT_EQ(LoadOf(output, "640x360").OutputPixels, 0);
    output.VideoCodec = "libx264";
    output.DisableVideo = true;
    EXPECT_EQ(LoadOf(output, "640x360").OutputPixels, 0);
}

// A job is refused only when it alone needs more than the memory the machine has free: a
// 1080p x264 job still runs with 2 GB free, as on a small build machine.
TEST(ConversionsAtOnce, OnlyAJobBeyondTheFreeMemoryIsRefused) {
    const struct {
        const char* What;
        int64_t Available;
        TConversionLoad Load;
        const char* Refusal;  // empty: it runs
    } cases[] = {
        {"1080p x264 with 2 GB free", 2'000'000'000, X264(1920, 1080), ""},
        {"a copy with 100 MB free", 100'000'000, {}, ""},
        {"unknown memory", 0, X264(8192, 4352), ""},
        {"1080p x264 with 1 GB free", 1'000'000'000, X264(1920, 1080),
         "this conversion needs about 1.2 GB of memory, 1.0 GB are free: choose a smaller "
         "picture size or close other programs"},
        {"8192x4352 x264 with 16 GB free", 16'000'000'000, X264(8192, 4352),
         "this conversion needs about 18.6 GB of memory, 16.0 GB are free: choose a smaller "
         "picture size or close other programs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryRefusal({4, c.Available}, c.Load), c.Refusal) << c.What;
}
