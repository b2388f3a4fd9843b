// Colours of encoded video: which peak the tone mapping takes as white, and which tags an
// encoder states for its source.
#include <gtest/gtest.h>

#include <algorithm>

#include "OutputPathFixtures.h"
#include "video/VideoColour.h"
#include "video/VideoFilterGraph.h"

namespace {

class TVideoColourTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

TCodecContextPtr PqSource() {
    TCodecContextPtr source(FF.avcodec_alloc_context3(nullptr));
    source->pix_fmt = AV_PIX_FMT_YUV420P10;
    source->color_primaries = AVCOL_PRI_BT2020;
    source->color_trc = AVCOL_TRC_SMPTE2084;
    source->colorspace = AVCOL_SPC_BT2020_NCL;
    source->color_range = AVCOL_RANGE_MPEG;
    return source;
}

// The 8-bit luma that a flat picture at 10-bit PQ code `code` becomes.
int ToneMappedLuma(const AVCodecContext& source, const TSourceLight& light, uint16_t code) {
    TFilterChain chain;
    chain.Description = ToneMappingFilters(source, light, AV_PIX_FMT_YUV420P);
    chain.SinkFormat = AV_PIX_FMT_YUV420P;
    TVideoFilterGraph graph({64, 64, AV_PIX_FMT_YUV420P10, {1, 1}}, chain);
    TFramePtr picture = MakePicture(64, 64, AV_PIX_FMT_YUV420P10);
    for (int row = 0; row < 64; ++row) {
        auto* luma = reinterpret_cast<uint16_t*>(picture->data[0] + row * picture->linesize[0]);
        std::fill_n(luma, 64, code);
    }
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < 32; ++row) {
            auto* chroma =
                reinterpret_cast<uint16_t*>(picture->data[plane] + row * picture->linesize[plane]);
            std::fill_n(chroma, 32, uint16_t(512));
        }
    // Tagged as a decoder tags them.
    picture->color_primaries = source.color_primaries;
    picture->color_trc = source.color_trc;
    picture->colorspace = source.colorspace;
    picture->color_range = source.color_range;
    graph.Push(picture.get(), 0);
    graph.Push(nullptr, 0);
    int64_t pts = 0;
    const AVFrame* out = graph.Pull(pts);
    return out ? out->data[0][32 * out->linesize[0] + 32] : -1;
}

TEST_F(TVideoColourTest, ThePeakTheSourceStatesBecomesWhite) {
    constexpr uint16_t k1000Nits = 723;  // 10-bit limited-range PQ
    AVContentLightMetadata bright{4000, 400}, usual{1000, 400};
    AVMasteringDisplayMetadata display{};
    display.max_luminance = {4000, 1};
    display.min_luminance = {1, 10000};
    display.has_luminance = 1;
    const struct {
        const char* Name;
        TSourceLight Light;
        bool White;  // whether 1000 nits become white
    } cases[] = {
        {"no metadata: 1000 nits", {}, true},
        {"light level 1000 nits", {std::nullopt, usual}, true},
        {"light level 4000 nits", {std::nullopt, bright}, false},
        {"mastering display 4000 nits", {display, std::nullopt}, false},
        {"the light level before the display", {display, usual}, true},
    };
    const TCodecContextPtr source = PqSource();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int luma = ToneMappedLuma(*source, c.Light, k1000Nits);
        if (c.White)
            EXPECT_NEAR(luma, 235, 1);
        else
            EXPECT_LT(luma, 220);
    }
}

TEST_F(TVideoColourTest, EncodersStateTheSourcesTagsOrBt709WhenToneMapped) {
    const struct {
        const char* Name;
        AVPixelFormat SourceFormat, EncoderFormat;
        AVColorSpace SourceMatrix;
        AVColorRange SourceRange;
        bool ToneMapped;
        AVColorSpace Matrix;
        AVColorRange Range;
    } cases[] = {
        {"BT.601", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG,
         false, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {"full range kept", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709,
         AVCOL_RANGE_JPEG, false, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
        {"full-range format scaled", AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT470BG,
         AVCOL_RANGE_JPEG, false, AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG},
        {"to a full-range format", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AVCOL_SPC_UNSPECIFIED,
         AVCOL_RANGE_UNSPECIFIED, false, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG},
        {"RGB through the scaler", AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV420P, AVCOL_SPC_RGB,
         AVCOL_RANGE_JPEG, false, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG},
        {"tone-mapped", AV_PIX_FMT_YUV420P10, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT2020_NCL,
         AVCOL_RANGE_MPEG, true, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCodecContextPtr source(FF.avcodec_alloc_context3(nullptr));
        source->pix_fmt = c.SourceFormat;
        source->colorspace = c.SourceMatrix;
        source->color_range = c.SourceRange;
        source->color_primaries = c.ToneMapped ? AVCOL_PRI_BT2020 : AVCOL_PRI_SMPTE170M;
        source->color_trc = c.ToneMapped ? AVCOL_TRC_SMPTE2084 : AVCOL_TRC_SMPTE170M;
        TCodecContextPtr encoder(FF.avcodec_alloc_context3(nullptr));
        encoder->pix_fmt = c.EncoderFormat;
        EXPECT_EQ(ToneMapped(*source, c.EncoderFormat), c.ToneMapped);
        TagEncoderColours(*source, c.ToneMapped, *encoder);
        EXPECT_EQ(encoder->colorspace, c.Matrix);
        EXPECT_EQ(encoder->color_range, c.Range);
        EXPECT_EQ(encoder->color_primaries, c.ToneMapped ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M);
        EXPECT_EQ(encoder->color_trc, c.ToneMapped ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M);
    }
}

}  // namespace
