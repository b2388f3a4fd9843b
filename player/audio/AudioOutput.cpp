#include "AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "FFLoad.h"
#include "FFLog.h"
#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"
#include "TextFormat.h"

namespace {
constexpr int kDeviceSamples = 1024;
constexpr int kSilenceBytes = 1024;
}  // namespace

TAudioOutput::TAudioOutput(TPreviewPlayer& player, const TPlayback& playback)
    : player_(player), playback_(playback) {}

bool TAudioOutput::Open(TCodecContextPtr codec, AVStream* stream) {
    codec_ = std::move(codec);
    if (!OpenDevice()) {
        std::lock_guard lock(CodecLock());
        codec_.reset();
        return false;
    }
    stream_ = stream;
    duration_ = stream->duration != AV_NOPTS_VALUE
                    ? FF.av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q)
                    : -1;
    bufferSize_ = bufferIndex_ = 0;
    queue_.Start();
    queue_.PutFlushMarker();
    SDLApi.SDL_PauseAudioDevice(device_, 0);
    return true;
}

void TAudioOutput::Close() {
    queue_.Abort();
    CloseDevice();
    queue_.Flush();
    resampler_.reset();
    TCodecContextPtr codec = std::move(codec_);
    stream_ = nullptr;
    duration_ = -1;
    std::lock_guard lock(CodecLock());
    codec.reset();
}

double TAudioOutput::Clock() const {
    // What the last callback handed over started playing then, and plays for one device
    // buffer.
    const int64_t callbackTime = callbackTime_;
    if (callbackTime == 0 || bytesPerSecond_ == 0) return clock_;
    const double sinceCallback = (FF.av_gettime_relative() - callbackTime) / 1e6;
    return heardClock_ + std::clamp(sinceCallback, 0.0, deviceBufferSeconds_);
}

bool TAudioOutput::OpenDevice() {
    if (SDLApi.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        player_.ReportError(std::string("SDL_OpenAudio() failed: ") + SDLApi.SDL_GetError(), false);
        return false;
    }
    if (const char* driver = SDLApi.SDL_GetCurrentAudioDriver())
        GetLogger().LogFmt(&player_, llDebug, "using audio driver: %s", driver);
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = codec_->sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    wanted.silence = 0;
    wanted.samples = kDeviceSamples;
    wanted.callback = Callback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to what the device takes.
    device_ = SDLApi.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        player_.ReportError(std::string("SDL_OpenAudio() failed: ") + SDLApi.SDL_GetError(), false);
        SDLApi.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    started_ = true;
    deviceChannels_ = wanted.channels;
    sampleRate_ = wanted.freq;
    bytesPerSecond_ = sampleRate_ * 2 * deviceChannels_;
    deviceBufferBytes_ = int(obtained.size);
    deviceBufferSeconds_ = double(deviceBufferBytes_) / bytesPerSecond_;
    frame_.reset(FF.av_frame_alloc());
    packet_.reset(FF.av_packet_alloc());
    buffer_.assign(kSilenceBytes, 0);
    return true;
}

void TAudioOutput::CloseDevice() {
    if (device_ != 0) SDLApi.SDL_CloseAudioDevice(device_);  // waits for the callback
    device_ = 0;
    if (started_) SDLApi.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    started_ = false;
}

void TAudioOutput::Callback(void* output, uint8_t* stream, int length) {
    static_cast<TAudioOutput*>(output)->Fill(stream, length);
}

void TAudioOutput::Fill(uint8_t* stream, int length) {
    const int64_t callbackTime = FF.av_gettime_relative();
    std::memset(stream, 0, size_t(length));  // SDL hands the buffer over unfilled
    while (length > 0) {
        if (bufferIndex_ >= bufferSize_) {
            const int size = DecodeChunk();
            if (queue_.Aborted()) return;
            if (size < 0) {
                std::fill_n(buffer_.begin(), kSilenceBytes, uint8_t(0));
                bufferSize_ = kSilenceBytes;
            } else {
                RunHook(clock_ - double(size) / bytesPerSecond_, buffer_.data(), size);
                if (playback_.VisualisationMode() != 0) {
                    const auto* samples = reinterpret_cast<const int16_t*>(buffer_.data());
                    int at = sampleRingIndex_;
                    for (int i = 0; i < size / 2; ++i) {
                        sampleRing_[at] = samples[i];
                        at = (at + 1) % kSampleRingSize;
                    }
                    sampleRingIndex_ = at;
                }
                bufferSize_ = size;
            }
            bufferIndex_ = 0;
        }
        const int n = std::min(int(bufferSize_ - bufferIndex_), length);
        if (!player_.mute_)
            SDLApi.SDL_MixAudioFormat(stream, buffer_.data() + bufferIndex_, AUDIO_S16SYS,
                                      uint32_t(n), player_.audioVolume_);
        bufferIndex_ += n;
        stream += n;
        length -= n;
    }
    const int unplayed = bufferSize_ - bufferIndex_;
    heardClock_ = clock_ - double(unplayed) / bytesPerSecond_ - deviceBufferSeconds_;
    callbackTime_ = callbackTime;
}

bool TAudioOutput::ConvertFrame(AVFrame* frame) {
    const auto format = AVSampleFormat(frame->format);
    if (!resampler_ || format != resamplerFormat_ || frame->sample_rate != resamplerRate_ ||
        FF.av_channel_layout_compare(&frame->ch_layout, &resamplerLayout_) != 0) {
        resampler_.reset();
        AVChannelLayout output{};
        FF.av_channel_layout_default(&output, deviceChannels_);
        SwrContext* made = nullptr;
        if (FF.swr_alloc_set_opts2(&made, &output, AV_SAMPLE_FMT_S16, sampleRate_,
                                   &frame->ch_layout, format, frame->sample_rate, 0, nullptr) < 0 ||
            FF.swr_init(made) < 0) {
            FF.swr_free(&made);
            const char* name = FF.av_get_sample_fmt_name(format);
            player_.ReportError(FormatText("Cannot convert %s sample format to %s sample format",
                                           name ? name : "unknown", "s16"),
                                false);
            return false;
        }
        resampler_.reset(made);
        resamplerFormat_ = format;
        resamplerRate_ = frame->sample_rate;
        FF.av_channel_layout_uninit(&resamplerLayout_);
        FF.av_channel_layout_copy(&resamplerLayout_, &frame->ch_layout);
    }
    const int capacity = int(int64_t(frame->nb_samples) * sampleRate_ / frame->sample_rate) + 256;
    const size_t needed = size_t(capacity) * 2 * deviceChannels_;
    if (buffer_.size() < std::max<size_t>(needed, kSilenceBytes))
        buffer_.resize(std::max<size_t>(needed, kSilenceBytes));
    uint8_t* output = buffer_.data();
    const int converted =
        FF.swr_convert(resampler_.get(), &output, capacity,
                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        player_.ReportError("av_audio_convert() failed", false);
        return false;
    }
    convertedBytes_ = converted * 2 * deviceChannels_;
    return true;
}

int TAudioOutput::DecodeChunk() {
    AVCodecContext* codec = codec_.get();
    for (;;) {
        const int received = FF.avcodec_receive_frame(codec, frame_.get());
        if (received == 0) {
            const int64_t stamp = frame_->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE) clock_ = stamp * av_q2d(stream_->time_base);
            const bool converted = ConvertFrame(frame_.get());
            FF.av_frame_unref(frame_.get());
            if (!converted) continue;
            clock_ = clock_ + double(convertedBytes_) / bytesPerSecond_;
            return convertedBytes_;
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
            GetLogger().Log(&player_, llInfo, "avcodec_decode_audio2() failed");
        if (playback_.Paused() || queue_.Aborted()) return -1;
        if (queue_.Get(packet_.get(), false) <= 0) return -1;
        if (IsFlushMarker(packet_.get())) {
            FF.avcodec_flush_buffers(codec);
        } else {
            if (packet_->pts != AV_NOPTS_VALUE) clock_ = packet_->pts * av_q2d(stream_->time_base);
            if (FF.avcodec_send_packet(codec, packet_.get()) < 0)
                GetLogger().Log(&player_, llInfo, "avcodec_decode_audio2() failed");
        }
        FF.av_packet_unref(packet_.get());
    }
}

void TAudioOutput::RunHook(double pts, uint8_t* samples, int size) {
    if (!player_.audioHook_ || !player_.onAudioHook_) return;
    player_.onAudioHook_(&player_, std::llround(pts * 1e6) - playback_.Input().StartTime(), samples,
                         size, sampleRate_, deviceChannels_);
}
