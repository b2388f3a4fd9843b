#pragma once
// Drawing translucent shapes onto a decoded picture of a planar 8-bit YUV format, as the
// burned-in subtitles need: each pixel of luma takes the shape's colour by its coverage, each
// sample of chroma by the mean coverage of the pixels it spans.

#include <algorithm>
#include <cstdint>

#include "FFApi.h"

struct TYuvColour {
    uint8_t Y = 16, U = 128, V = 128;
};

class TPictureBlend {
  public:
    // Formats this drawing handles: 8-bit planar YUV of any chroma subsampling.
    static bool Supports(AVPixelFormat format);
    // `picture` is writable and of a supported format.
    explicit TPictureBlend(AVFrame* picture);

    // The colour in the picture's matrix (BT.709 for HD sizes unless stated) and range.
    TYuvColour FromRgb(uint8_t r, uint8_t g, uint8_t b) const;

    // Over the rectangle at (left, top), clipped to the picture: alpha(x, y) is the coverage
    // 0..255 and colour(x, y) the colour of the pixel x, y of the rectangle.
    template <class Alpha, class Colour>
    void Draw(int left, int top, int width, int height, Alpha alpha, Colour colour);

  private:
    AVFrame* picture_;
    int shiftX_, shiftY_;  // chroma subsampling, log2
    bool hd_, fullRange_;
};

template <class Alpha, class Colour>
void TPictureBlend::Draw(int left, int top, int width, int height, Alpha alpha, Colour colour) {
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + width, picture_->width);
    const int y1 = std::min(top + height, picture_->height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* luma = picture_->data[0] + ptrdiff_t(y) * picture_->linesize[0];
        for (int x = x0; x < x1; ++x) {
            const int a = alpha(x - left, y - top);
            if (a == 0) continue;
            const int target = colour(x - left, y - top).Y;
            luma[x] =
                uint8_t(luma[x] + ((target - luma[x]) * a + (target > luma[x] ? 127 : -127)) / 255);
        }
    }
    const int blockW = 1 << shiftX_, blockH = 1 << shiftY_;
    const int area = blockW * blockH;
    for (int cy = y0 >> shiftY_; cy <= (y1 - 1) >> shiftY_; ++cy) {
        uint8_t* u = picture_->data[1] + ptrdiff_t(cy) * picture_->linesize[1];
        uint8_t* v = picture_->data[2] + ptrdiff_t(cy) * picture_->linesize[2];
        for (int cx = x0 >> shiftX_; cx <= (x1 - 1) >> shiftX_; ++cx) {
            int coverage = 0, sumU = 0, sumV = 0;
            for (int y = std::max(cy << shiftY_, y0); y < std::min((cy + 1) << shiftY_, y1); ++y)
                for (int x = std::max(cx << shiftX_, x0); x < std::min((cx + 1) << shiftX_, x1);
                     ++x) {
                    const int a = alpha(x - left, y - top);
                    if (a == 0) continue;
                    const TYuvColour c = colour(x - left, y - top);
                    coverage += a;
                    sumU += a * c.U;
                    sumV += a * c.V;
                }
            if (coverage == 0) continue;
            const int divisor = 255 * area;
            u[cx] = uint8_t(std::clamp(u[cx] + (sumU - coverage * u[cx]) / divisor, 0, 255));
            v[cx] = uint8_t(std::clamp(v[cx] + (sumV - coverage * v[cx]) / divisor, 0, 255));
        }
    }
}
