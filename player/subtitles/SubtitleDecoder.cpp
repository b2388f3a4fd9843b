// The subtitle decode thread and the subtitle queue: graphic subtitles wait here until the
// picture they belong to is shown, and are blended into it.

#include <algorithm>

#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"

void TPlayback::SubtitleThread() {
    TPacketPtr packet(FF.av_packet_alloc());
    if (!packet) return;
    const double timeBase = av_q2d(subtitleStream_->time_base);
    for (;;) {
        while (paused_ && !subtitleQueue_.Aborted() && !frameWhilePaused_) SDLApi.SDL_Delay(10);
        if (subtitleQueue_.Get(packet.get(), true) < 0) return;
        if (IsFlushMarker(packet.get())) {
            FF.avcodec_flush_buffers(subtitleCodec_.get());
            FF.av_packet_unref(packet.get());
            continue;
        }
        {
            std::unique_lock lock(subtitleLock_);
            subtitleChanged_.wait(lock,
                                  [&] { return subtitleCount_ < 4 || subtitleQueue_.Aborted(); });
            if (subtitleQueue_.Aborted()) return;
        }
        TSubPicture& slot = subtitles_[subtitleWrite_];
        slot.PTS = packet->pts != AV_NOPTS_VALUE ? packet->pts * timeBase : 0;
        int got = 0;
        if (FF.avcodec_decode_subtitle2(subtitleCodec_.get(), &slot.Subtitle, &got, packet.get()) >=
                0 &&
            got) {
            if (slot.Subtitle.format == 0) {
                for (unsigned i = 0; i < slot.Subtitle.num_rects; ++i)
                    ConvertPaletteToYUV(*slot.Subtitle.rects[i]);
                subtitleWrite_ = (subtitleWrite_ + 1) % 4;
                std::lock_guard lock(subtitleLock_);
                ++subtitleCount_;
            } else {
                FF.avsubtitle_free(&slot.Subtitle);
            }
        }
        FF.av_packet_unref(packet.get());
    }
}

void TPlayback::BlendDueSubtitle(TOverlay& overlay, double pts) {
    if (!HasSubtitles()) return;
    std::lock_guard lock(subtitleLock_);
    if (subtitleCount_ == 0) return;
    const TSubPicture& subtitle = subtitles_[subtitleRead_];
    if (pts < subtitle.PTS + subtitle.Subtitle.start_display_time / 1000.0) return;
    for (unsigned i = 0; i < subtitle.Subtitle.num_rects; ++i)
        BlendSubtitleRect(overlay, *subtitle.Subtitle.rects[i]);
}

void TPlayback::ExpireSubtitles() {
    if (!HasSubtitles()) return;
    const double now = videoCurrentPTS_;
    for (;;) {
        std::unique_lock lock(subtitleLock_);
        if (subtitleCount_ == 0) return;
        TSubPicture& subtitle = subtitles_[subtitleRead_];
        const TSubPicture* next =
            subtitleCount_ > 1 ? &subtitles_[(subtitleRead_ + 1) % 4] : nullptr;
        const bool expired = now > subtitle.PTS + subtitle.Subtitle.end_display_time / 1000.0 ||
                             (next && now > next->PTS + next->Subtitle.start_display_time / 1000.0);
        if (!expired) return;
        FF.avsubtitle_free(&subtitle.Subtitle);
        subtitleRead_ = (subtitleRead_ + 1) % 4;
        --subtitleCount_;
        lock.unlock();
        subtitleChanged_.notify_all();
    }
}
