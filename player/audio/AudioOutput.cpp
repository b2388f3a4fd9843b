// The audio device: its callback pulls decoded sound from the audio queue without waiting,
// converted to signed 16-bit, and mixes it at the player's volume; silence when none is due.

#include <algorithm>
#include <cstring>

#include "FFLog.h"
#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"
#include "TextFormat.h"

namespace {
constexpr int kDeviceSamples = 1024;
constexpr int kSilenceBytes = 1024;
}  // namespace

bool TPlayback::OpenAudioDevice() {
    if (SDLApi.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        player_.ReportError(std::string("SDL_OpenAudio() failed: ") + SDLApi.SDL_GetError(), false);
        return false;
    }
    if (const char* driver = SDLApi.SDL_GetCurrentAudioDriver())
        GetLogger().LogFmt(&player_, llDebug, "using audio driver: %s", driver);
    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = audioCodec_->sample_rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = audioCodec_->ch_layout.nb_channels == 1 ? 1 : 2;
    wanted.silence = 0;
    wanted.samples = kDeviceSamples;
    wanted.callback = AudioCallback;
    wanted.userdata = this;
    // No changes allowed: SDL converts to what the device takes.
    audioDevice_ = SDLApi.SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audioDevice_ == 0) {
        player_.ReportError(std::string("SDL_OpenAudio() failed: ") + SDLApi.SDL_GetError(), false);
        SDLApi.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioStarted_ = true;
    deviceChannels_ = wanted.channels;
    sampleRate_ = wanted.freq;
    bytesPerSecond_ = sampleRate_ * 2 * deviceChannels_;
    deviceBufferBytes_ = int(obtained.size);
    deviceBufferSeconds_ = double(deviceBufferBytes_) / bytesPerSecond_;
    audioFrame_.reset(FF.av_frame_alloc());
    audioPacket_.reset(FF.av_packet_alloc());
    audioBuffer_.assign(kSilenceBytes, 0);
    return true;
}

void TPlayback::CloseAudioDevice() {
    if (audioDevice_ != 0) SDLApi.SDL_CloseAudioDevice(audioDevice_);  // waits for the callback
    audioDevice_ = 0;
    if (audioStarted_) SDLApi.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
}

void TPlayback::AudioCallback(void* playback, uint8_t* stream, int length) {
    static_cast<TPlayback*>(playback)->FillAudio(stream, length);
}

void TPlayback::FillAudio(uint8_t* stream, int length) {
    const int64_t callbackTime = FF.av_gettime_relative();
    std::memset(stream, 0, size_t(length));  // SDL hands the buffer over unfilled
    while (length > 0) {
        if (audioBufferIndex_ >= audioBufferSize_) {
            const int size = DecodeAudioChunk();
            if (audioQueue_.Aborted()) return;
            if (size < 0) {
                std::fill_n(audioBuffer_.begin(), kSilenceBytes, uint8_t(0));
                audioBufferSize_ = kSilenceBytes;
            } else {
                RunAudioHook(audioClock_ - double(size) / bytesPerSecond_, audioBuffer_.data(),
                             size);
                if (visualisation_ != 0) {
                    const auto* samples = reinterpret_cast<const int16_t*>(audioBuffer_.data());
                    int at = sampleRingIndex_;
                    for (int i = 0; i < size / 2; ++i) {
                        sampleRing_[at] = samples[i];
                        at = (at + 1) % kSampleRingSize;
                    }
                    sampleRingIndex_ = at;
                }
                audioBufferSize_ = size;
            }
            audioBufferIndex_ = 0;
        }
        const int n = std::min(int(audioBufferSize_ - audioBufferIndex_), length);
        if (!player_.mute_)
            SDLApi.SDL_MixAudioFormat(stream, audioBuffer_.data() + audioBufferIndex_, AUDIO_S16SYS,
                                      uint32_t(n), player_.audioVolume_);
        audioBufferIndex_ += n;
        stream += n;
        length -= n;
    }
    const int unplayed = audioBufferSize_ - audioBufferIndex_;
    audioHeardClock_ = audioClock_ - double(unplayed) / bytesPerSecond_ - deviceBufferSeconds_;
    audioCallbackTime_ = callbackTime;
}

bool TPlayback::ConvertAudioFrame(AVFrame* frame) {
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
    if (audioBuffer_.size() < std::max<size_t>(needed, kSilenceBytes))
        audioBuffer_.resize(std::max<size_t>(needed, kSilenceBytes));
    uint8_t* output = audioBuffer_.data();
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

int TPlayback::DecodeAudioChunk() {
    AVCodecContext* codec = audioCodec_.get();
    for (;;) {
        const int received = FF.avcodec_receive_frame(codec, audioFrame_.get());
        if (received == 0) {
            const int64_t stamp = audioFrame_->best_effort_timestamp;
            if (stamp != AV_NOPTS_VALUE) audioClock_ = stamp * av_q2d(audioStream_->time_base);
            const bool converted = ConvertAudioFrame(audioFrame_.get());
            FF.av_frame_unref(audioFrame_.get());
            if (!converted) continue;
            audioClock_ = audioClock_ + double(convertedBytes_) / bytesPerSecond_;
            return convertedBytes_;
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
            GetLogger().Log(&player_, llInfo, "avcodec_decode_audio2() failed");
        if (paused_ || audioQueue_.Aborted()) return -1;
        if (audioQueue_.Get(audioPacket_.get(), false) <= 0) return -1;
        if (IsFlushMarker(audioPacket_.get())) {
            FF.avcodec_flush_buffers(codec);
        } else {
            if (audioPacket_->pts != AV_NOPTS_VALUE)
                audioClock_ = audioPacket_->pts * av_q2d(audioStream_->time_base);
            if (FF.avcodec_send_packet(codec, audioPacket_.get()) < 0)
                GetLogger().Log(&player_, llInfo, "avcodec_decode_audio2() failed");
        }
        FF.av_packet_unref(audioPacket_.get());
    }
}
