// Outputs show the colours of their sources: HDR pictures tone-mapped to SDR for 8-bit
// profiles, HDR kept with its light metadata by 10-bit ones, and the colour tags of SDR
// sources carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ConvertedFiles.h"
#include "TestMediaFiles.h"

namespace {

class Colour : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

TTestMediaSpec HdrSource(TTestHdr hdr) {
    TTestMediaSpec spec = ClipSpec(640, 360, 1);
    spec.VideoCodec = "libx265";
    spec.VideoOptions = {{"preset", "ultrafast"}, {"crf", "8"}};
    spec.Hdr = hdr;
    return spec;
}

constexpr int kSteps = int(std::size(kHdrGreyNits));

// The mean 8-bit luma of the middle half of each grey step of the first picture.
std::vector<double> StepLuma(const TVideoFacts& video) {
    std::vector<double> steps;
    const auto& columns = video.ColumnLuma;
    if (columns.empty()) return steps;
    const size_t width = columns.size();
    for (int step = 0; step < kSteps; ++step) {
        const size_t left = width * (4 * step + 1) / (4 * kSteps);
        const size_t right = width * (4 * step + 3) / (4 * kSteps);
        double sum = 0;
        for (size_t x = left; x < right; ++x) sum += columns[x];
        steps.push_back(sum / double(right - left));
    }
    return steps;
}

// The SDR grey that `nits` should become: the Hable curve over linear light (100 nits as 1.0)
// with the source's 1000-nit peak as white, coded for the gamma 2.4 of SDR screens (BT.1886)
// in limited range.
double ExpectedSdrLuma(double nits) {
    const auto hable = [](double x) {
        constexpr double a = 0.15, b = 0.5, c = 0.1, d = 0.2, e = 0.02, f = 0.3;
        return (x * (a * x + c * b) + d * e) / (x * (a * x + b) + d * f) - e / f;
    };
    const double light = std::clamp(hable(nits / 100) / hable(1000.0 / 100), 0.0, 1.0);
    return 16 + 219 * std::pow(light, 1 / 2.4);
}

// Within this many 8-bit codes of the curve (the encoders' rounding on flat grey).
constexpr double kGreyTolerance = 1.5;

TEST_F(Colour, PqGreyStepsBecomeTheirSdrGreysInEightBitProfiles) {
    for (const char* profile : {"mp4-h264", "webm-vp9"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("pq-steps.mkv", HdrSource(TTestHdr::Pq), profile);
        ASSERT_EQ(facts.Error, "");
        EXPECT_EQ(facts.Video.PixelFormat, "yuv420p");
        EXPECT_EQ(facts.Video.Primaries, AVCOL_PRI_BT709);
        EXPECT_EQ(facts.Video.Transfer, AVCOL_TRC_BT709);
        EXPECT_EQ(facts.Video.Matrix, AVCOL_SPC_BT709);
        const std::vector<double> steps = StepLuma(facts.Video);
        ASSERT_EQ(steps.size(), size_t(kSteps));
        for (int step = 0; step < kSteps; ++step)
            EXPECT_NEAR(steps[size_t(step)], ExpectedSdrLuma(kHdrGreyNits[step]), kGreyTolerance)
                << kHdrGreyNits[step] << " nits";
    }
}

TEST_F(Colour, HlgGreyStepsBecomeAnSdrRampUpToWhite) {
    const TFileFacts facts =
        ConvertGenerated("hlg-steps.mkv", HdrSource(TTestHdr::Hlg), "mp4-h264");
    ASSERT_EQ(facts.Error, "");
    EXPECT_EQ(facts.Video.Transfer, AVCOL_TRC_BT709);
    EXPECT_EQ(facts.Video.Primaries, AVCOL_PRI_BT709);
    const std::vector<double> steps = StepLuma(facts.Video);
    ASSERT_EQ(steps.size(), size_t(kSteps));
    EXPECT_NEAR(steps.front(), 16, kGreyTolerance);
    EXPECT_NEAR(steps.back(), 235, kGreyTolerance);
    for (int step = 1; step < kSteps; ++step)
        EXPECT_GT(steps[size_t(step)], steps[size_t(step) - 1] + 2)
            << kHdrGreyNits[step] << " nits";
}

bool SameMastering(const AVMasteringDisplayMetadata& a, const AVMasteringDisplayMetadata& b) {
    const auto near = [](AVRational x, AVRational y) {
        return std::fabs(av_q2d(x) - av_q2d(y)) <= 1e-4 * std::max(1.0, std::fabs(av_q2d(y)));
    };
    for (int colour = 0; colour < 3; ++colour)
        for (int axis = 0; axis < 2; ++axis)
            if (!near(a.display_primaries[colour][axis], b.display_primaries[colour][axis]))
                return false;
    return near(a.white_point[0], b.white_point[0]) && near(a.white_point[1], b.white_point[1]) &&
           near(a.max_luminance, b.max_luminance) && near(a.min_luminance, b.min_luminance);
}

TEST_F(Colour, TenBitProfilesKeepHdrWithItsLightMetadata) {
    for (const char* profile : {"mkv-hevc", "mkv-av1"}) {
        SCOPED_TRACE(profile);
        const TFileFacts facts = ConvertGenerated("pq-steps.mkv", HdrSource(TTestHdr::Pq), profile);
        ASSERT_EQ(facts.Error, "");
        const TVideoFacts& video = facts.Video;
        EXPECT_EQ(video.PixelFormat, "yuv420p10le");
        EXPECT_EQ(video.Primaries, AVCOL_PRI_BT2020);
        EXPECT_EQ(video.Transfer, AVCOL_TRC_SMPTE2084);
        EXPECT_EQ(video.Matrix, AVCOL_SPC_BT2020_NCL);
        EXPECT_EQ(video.Range, AVCOL_RANGE_MPEG);
        ASSERT_TRUE(video.Mastering);
        EXPECT_TRUE(SameMastering(*video.Mastering, kHdrMastering));
        ASSERT_TRUE(video.LightLevel);
        EXPECT_EQ(video.LightLevel->MaxCLL, kHdrLightLevel.MaxCLL);
        EXPECT_EQ(video.LightLevel->MaxFALL, kHdrLightLevel.MaxFALL);
        // The bitstream states them too, for players that read no container.
        ASSERT_TRUE(video.PictureMastering);
        EXPECT_TRUE(SameMastering(*video.PictureMastering, kHdrMastering));
        ASSERT_TRUE(video.PictureLightLevel);
        EXPECT_EQ(video.PictureLightLevel->MaxCLL, kHdrLightLevel.MaxCLL);
    }
}

TEST_F(Colour, SdrSourcesKeepTheirColourTagsInEveryOutput) {
    const struct {
        const char* Name;
        AVColorPrimaries Primaries;
        AVColorTransferCharacteristic Transfer;
        AVColorSpace Matrix;
    } sources[] = {
        {"bt601.mkv", AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M, AVCOL_SPC_SMPTE170M},
        {"bt709.mkv", AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709},
    };
    for (const auto& source : sources) {
        TTestMediaSpec spec = ClipSpec(640, 360, 1);
        spec.ColourPrimaries = source.Primaries;
        spec.ColourTransfer = source.Transfer;
        spec.ColourMatrix = source.Matrix;
        for (const char* profile : {"mp4-h264", "mkv-hevc", "webm-vp9", "mkv-av1", "mov-h264"}) {
            SCOPED_TRACE(std::string(source.Name) + " " + profile);
            const TFileFacts facts = ConvertGenerated(source.Name, spec, profile);
            ASSERT_EQ(facts.Error, "");
            EXPECT_EQ(facts.Video.Primaries, source.Primaries);
            EXPECT_EQ(facts.Video.Transfer, source.Transfer);
            EXPECT_EQ(facts.Video.Matrix, source.Matrix);
        }
    }
}

}  // namespace
