#include "SubtitleLayer.h"

#include <algorithm>
#include <climits>

void ComposeSubtitleLayer(const std::vector<TSubtitleImage>& images, TSubtitleLayer& layer) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TSubtitleImage& image : images) {
        left = std::min(left, image.Left);
        top = std::min(top, image.Top);
        right = std::max(right, image.Left + image.Width);
        bottom = std::max(bottom, image.Top + image.Height);
    }
    if (images.empty()) {
        layer = {};
        return;
    }
    layer.Left = left;
    layer.Top = top;
    layer.Width = right - left;
    layer.Height = bottom - top;
    layer.Pixels.assign(size_t(layer.Width) * layer.Height, 0);
    for (const TSubtitleImage& image : images)
        for (int y = 0; y < image.Height; ++y) {
            const uint8_t* coverage = image.Coverage + ptrdiff_t(y) * image.Stride;
            uint32_t* row = layer.Pixels.data() + size_t(image.Top - top + y) * layer.Width +
                            (image.Left - left);
            for (int x = 0; x < image.Width; ++x) {
                const uint32_t a = uint32_t(coverage[x]) * image.Opacity / 255;
                if (a == 0) continue;
                // Source over, premultiplied: each channel is the colour's share plus what
                // shows through.
                const uint32_t keep = 255 - a, old = row[x];
                const auto channel = [&](uint32_t colour, int shift) {
                    return (colour * a + ((old >> shift) & 0xFF) * keep + 127) / 255 << shift;
                };
                row[x] = channel(255, 24) | channel(image.Red, 16) | channel(image.Green, 8) |
                         channel(image.Blue, 0);
            }
        }
}
