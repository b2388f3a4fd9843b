#include "audio/AudioBlock.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

template <class T, class Scale>
void ScaleSamples(uint8_t* data, size_t count, Scale scale) {
    T* samples = reinterpret_cast<T*>(data);
    for (size_t i = 0; i < count; ++i) samples[i] = scale(samples[i]);
}

template <class T>
T Limited(int64_t value) {
    return T(
        std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

void ScalePlane(uint8_t* data, size_t count, AVSampleFormat format, int volume) {
    switch (format) {
        case AV_SAMPLE_FMT_U8:
            ScaleSamples<uint8_t>(data, count, [volume](uint8_t s) {
                return uint8_t(Limited<int8_t>(((int64_t(s) - 128) * volume + 128) >> 8) + 128);
            });
            break;
        case AV_SAMPLE_FMT_S16:
            ScaleSamples<int16_t>(data, count, [volume](int16_t s) {
                return Limited<int16_t>((int64_t(s) * volume + 128) >> 8);
            });
            break;
        case AV_SAMPLE_FMT_S32:
            ScaleSamples<int32_t>(data, count, [volume](int32_t s) {
                return Limited<int32_t>((int64_t(s) * volume + 128) >> 8);
            });
            break;
        case AV_SAMPLE_FMT_FLT:
            ScaleSamples<float>(data, count, [volume](float s) {
                return std::clamp(s * float(volume) / 256.0f, -1.0f, 1.0f);
            });
            break;
        case AV_SAMPLE_FMT_DBL:
            ScaleSamples<double>(data, count, [volume](double s) {
                return std::clamp(s * volume / 256.0, -1.0, 1.0);
            });
            break;
        default:
            break;
    }
}

}  // namespace

void ApplyVolume(AVFrame* block, int volume) {
    const AVSampleFormat format = AVSampleFormat(block->format);
    const int channels = block->ch_layout.nb_channels;
    const bool planar = FF.av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = FF.av_get_packed_sample_fmt(format);
    // A planar plane holds one channel, the single packed one all of them.
    const size_t perPlane = size_t(block->nb_samples) * (planar ? 1 : channels);
    for (int plane = 0; plane < (planar ? channels : 1); ++plane)
        ScalePlane(block->extended_data[plane], perPlane, packed, volume);
}

void TAudioBlockStage::CallHook(AVFrame* block, int64_t pts) {
    const AVSampleFormat format = AVSampleFormat(block->format);
    const int channels = block->ch_layout.nb_channels;
    const int bytes = FF.av_get_bytes_per_sample(format);
    const int size = block->nb_samples * channels * bytes;
    // With one channel, planar and packed data look alike, so the hook can work on the block
    // itself.
    if (!FF.av_sample_fmt_is_planar(format) || channels == 1) {
        Hook(block->extended_data[0], size, block->sample_rate, channels,
             FF.av_get_packed_sample_fmt(format), pts);
        return;
    }
    interleaved_.resize(size_t(size));
    // Serves both directions, with the packed side first. In 16-bit stereo, sample 3 of channel 1
    // is at byte 14 of the packed buffer and byte 6 of its plane.
    const auto each = [&](auto copy) {
        for (int i = 0; i < block->nb_samples; ++i)
            for (int c = 0; c < channels; ++c)
                copy(interleaved_.data() + (size_t(i) * channels + c) * bytes,
                     block->extended_data[c] + size_t(i) * bytes);
    };
    each([bytes](uint8_t* packed, const uint8_t* plane) { std::memcpy(packed, plane, bytes); });
    Hook(interleaved_.data(), size, block->sample_rate, channels,
         FF.av_get_packed_sample_fmt(format), pts);
    each([bytes](const uint8_t* packed, uint8_t* plane) { std::memcpy(plane, packed, bytes); });
}

bool TAudioBlockStage::Apply(AVFrame* block, int volume, int64_t pts) {
    // Returning here spares the copy that making a shared block writable would cost.
    if (!Hook && volume == 256) return true;
    if (FF.av_frame_make_writable(block) < 0) return false;
    if (Hook) CallHook(block, pts);
    if (volume != 256) ApplyVolume(block, volume);
    return true;
}
