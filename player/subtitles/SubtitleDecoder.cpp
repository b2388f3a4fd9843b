#include "SubtitleDecoder.h"

#include <algorithm>
#include <cmath>

#include "FFLoad.h"
#include "FFLog.h"
#include "Playback.h"
#include "SDLApi.h"

void TSubtitleDecoder::Open(TCodecContextPtr codec, AVStream* stream) {
    codec_ = std::move(codec);
    stream_ = stream;
    const AVCodecDescriptor* descriptor = codec_->codec_descriptor;
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_BITMAP_SUB)) {
        const std::string header =
            codec_->subtitle_header
                ? std::string(reinterpret_cast<const char*>(codec_->subtitle_header),
                              size_t(codec_->subtitle_header_size))
                : std::string();
        std::lock_guard lock(textLock_);
        text_ = TTextSubtitleRenderer::Create(header, AttachedFonts(playback_.Input().Format()),
                                              &playback_);
        if (!text_)
            GetLogger().Log(&playback_, llWarning,
                            "Could not start the subtitle renderer (libass): the preview shows "
                            "no text subtitles");
        layerWidth_ = layerHeight_ = 0;
    }
    queue_.Start();
    queue_.PutFlushMarker();
    thread_.Start("subtitle", [this] { Thread(); });
}

void TSubtitleDecoder::Close() {
    queue_.Abort();
    { std::lock_guard lock(lock_); }
    changed_.notify_all();
    thread_.Join();
    queue_.Flush();
    for (TSubPicture& subtitle : subtitles_) FF.avsubtitle_free(&subtitle.Subtitle);
    count_ = 0;
    {
        std::lock_guard lock(textLock_);
        text_.reset();
    }
    TCodecContextPtr codec = std::move(codec_);
    stream_ = nullptr;
    std::lock_guard lock(CodecLock());
    codec.reset();
}

void TSubtitleDecoder::Thread() {
    TPacketPtr packet(FF.av_packet_alloc());
    if (!packet) return;
    const double timeBase = av_q2d(stream_->time_base);
    for (;;) {
        while (playback_.Paused() && !queue_.Aborted() && !playback_.FrameWhilePaused())
            SDLApi.SDL_Delay(10);
        if (queue_.Get(packet.get(), true) < 0) return;
        if (IsFlushMarker(packet.get())) {
            FF.avcodec_flush_buffers(codec_.get());
            FF.av_packet_unref(packet.get());
            continue;
        }
        {
            std::unique_lock lock(lock_);
            changed_.wait(lock, [&] { return count_ < 4 || queue_.Aborted(); });
            if (queue_.Aborted()) return;
        }
        TSubPicture& slot = subtitles_[write_];
        slot.PTS = packet->pts != AV_NOPTS_VALUE ? packet->pts * timeBase : 0;
        int got = 0;
        if (FF.avcodec_decode_subtitle2(codec_.get(), &slot.Subtitle, &got, packet.get()) >= 0 &&
            got && text_) {
            const TCueSpan span =
                CueSpan(slot.Subtitle, std::llround(slot.PTS * 1e6),
                        FF.av_rescale_q(packet->duration, stream_->time_base, AV_TIME_BASE_Q));
            {
                std::lock_guard lock(textLock_);
                text_->Add(slot.Subtitle, span.Start, span.End);
            }
            FF.avsubtitle_free(&slot.Subtitle);
        } else if (got) {
            if (slot.Subtitle.format == 0)
                for (unsigned i = 0; i < slot.Subtitle.num_rects; ++i)
                    ConvertPaletteToYUV(*slot.Subtitle.rects[i]);
            write_ = (write_ + 1) % 4;
            std::lock_guard lock(lock_);
            ++count_;
        }
        FF.av_packet_unref(packet.get());
    }
}

const TSubtitleLayer* TSubtitleDecoder::BlendDue(TOverlay& overlay, double pts, int width,
                                                 int height) {
    if (text_) return TextDue(overlay, pts, width, height);
    std::lock_guard lock(lock_);
    if (count_ == 0) return nullptr;
    const TSubPicture& subtitle = subtitles_[read_];
    if (pts < subtitle.PTS + subtitle.Subtitle.start_display_time / 1000.0) return nullptr;
    // Over already, though not yet expired: a picture late on screen shows no stale cue.
    if (pts > subtitle.PTS + subtitle.Subtitle.end_display_time / 1000.0) return nullptr;
    for (unsigned i = 0; i < subtitle.Subtitle.num_rects; ++i) {
        const AVSubtitleRect& rect = *subtitle.Subtitle.rects[i];
        if (rect.type == SUBTITLE_BITMAP) BlendSubtitleRect(overlay, rect);
    }
    return nullptr;
}

const TSubtitleLayer* TSubtitleDecoder::TextDue(const TOverlay& overlay, double pts, int width,
                                                int height) {
    std::lock_guard lock(textLock_);
    if (!text_ || width <= 0 || height <= 0) return nullptr;
    const bool resized = width != layerWidth_ || height != layerHeight_;
    if (resized) {
        text_->SetFrame(width, height, overlay.Width(), overlay.Height());
        layerWidth_ = width;
        layerHeight_ = height;
    }
    bool changed = false;
    const std::vector<TSubtitleImage>& images = text_->Render(std::llround(pts * 1e6), &changed);
    if (changed || resized) ComposeSubtitleLayer(images, layer_);
    return layer_.Empty() ? nullptr : &layer_;
}

void TSubtitleDecoder::Expire(double now) {
    for (;;) {
        std::unique_lock lock(lock_);
        if (count_ == 0) return;
        TSubPicture& subtitle = subtitles_[read_];
        const TSubPicture* next = count_ > 1 ? &subtitles_[(read_ + 1) % 4] : nullptr;
        const bool expired = now > subtitle.PTS + subtitle.Subtitle.end_display_time / 1000.0 ||
                             (next && now > next->PTS + next->Subtitle.start_display_time / 1000.0);
        if (!expired) return;
        FF.avsubtitle_free(&subtitle.Subtitle);
        read_ = (read_ + 1) % 4;
        --count_;
        lock.unlock();
        changed_.notify_all();
    }
}
