#include "SubtitleDecoder.h"

#include <algorithm>

#include "CueText.h"
#include "FFLoad.h"
#include "Playback.h"
#include "SDLApi.h"

void TSubtitleDecoder::Open(TCodecContextPtr codec, AVStream* stream) {
    codec_ = std::move(codec);
    stream_ = stream;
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
            got) {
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

std::string TSubtitleDecoder::BlendDue(TOverlay& overlay, double pts) {
    std::lock_guard lock(lock_);
    if (count_ == 0) return {};
    const TSubPicture& subtitle = subtitles_[read_];
    if (pts < subtitle.PTS + subtitle.Subtitle.start_display_time / 1000.0) return {};
    // Over already, though not yet expired: a picture late on screen shows no stale cue.
    if (pts > subtitle.PTS + subtitle.Subtitle.end_display_time / 1000.0) return {};
    std::string words;
    for (unsigned i = 0; i < subtitle.Subtitle.num_rects; ++i) {
        const AVSubtitleRect& rect = *subtitle.Subtitle.rects[i];
        std::string line;
        if (rect.type == SUBTITLE_BITMAP)
            BlendSubtitleRect(overlay, rect);
        else if (rect.type == SUBTITLE_ASS && rect.ass)
            line = PlainCueText(rect.ass);
        else if (rect.type == SUBTITLE_TEXT && rect.text)
            line = rect.text;
        if (!line.empty()) words += (words.empty() ? "" : "\n") + line;
    }
    return words;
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
