// The wave form shown for files without video: one band per channel, white on black.

#include <cstdlib>

#include "AudioOutput.h"
#include "FFApi.h"
#include "Playback.h"
#include "PlayerDisplay.h"

namespace {
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
}

void TAudioOutput::DrawWaveForm(TPlayerDisplay& display, int width, int height) {
    const int channels = deviceChannels_;
    auto ring = [&](int index) {
        return int(sampleRing_[((index % kSampleRingSize) + kSampleRingSize) % kSampleRingSize]);
    };
    int start = lastWaveStart_;
    if (!playback_.Paused()) {
        int64_t delay = (bufferSize_ - bufferIndex_) / (2 * channels);
        if (const int64_t callbackTime = callbackTime_; callbackTime != 0)
            delay -= (FF.av_gettime_relative() - callbackTime) * sampleRate_ / 1000000;
        delay += 2 * width;
        if (delay < width) delay = width;
        start = int((sampleRingIndex_ - delay * channels) % kSampleRingSize);
        if (start < 0) start += kSampleRingSize;
        // Start at a rising zero crossing, so that a steady tone stands still.
        int best = -1 << 30;
        int chosen = start;
        for (int i = 0; i < 1000; i += channels) {
            const int at = start - i;
            const int score = ring(at) - ring(at + 9 * channels);
            if (ring(at + 4 * channels) * ring(at + 5 * channels) < 0 && score > best) {
                best = score;
                chosen = at;
            }
        }
        start = ((chosen % kSampleRingSize) + kSampleRingSize) % kSampleRingSize;
        lastWaveStart_ = start;
    }
    display.FillRect({0, 0, width, height}, kBlack);
    const int band = height / channels;
    const int scale = band * 9 / 20;
    for (int channel = 0; channel < channels; ++channel) {
        const int centre = channel * band + band / 2;
        int at = start + channel;
        for (int x = 0; x < width; ++x, at += channels) {
            const int y = (ring(at) * scale) >> 15;
            if (y >= 0)
                display.FillRect({x, centre, 1, y}, kWhite);
            else
                display.FillRect({x, centre + y, 1, -y}, kWhite);
        }
    }
    for (int channel = 1; channel < channels; ++channel)
        display.FillRect({0, channel * band, width, 1}, kWhite);
    display.Update({0, 0, width, height});
}
