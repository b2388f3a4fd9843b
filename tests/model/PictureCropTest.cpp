// The crop on the picture as the editor draws it: where each shape of source lies in the edit
// panel, margins there and back, crops measured the old way on the whole panel, and the
// source pixels a conversion cuts.
#include <gtest/gtest.h>

#include "ConversionSettings.h"
#include "PictureCrop.h"

namespace {

TMediaInfo Shaped(const std::string& size, double displayAspect = 0) {
    TMediaInfo item;
    item.SourceFrameSize = size;
    item.SourceDisplayAspect = displayAspect;
    return item;
}

}  // namespace

TEST(PictureCrop, EveryShapeIsLetterboxedAsThePlayerDrawsIt) {
    struct Case {
        const char* Name;
        TMediaInfo Item;
        TPictureRect Expected;
    } cases[] = {
        {"16:9", Shaped("640x360"), {0, 33, 345, 194}},
        {"4:3", Shaped("640x480"), {0, 1, 345, 258}},
        {"2.39:1", Shaped("1920x804"), {0, 58, 345, 144}},
        {"9:16 portrait", Shaped("360x640"), {99, 0, 146, 260}},
        {"anamorphic 720x576 shown 16:9", Shaped("720x576", 16.0 / 9), {0, 33, 345, 194}},
        {"no picture", Shaped(""), {0, 0, 345, 260}},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureInEditPanel(c.Item), c.Expected) << c.Name;
}

TEST(PictureCrop, MarginsOnThePictureRoundTripAndIgnoreTheBars) {
    const TPictureRect wide{0, 33, 345, 194};
    // The frame around the whole picture, or beyond it into the bars, cuts nothing.
    for (const TPictureRect& enclosed : {wide, TPictureRect{-2, 0, 349, 260}}) {
        const TCropMargins none = MarginsOnPicture(enclosed, wide);
        EXPECT_EQ(none.Left + none.Top + none.Right + none.Bottom, 0);
    }
    const TPictureRect drawn{35, 53, 275, 154};
    const TCropMargins margins = MarginsOnPicture(drawn, wide);
    EXPECT_DOUBLE_EQ(margins.Top, 20 * 100.0 / 194);
    EXPECT_DOUBLE_EQ(margins.Right, 35 * 100.0 / 345);
    EXPECT_EQ(EnclosedByMargins(margins, wide), drawn);
}

TEST(PictureCrop, CropsMeasuredOnTheWholePanelKeepWhatTheirFrameShowed) {
    const TPictureRect wide{0, 33, 345, 194};
    // The old frame's bounds framing exactly the visible 16:9 picture: 12.69 % top, 12.69 %
    // bottom of the panel, which is nothing of the picture.
    TCropEft framed{true, 0, 33 * 100.0 / 260, 0, 33 * 100.0 / 260, TCropMeasure::EditPanel};
    const TCropMargins none = CropOnPicture(framed, wide);
    EXPECT_NEAR(none.Top, 0, 1e-9);
    EXPECT_NEAR(none.Bottom, 0, 1e-9);
    // The same numbers measured on the picture are taken as they are.
    framed.Measure = TCropMeasure::Picture;
    EXPECT_DOUBLE_EQ(CropOnPicture(framed, wide).Top, 33 * 100.0 / 260);
}

TEST(PictureCrop, TheConversionCutsTheSourcePixelsTheFrameLeftOut) {
    TProfile profile;
    profile.Name = "MP4";
    profile.DefaultExt = "mp4";
    // An old crop of 30/19.7/12.4/14.6 % of the panel on a 640x360 source: its frame showed
    // panel rows 51..221 of the picture's 33..226.
    TMediaInfo item;
    item.SourceFrameSize = "640x360";
    item.OutFrameSize = "ignore_me";
    item.Profile = &profile;
    item.OutputExt = "mp4";
    item.Crop =
        std::make_unique<TCropEft>(TCropEft{true, 30, 19.7, 12.4, 14.6, TCropMeasure::EditPanel});
    const TOutputOptions old = BuildOutputOptions(item, "/o");
    EXPECT_EQ(old.CropTop, 34);     // (51 - 33) of 194 rows
    EXPECT_EQ(old.CropBottom, 10);  // (227 - 222) of 194 rows
    EXPECT_EQ(old.CropLeft, 192);   // 103 of 345 columns
    EXPECT_EQ(old.CropRight, 80);   // 43 of 345 columns

    // An anamorphic source: the shares are of the stored pixels.
    item.SourceFrameSize = "720x576";
    item.SourceDisplayAspect = 16.0 / 9;
    *item.Crop = {true, 10, 25, 10, 25};
    const TOutputOptions anamorphic = BuildOutputOptions(item, "/o");
    EXPECT_EQ(anamorphic.CropTop, 144);
    EXPECT_EQ(anamorphic.CropLeft, 72);
    EXPECT_EQ(anamorphic.FrameSize, "576x288");
}

TEST(AttachSource, TakesTheStatedDisplayAspect) {
    TMediaInfo item;
    AttachSource(item, {"/v/a.mkv",
                        "  Stream #0.0: Video: mpeg2video (Main), yuv420p, 720x576 [SAR 16:15 "
                        "DAR 4:3], PAR 64:45 DAR 16:9, 25 fps\r\n",
                        -1,
                        1,
                        {},
                        -1});
    EXPECT_DOUBLE_EQ(item.SourceDisplayAspect, 16.0 / 9);  // the container's, stated last
    EXPECT_EQ(item.SourceFrameSize, "720x576");
}
