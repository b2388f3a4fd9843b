#include "video/PictureBlend.h"

#include <cmath>

#include "FFLoad.h"

bool TPictureBlend::Supports(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(format);
    if (!descriptor || descriptor->nb_components != 3) return false;
    const uint64_t unwanted =
        AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_BITSTREAM;
    if (!(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) || (descriptor->flags & unwanted))
        return false;
    for (int c = 0; c < 3; ++c)
        if (descriptor->comp[c].depth != 8 || descriptor->comp[c].plane != c) return false;
    return true;
}

TPictureBlend::TPictureBlend(AVFrame* picture) : picture_(picture) {
    const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    shiftX_ = descriptor->log2_chroma_w;
    shiftY_ = descriptor->log2_chroma_h;
    hd_ = picture->colorspace == AVCOL_SPC_BT709 ||
          (picture->colorspace == AVCOL_SPC_UNSPECIFIED && picture->height > 576);
    fullRange_ = picture->color_range == AVCOL_RANGE_JPEG ||
                 picture->format == AV_PIX_FMT_YUVJ420P || picture->format == AV_PIX_FMT_YUVJ422P ||
                 picture->format == AV_PIX_FMT_YUVJ444P;
}

TYuvColour TPictureBlend::FromRgb(uint8_t r, uint8_t g, uint8_t b) const {
    const double kr = hd_ ? 0.2126 : 0.299, kb = hd_ ? 0.0722 : 0.114;
    const double y = kr * r + (1 - kr - kb) * g + kb * b;
    const double pb = (b - y) / (2 * (1 - kb)), pr = (r - y) / (2 * (1 - kr));
    const double lumaScale = fullRange_ ? 1 : 219.0 / 255, lumaBase = fullRange_ ? 0 : 16;
    const double chromaScale = fullRange_ ? 1 : 224.0 / 255;
    const auto clamp = [](double value) {
        return uint8_t(std::clamp(std::lround(value), 0L, 255L));
    };
    return {clamp(lumaBase + y * lumaScale), clamp(128 + pb * chromaScale),
            clamp(128 + pr * chromaScale)};
}
