#include <algorithm>

#include "VideoPicture.h"

namespace {

// BT.601 studio range in 10-bit fixed point.
int FixedRound(int value) {
    return (value + 512) >> 10;
}

uint32_t ToYUVA(uint32_t argb) {
    const int a = int(argb >> 24), r = int(argb >> 16) & 255, g = int(argb >> 8) & 255,
              b = int(argb) & 255;
    const int y = 16 + FixedRound(263 * r + 516 * g + 100 * b);
    const int cb = 128 + FixedRound(-152 * r - 298 * g + 450 * b);
    const int cr = 128 + FixedRound(450 * r - 377 * g - 73 * b);
    return uint32_t(a) << 24 | uint32_t(std::clamp(y, 0, 255)) << 16 |
           uint32_t(std::clamp(cb, 0, 255)) << 8 | uint32_t(std::clamp(cr, 0, 255));
}

}  // namespace

void ConvertPaletteToYUV(AVSubtitleRect& rect) {
    if (!rect.data[1]) return;
    auto* palette = reinterpret_cast<uint32_t*>(rect.data[1]);
    for (int i = 0; i < rect.nb_colors; ++i) palette[i] = ToYUVA(palette[i]);
}

void BlendSubtitleRect(TOverlay& overlay, const AVSubtitleRect& rect) {
    if (!rect.data[0] || !rect.data[1]) return;
    const auto* palette = reinterpret_cast<const uint32_t*>(rect.data[1]);
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.w, overlay.Width());
    const int bottom = std::min(rect.y + rect.h, overlay.Height());
    if (left >= right || top >= bottom) return;
    auto entry = [&](int x, int y) {
        return palette[rect.data[0][size_t(y - rect.y) * rect.linesize[0] + (x - rect.x)]];
    };
    uint8_t* luma = overlay.Plane(0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t yuva = entry(x, y);
            const int a = int(yuva >> 24), value = int(yuva >> 16) & 255;
            uint8_t& old = luma[size_t(y) * overlay.Linesize(0) + x];
            old = uint8_t(((255 - a) * old + a * value) / 255);
        }
    for (int cy = top / 2; cy <= (bottom - 1) / 2; ++cy)
        for (int cx = left / 2; cx <= (right - 1) / 2; ++cx) {
            int n = 0, alphas = 0, sumCb = 0, sumCr = 0;
            for (int y = 2 * cy; y < 2 * cy + 2; ++y)
                for (int x = 2 * cx; x < 2 * cx + 2; ++x) {
                    if (x < left || x >= right || y < top || y >= bottom) continue;
                    const uint32_t yuva = entry(x, y);
                    ++n;
                    alphas += int(yuva >> 24);
                    sumCb += int(yuva >> 8) & 255;
                    sumCr += int(yuva) & 255;
                }
            const int a = alphas / 4;
            const size_t at = size_t(cy) * overlay.Linesize(1) + cx;
            uint8_t& cb = overlay.Plane(1)[at];
            uint8_t& cr = overlay.Plane(2)[at];
            cb = uint8_t(((255 - a) * cb * n + a * sumCb) / (255 * n));
            cr = uint8_t(((255 - a) * cr * n + a * sumCr) / (255 * n));
        }
}
