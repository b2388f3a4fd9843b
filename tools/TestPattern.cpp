#include "TestPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TestMedia.h"

namespace {

struct TYuv {
    uint8_t Y, U, V;
};

// BT.601, limited range: what the scaler assumes for untagged 4:2:0 video.
TYuv ToYuv(TPatternColour c) {
    const double r = c.R, g = c.G, b = c.B;
    return {uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255)),
            uint8_t(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)),
            uint8_t(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255))};
}

void FillRect(AVFrame* frame, int left, int top, int right, int bottom, TYuv colour) {
    for (int y = top; y < bottom; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + left, colour.Y, right - left);
    for (int y = top / 2; y < bottom / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1] + left / 2, colour.U,
                    (right - left) / 2);
        std::memset(frame->data[2] + y * frame->linesize[2] + left / 2, colour.V,
                    (right - left) / 2);
    }
}

int Even(int value) { return value & ~1; }

}  // namespace

int MarkerLeft(int frame, int width) { return Even(frame * 16 % std::max(2, width / 2)); }

void DrawPatternFrame(AVFrame* frame, int index) {
    const int width = frame->width, height = frame->height;
    const int barsBottom = Even(height * 3 / 4);
    for (int bar = 0; bar < 4; ++bar)
        FillRect(frame, Even(bar * width / 4), 0, bar == 3 ? Even(width) : Even((bar + 1) * width / 4),
                 barsBottom, ToYuv(kPatternBars[bar]));
    FillRect(frame, 0, barsBottom, Even(width), Even(height), ToYuv({0, 0, 0}));
    const int size = std::max(2, Even(height / 8));
    const int top = barsBottom + Even((height - barsBottom - size) / 2);
    const int left = MarkerLeft(index, width);
    FillRect(frame, left, top, left + size, top + size, ToYuv({255, 255, 255}));
}

bool DrawToneFrame(AVFrame* frame, int64_t firstSample, double frequency) {
    const auto format = AVSampleFormat(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        const double t = double(firstSample + i) / frame->sample_rate;
        const double value = 0.5 * std::sin(2 * M_PI * frequency * t);
        for (int c = 0; c < channels; ++c) {
            switch (format) {
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float*>(frame->data[c])[i] = float(value);
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(frame->data[0])[i * channels + c] = float(value);
                break;
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(frame->data[c])[i] = int16_t(value * 32767);
                break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] =
                    int16_t(value * 32767);
                break;
            default:
                return false;
            }
        }
    }
    return true;
}
