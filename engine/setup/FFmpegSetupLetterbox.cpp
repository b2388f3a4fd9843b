// Some codecs and discs state only a few frame shapes: FLV and RealVideo pictures have square
// pixels, H.263 pictures of the standard sizes pixels of 12:11, MPEG-2 frames one of four
// display shapes (and a DVD one of two). A picture of another shape is scaled to fit the
// nearest of them and framed in black, rather than squeezed by players that trust the
// stream.
#include <cmath>
#include <numeric>
#include <string_view>
#include <vector>

#include "setup/RunSetup.h"

namespace {

int Even(double value) {
    return int(std::lround(value / 2)) * 2;
}

bool StandardH263Size(int width, int height) {
    for (const auto& [w, h] :
         {std::pair{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}})
        if (width == w && height == h) return true;
    return false;
}

// The display shapes that a frame of the encoder's size can state; empty: any.
std::vector<AVRational> StatedShapes(const AVCodecContext* encoder, std::string_view format) {
    const AVRational frame{encoder->width, encoder->height};
    switch (encoder->codec_id) {
        case AV_CODEC_ID_FLV1:
        case AV_CODEC_ID_RV10:
        case AV_CODEC_ID_RV20:
            return {frame};
        case AV_CODEC_ID_H263:
            if (StandardH263Size(encoder->width, encoder->height))
                return {{12 * encoder->width, 11 * encoder->height}};
            return {};
        case AV_CODEC_ID_MPEG2VIDEO:
            if (format == "dvd" || format == "vob" || format == "svcd") return {{4, 3}, {16, 9}};
            return {frame, {4, 3}, {16, 9}, {221, 100}};
        default:
            return {};
    }
}

}  // namespace

std::optional<TRunSetup::TLetterbox> TRunSetup::LetterboxOf(const TOutputStream& output) const {
    const AVCodecContext* encoder = output.Encoder();
    const std::vector<AVRational> shapes =
        StatedShapes(encoder, output.File->Context->oformat->name);
    const AVRational pixel = encoder->sample_aspect_ratio;
    const double sample = pixel.den > 0 ? av_q2d(pixel) : 0;
    const int width = encoder->width, height = encoder->height;
    if (shapes.empty() || sample <= 0 || width <= 0 || height <= 0) return std::nullopt;
    const double wanted = sample * width / height;
    // The nearest shape by ratio: a picture loses the same part of the frame either way.
    AVRational shape = shapes.front();
    for (const AVRational candidate : shapes)
        if (std::fabs(std::log(av_q2d(candidate) / wanted)) <
            std::fabs(std::log(av_q2d(shape) / wanted)))
            shape = candidate;
    if (std::fabs(av_q2d(shape) / wanted - 1) < 0.01) return std::nullopt;
    TLetterbox box{width, height, 0, 0, {shape.num * height, shape.den * width}};
    const int divisor = std::gcd(box.FrameAspect.num, box.FrameAspect.den);
    box.FrameAspect = {box.FrameAspect.num / divisor, box.FrameAspect.den / divisor};
    if (wanted > av_q2d(shape))
        box.Height = std::min(height, Even(height * av_q2d(shape) / wanted));
    else
        box.Width = std::min(width, Even(width * wanted / av_q2d(shape)));
    box.Left = (width - box.Width) / 2 & ~1;
    box.Top = (height - box.Height) / 2 & ~1;
    return box;
}
