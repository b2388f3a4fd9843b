// The "vf" filter graph: crop and scale before the user's filters, a sink that gives the
// encoder's pixel format, timestamps through the graph, refusals.
#include <gmock/gmock.h>

#include "OutputPathFixtures.h"
#include "video/VideoFilterGraph.h"

namespace {

class TVideoFilterGraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
};

TEST_F(TVideoFilterGraphTest, CropScaleAndTheUsersFiltersGiveTheEncodersPictures) {
    TFilterChain chain;
    chain.Crop = {100, 100, 0, 0};
    chain.Width = 1280;
    chain.Height = 720;
    chain.Description = "hflip";
    chain.SinkFormat = AV_PIX_FMT_YUV422P;
    TVideoFilterGraph graph({1920, 1080, AV_PIX_FMT_YUV420P, {1, 1}}, chain);
    EXPECT_EQ(graph.Width(), 1280);
    EXPECT_EQ(graph.Height(), 720);

    // Dark left half, bright right half, and bands of other shades above and below.
    TFramePtr picture = MakePicture(1920, 1080, AV_PIX_FMT_YUV420P, 50);
    for (int row = 0; row < 1080; ++row) {
        uint8_t* line = picture->data[0] + row * picture->linesize[0];
        const bool band = row < 100 || row >= 980;
        std::fill_n(line, 1920, uint8_t(band ? 10 : 50));
        if (!band) std::fill_n(line + 960, 960, uint8_t(200));
    }
    graph.Push(picture.get(), 40000);
    int64_t pts = 0;
    const AVFrame* out = graph.Pull(pts);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(pts, 40000);
    EXPECT_EQ(out->format, AV_PIX_FMT_YUV422P);
    EXPECT_EQ(out->width, 1280);
    EXPECT_EQ(out->height, 720);
    const auto luma = [out](int x, int y) { return int(out->data[0][y * out->linesize[0] + x]); };
    EXPECT_NEAR(luma(100, 0), 200, 4);  // flipped, and no band left at the top
    EXPECT_NEAR(luma(1180, 719), 50, 4);
    EXPECT_EQ(graph.Pull(pts), nullptr);
}

TEST_F(TVideoFilterGraphTest, ADescriptionTheLibraryRefusesIsReported) {
    TFilterChain chain;
    chain.Description = "nosuchfilter=1";
    EXPECT_THAT(ErrorOf([&] {
                    TVideoFilterGraph({64, 64, AV_PIX_FMT_YUV420P}, chain);
                }),
                testing::HasSubstr("nosuchfilter=1"));
}

// A filter library that cannot be loaded fails the graph with the loader's text.
TEST_F(TVideoFilterGraphTest, AFilterLibraryThatCannotBeLoadedFailsTheGraphWithItsReason) {
    std::string reason, library;
    {
        const TBrokenFilterLibrary broken;
        library = broken.Path;
        reason = ErrorOf([&] { TVideoFilterGraph({64, 64, AV_PIX_FMT_YUV420P}, TFilterChain{}); });
    }
    EXPECT_THAT(reason, testing::StartsWith("Load library " + library + " error: "));
    EXPECT_NO_THROW(TVideoFilterGraph({64, 64, AV_PIX_FMT_YUV420P}, TFilterChain{}));
}

}  // namespace
