#pragma once
// What of the text subtitles is on screen as one bitmap for a display to lay over the
// picture: premultiplied BGRA (QImage's ARGB32_Premultiplied on little-endian), covering the
// images' bounding box in the frame they were laid out on.

#include <cstdint>
#include <vector>

#include "TextSubtitleRenderer.h"

struct TSubtitleLayer {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // Width x Height, rows without padding

    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// The images drawn over one another in their order onto a transparent layer.
void ComposeSubtitleLayer(const std::vector<TSubtitleImage>& images, TSubtitleLayer& layer);
