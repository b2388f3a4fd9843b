#include <gtest/gtest.h>

#include "VideoPicture.h"

namespace {

// A rectangle of one palette colour, converted as the subtitle thread does.
struct TSolidRect {
    TSolidRect(int x, int y, int w, int h, uint32_t argb) : Indexes(size_t(w) * h, 0) {
        Palette[0] = argb;
        Rect.x = x;
        Rect.y = y;
        Rect.w = w;
        Rect.h = h;
        Rect.nb_colors = 1;
        Rect.data[0] = Indexes.data();
        Rect.linesize[0] = w;
        Rect.data[1] = reinterpret_cast<uint8_t*>(Palette);
        ConvertPaletteToYUV(Rect);
    }
    std::vector<uint8_t> Indexes;
    uint32_t Palette[1];
    AVSubtitleRect Rect{};
};

uint8_t LumaAt(TOverlay& overlay, int x, int y) {
    return overlay.Plane(0)[y * overlay.Linesize(0) + x];
}

TEST(SubtitleBlend, PaletteColoursBecomeStudioRangeYCbCr) {
    const struct {
        uint32_t Argb;
        uint32_t Expected;
    } cases[] = {
        {0xFFFFFFFF, 0xFFEB8080},  // white: Y 235
        {0x80000000, 0x80108080},  // black, half transparent
        {0xFFFF0000, 0xFF515AF0},  // red
    };
    for (const auto& c : cases) {
        TSolidRect rect(0, 0, 2, 2, c.Argb);
        EXPECT_EQ(rect.Palette[0], c.Expected) << std::hex << c.Argb;
    }
}

TEST(SubtitleBlend, OpaqueAndHalfTransparentPixelsOverThePicture) {
    TOverlay overlay(8, 8);  // black: Y 16, Cb and Cr 128
    TSolidRect opaque(2, 2, 2, 2, 0xFFFFFFFF);
    BlendSubtitleRect(overlay, opaque.Rect);
    EXPECT_EQ(LumaAt(overlay, 2, 2), 235);
    EXPECT_EQ(LumaAt(overlay, 3, 3), 235);
    EXPECT_EQ(LumaAt(overlay, 1, 2), 16);
    EXPECT_EQ(LumaAt(overlay, 4, 2), 16);

    TSolidRect half(4, 4, 2, 2, 0x80FF0000);  // red, alpha 128
    BlendSubtitleRect(overlay, half.Rect);
    EXPECT_EQ(LumaAt(overlay, 4, 4), (127 * 16 + 128 * 81) / 255);
    // The whole 2x2 block is covered: Cr moves half-way towards red's 240.
    EXPECT_EQ(overlay.Plane(2)[2 * overlay.Linesize(2) + 2],
              (127 * 128 * 4 + 128 * 4 * 240) / 1020);
}

TEST(SubtitleBlend, RectanglesAreClippedToThePicture) {
    TOverlay overlay(4, 4);
    TSolidRect outside(3, 3, 4, 4, 0xFFFF0000);  // opaque red
    BlendSubtitleRect(overlay, outside.Rect);
    EXPECT_EQ(LumaAt(overlay, 3, 3), 81);
    EXPECT_EQ(LumaAt(overlay, 2, 2), 16);
    // One pixel of its chroma block is covered: a quarter of its alpha counts.
    EXPECT_EQ(overlay.Plane(2)[overlay.Linesize(2) + 1], ((255 - 63) * 128 + 63 * 240) / 255);
}

}  // namespace
