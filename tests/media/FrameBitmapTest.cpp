#include <gtest/gtest.h>

#include <cstdlib>

#include "FrameBitmap.h"
#include "MediaFixtures.h"

namespace {

struct TRgb {
    int R, G, B;  // 0..255
};

// The colour of one bitmap pixel, widened to 8 bits a channel.
TRgb PixelAt(const TBitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.ScanLine(y);
    switch (bitmap.PixelDepth) {
        case 8: {
            const int v = p[x];
            return {(v & 7) * 255 / 7, ((v >> 3) & 7) * 255 / 7, ((v >> 6) & 3) * 255 / 3};
        }
        case 15: {
            const int w = p[2 * x] | p[2 * x + 1] << 8;
            return {((w >> 10) & 31) * 255 / 31, ((w >> 5) & 31) * 255 / 31, (w & 31) * 255 / 31};
        }
        case 16: {
            const int w = p[2 * x] | p[2 * x + 1] << 8;
            return {((w >> 11) & 31) * 255 / 31, ((w >> 5) & 63) * 255 / 63, (w & 31) * 255 / 31};
        }
        case 32:
            EXPECT_EQ(p[4 * x + 3], 255) << "alpha";
            return {p[4 * x + 2], p[4 * x + 1], p[4 * x]};
        default:
            return {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
    }
}

// A 4:2:0 picture of one colour (BT.601 limited range), its rows padded as the scaler
// expects of decoded pictures.
struct TYuvPicture {
    TYuvPicture(int width, int height, uint8_t y, uint8_t u, uint8_t v) {
        EXPECT_GE(FF.av_image_alloc(Data, Linesize, width, height, AV_PIX_FMT_YUV420P, 32), 0);
        std::fill(Data[0], Data[0] + Linesize[0] * height, y);
        // Chroma has half the rows, rounded up: a height of 5 needs 3, or the last row would keep
        // no set colour.
        std::fill(Data[1], Data[1] + Linesize[1] * ((height + 1) / 2), u);
        std::fill(Data[2], Data[2] + Linesize[2] * ((height + 1) / 2), v);
    }
    // The planes share one allocation that starts at Data[0], so this single call frees them all.
    ~TYuvPicture() { FF.av_freep(&Data[0]); }
    uint8_t* Data[4] = {};
    int Linesize[4] = {};
};

}  // namespace

TEST(FrameBitmap, ConvertsOddSizedPicturesAtEveryDepth) {
    REQUIRE_MEDIA_LIBRARIES();
    const int width = 7, height = 5;
    TYuvPicture red(width, height, 81, 90, 240);
    const struct {
        int Bits, Depth, Stride;
    } cases[] = {{8, 8, 8}, {15, 15, 16}, {16, 16, 16}, {24, 24, 24}, {32, 32, 28}, {12, 24, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bits);
        TFrameBitmap converter(c.Bits);
        ASSERT_TRUE(
            converter.PictureToBitmap(red.Data, red.Linesize, AV_PIX_FMT_YUV420P, height, width));
        const TBitmap& bitmap = converter.Bitmap();
        EXPECT_EQ(bitmap.Width, width);
        EXPECT_EQ(bitmap.Height, height);
        EXPECT_EQ(bitmap.PixelDepth, c.Depth);
        EXPECT_EQ(bitmap.Stride, c.Stride);
        for (int y : {0, height - 1})
            for (int x : {0, width - 1}) {
                const TRgb pixel = PixelAt(bitmap, x, y);
                EXPECT_GT(pixel.R, 200) << x << "," << y;
                EXPECT_LT(pixel.G, 60) << x << "," << y;
                EXPECT_LT(pixel.B, 60) << x << "," << y;
            }
    }
}

// Cropped pictures have any even size; every column of their rows is converted.
TEST(FrameBitmap, ConvertsTheLastColumnsOfWidthsOffTheEightPixelGrid) {
    REQUIRE_MEDIA_LIBRARIES();
    // These widths leave 4, 6 and 2 pixels over after the last full group of eight.
    for (int width : {516, 518, 642})
        for (int bits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << width << " x 4, " << bits << " bits");
            TYuvPicture red(width, 4, 81, 90, 240);
            TFrameBitmap converter(bits);
            ASSERT_TRUE(
                converter.PictureToBitmap(red.Data, red.Linesize, AV_PIX_FMT_YUV420P, 4, width));
            // The last eight columns cover the leftover pixels and some of the full group before
            // them.
            for (int x = width - 8; x < width; ++x)
                EXPECT_GT(PixelAt(converter.Bitmap(), x, 3).R, 200) << x;
        }
}

TEST(FrameBitmap, RoundTripBackToTheSourceFormat) {
    REQUIRE_MEDIA_LIBRARIES();
    const int width = 9, height = 7;
    TYuvPicture source(width, height, 145, 54, 34);  // green
    TYuvPicture back(width, height, 0, 0, 0);
    TFrameBitmap converter;
    ASSERT_TRUE(
        converter.PictureToBitmap(source.Data, source.Linesize, AV_PIX_FMT_YUV420P, height, width));
    ASSERT_TRUE(
        converter.BitmapToPicture(back.Data, back.Linesize, AV_PIX_FMT_YUV420P, height, width));
    EXPECT_NEAR(back.Data[0][0], 145, 3);
    EXPECT_NEAR(back.Data[0][back.Linesize[0] * (height - 1) + width - 1], 145, 3);
    EXPECT_NEAR(back.Data[1][0], 54, 3);
    EXPECT_NEAR(back.Data[2][0], 34, 3);
}

TEST(FrameBitmap, APictureInTheBitmapLayoutIsUsedInPlace) {
    REQUIRE_MEDIA_LIBRARIES();
    const int width = 8, height = 2;  // 24 bytes a row: no padding needed
    uint8_t pixels[2][24] = {};
    uint8_t* data[4] = {pixels[0], nullptr, nullptr, nullptr};
    const int linesize[4] = {24, 0, 0, 0};
    // Byte 21 is the blue of pixel 7, the last in the row.
    pixels[1][21] = 200;
    TFrameBitmap converter(24);
    ASSERT_TRUE(converter.PictureToBitmap(data, linesize, AV_PIX_FMT_BGR24, height, width));
    EXPECT_EQ(converter.Bitmap().ScanLine(1)[21], 200);
    // Drawing on the bitmap and copying the rows back reaches the caller's picture.
    converter.Bitmap().ScanLine(0)[3] = 77;
    // The call names no target: the rows go to the picture given to PictureToBitmap, so that
    // memory must still be alive.
    converter.CopyBitmapToPicture();
    EXPECT_EQ(pixels[0][3], 77);
}

TEST(FrameBitmap, TakenBitmapLeavesTheConverterWithoutPicture) {
    REQUIRE_MEDIA_LIBRARIES();
    TYuvPicture white(6, 4, 235, 128, 128);
    TFrameBitmap converter;
    ASSERT_TRUE(converter.PictureToBitmap(white.Data, white.Linesize, AV_PIX_FMT_YUV420P, 4, 6));
    // The bitmap passes to the caller with its pixels. The converter is left with a width of 0 and
    // must refuse to convert back.
    const TBitmap taken = converter.TakeBitmap();
    EXPECT_EQ(taken.Width, 6);
    EXPECT_GT(PixelAt(taken, 5, 3).G, 230);
    EXPECT_EQ(converter.Bitmap().Width, 0);
    EXPECT_FALSE(converter.BitmapToPicture(white.Data, white.Linesize, AV_PIX_FMT_YUV420P, 4, 6));
}

TEST(FrameBitmap, RefusesWhatCannotBeConverted) {
    REQUIRE_MEDIA_LIBRARIES();
    TYuvPicture picture(4, 4, 16, 128, 128);
    TFrameBitmap converter;
    EXPECT_FALSE(
        converter.BitmapToPicture(picture.Data, picture.Linesize, AV_PIX_FMT_YUV420P, 4, 4));
    EXPECT_FALSE(
        converter.PictureToBitmap(picture.Data, picture.Linesize, AV_PIX_FMT_YUV420P, 0, 4));
    EXPECT_FALSE(converter.PictureToBitmap(picture.Data, picture.Linesize, AV_PIX_FMT_NONE, 4, 4));
}
