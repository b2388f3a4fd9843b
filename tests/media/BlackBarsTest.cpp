// Black bars found on pictures sampled over a file: letterbox, pillarbox, both, and none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BlackBars.h"
#include "MediaFixtures.h"

namespace {

// The detailed scene, textured to its edges, boxed into the frame.
TTestMediaSpec BoxedSpec(int width, int height, int pictureWidth, int pictureHeight) {
    TTestMediaSpec spec = ClipSpec(width, height, 3);
    spec.Detailed = true;
    spec.PictureWidth = pictureWidth;
    spec.PictureHeight = pictureHeight;
    return spec;
}

TEST(BlackBars, AreFoundAroundTheBoxedPicture) {
    REQUIRE_MEDIA_LIBRARIES();
    struct TCase {
        const char* Name;
        int PictureWidth, PictureHeight;
        TBlackBars Expected;
    };
    // A 960x540 frame has the shape of full HD; 960 / 2.39 is 402 rows, placed from row 68.
    const TCase cases[] = {
        {"letterbox-239.mkv", 960, 402, {0, 68, 0, 70, 960, 540}},
        {"pillarbox-43.mkv", 720, 540, {120, 0, 120, 0, 960, 540}},
        {"windowbox.mkv", 720, 402, {120, 68, 120, 70, 960, 540}},
        {"no-bars.mkv", 960, 540, {0, 0, 0, 0, 960, 540}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        const std::string file =
            GeneratedFile(c.Name, BoxedSpec(960, 540, c.PictureWidth, c.PictureHeight), error);
        ASSERT_EQ(error, "");
        TBlackBars bars;
        ASSERT_TRUE(FindBlackBars(file, bars, error)) << error;
        EXPECT_NEAR(bars.Left, c.Expected.Left, 2);
        EXPECT_NEAR(bars.Top, c.Expected.Top, 2);
        EXPECT_NEAR(bars.Right, c.Expected.Right, 2);
        EXPECT_NEAR(bars.Bottom, c.Expected.Bottom, 2);
        EXPECT_EQ(bars.FrameWidth, 960);
        EXPECT_EQ(bars.FrameHeight, 540);
    }
}

// A 64x32 picture, black but for rows [top, bottom) of `level` grey.
TBitmap GreyBand(int top, int bottom, uint8_t level) {
    TBitmap picture;
    picture.SetSize(64, 32, 24);
    for (int y = top; y < bottom; ++y) std::memset(picture.ScanLine(y), level, 64 * 3);
    return picture;
}

// Dim lines are picture, a lone speck does not make a line picture, and a picture black all
// over tells nothing.
TEST(BlackBars, OnePictureIsScannedLineByLine) {
    TBlackBars bars;
    ASSERT_TRUE(BarsOfPicture(GreyBand(4, 28, 40), bars));
    EXPECT_EQ(bars, (TBlackBars{0, 4, 0, 4, 64, 32}));

    TBitmap specked = GreyBand(8, 24, 200);
    specked.ScanLine(2)[3 * 10] = 255;
    ASSERT_TRUE(BarsOfPicture(specked, bars));
    EXPECT_EQ(bars.Top, 8);

    EXPECT_FALSE(BarsOfPicture(GreyBand(0, 0, 0), bars));
    EXPECT_FALSE(BarsOfPicture(GreyBand(0, 32, 20), bars)) << "near black is black";
}

TEST(BlackBars, FilesWithoutAPictureAreRefused) {
    REQUIRE_MEDIA_LIBRARIES();
    std::string error;
    TTestMediaSpec sound = ClipSpec(640, 360, 1);
    sound.VideoCodec = "";
    const std::string file = GeneratedFile("sound-only.mkv", sound, error);
    ASSERT_EQ(error, "");
    TBlackBars bars;
    EXPECT_FALSE(FindBlackBars(file, bars, error));
    EXPECT_EQ(error, "The file has no video");
    EXPECT_FALSE(FindBlackBars(TestFolder() + "missing.mkv", bars, error));
    EXPECT_NE(error, "");
}

TEST(BlackBars, MarginsAreSharesOfTheFrame) {
    const TCropMargins margins = BarMargins({120, 69, 240, 0, 960, 540});
    EXPECT_DOUBLE_EQ(margins.Left, 12.5);
    EXPECT_NEAR(margins.Top, 12.78, 0.01);
    EXPECT_DOUBLE_EQ(margins.Right, 25);
    EXPECT_DOUBLE_EQ(margins.Bottom, 0);
}

}  // namespace
