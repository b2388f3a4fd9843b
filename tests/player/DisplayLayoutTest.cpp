/*
 * Checks the arithmetic that places a picture on a display: DisplayAspect turns the setting and
 * the picture's shape into one ratio, and PictureLayout fits that ratio into the area.
 */
#include <gtest/gtest.h>

#include "DisplayLayout.h"

namespace {

struct TLayoutCase {
    const char* Name;
    // Zero keeps the picture's own shape, a negative value fills the area, and a positive one is a
    // fixed ratio.
    float Setting;
    int DisplayWidth, DisplayHeight;
    double PixelAspect;
    int PictureWidth, PictureHeight;
    TDisplayRect Expected;
};

TEST(DisplayLayout, AspectRuleAndPlacement) {
    // For 1280 by 720 on 400 by 300 the height is 400 / (16/9) = 225, made even as 224, and the
    // top is (300 - 224) / 2 = 38. A pixel aspect of 0 counts as square.
    const TLayoutCase cases[] = {
        {"own shape, 16:9 in 4:3", 0, 400, 300, 0, 1280, 720, {0, 38, 400, 224}},
        {"own shape fills a matching area", 0, 640, 360, 1, 1280, 720, {0, 0, 640, 360}},
        {"own shape, 4:3 in 16:9", 0, 640, 360, 0, 640, 480, {80, 0, 480, 360}},
        {"anamorphic pixels widen the picture", 0, 800, 600, 4.0 / 3, 720, 576, {0, 60, 800, 480}},
        {"negative fills the area", -1, 400, 300, 0, 1280, 720, {0, 0, 400, 300}},
        {"fixed 4:3 on a 16:9 area", 4.0f / 3, 640, 360, 0, 1280, 720, {80, 0, 480, 360}},
        {"fixed 16:9 on a 4:3 area", 16.0f / 9, 400, 300, 0, 640, 480, {0, 38, 400, 224}},
        {"odd width kept even", 0, 721, 400, 0, 720, 400, {0, 0, 720, 400}},
    };
    for (const TLayoutCase& c : cases) {
        const double aspect = DisplayAspect(c.Setting, c.DisplayWidth, c.DisplayHeight,
                                            c.PixelAspect, c.PictureWidth, c.PictureHeight);
        EXPECT_EQ(PictureLayout(aspect, c.DisplayWidth, c.DisplayHeight), c.Expected) << c.Name;
    }
}

TEST(DisplayLayout, OddPictureSizesAreShownAtTheEvenSizeBelow) {
    EXPECT_EQ(EvenDown(721), 720);
    EXPECT_EQ(EvenDown(720), 720);
    EXPECT_EQ(EvenDown(1), 0);
}

}  // namespace
