// The video decode thread: decodes the video queue's packets, skips pictures when the display
// falls behind, and passes the rest through a filter graph that yields YUV 4:2:0.

#include <algorithm>

#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLApi.h"
#include "TextFormat.h"

namespace {
constexpr int kScalerFlags = SWS_BICUBIC;
}

bool TPlayback::BuildFilterGraph(TFilterGraphPtr& graph, AVFilterContext*& source,
                                 AVFilterContext*& sink) {
    graph.reset(FF.avfilter_graph_alloc());
    if (!graph) return false;
    graph->scale_sws_opts = FF.av_strdup(FormatText("flags=%d", kScalerFlags).c_str());
    const AVCodecContext* codec = videoCodec_.get();
    const AVRational timeBase = videoStream_->time_base;
    const AVRational sar = codec->sample_aspect_ratio;
    const std::string arguments =
        FormatText("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", codec->width,
                   codec->height, int(codec->pix_fmt), timeBase.num, timeBase.den, sar.num,
                   std::max(sar.den, 1));
    AVFilterContext* format = nullptr;
    return FF.avfilter_graph_create_filter(&source, FF.avfilter_get_by_name("buffer"), "src",
                                           arguments.c_str(), nullptr, graph.get()) >= 0 &&
           FF.avfilter_graph_create_filter(&format, FF.avfilter_get_by_name("format"), "format",
                                           "pix_fmts=yuv420p", nullptr, graph.get()) >= 0 &&
           FF.avfilter_graph_create_filter(&sink, FF.avfilter_get_by_name("buffersink"), "out",
                                           nullptr, nullptr, graph.get()) >= 0 &&
           FF.avfilter_link(source, 0, format, 0) >= 0 &&
           FF.avfilter_link(format, 0, sink, 0) >= 0 &&
           FF.avfilter_graph_config(graph.get(), nullptr) >= 0;
}

void TPlayback::FlushVideoDecoder() {
    FF.avcodec_flush_buffers(videoCodec_.get());
    videoDraining_ = false;
    {
        std::unique_lock lock(pictureLock_);
        for (TVideoPicture& picture : pictures_) picture.TargetTime = 0;
        pictureChanged_.wait(lock, [&] { return pictureCount_ == 0 || videoQueue_.Aborted(); });
    }
    videoCurrentPosition_ = -1;
    lastFramePTS_ = kNoFramePTS;
    lastFrameDelay_ = 0;
    frameTimer_ = Now();
    skipFactor_ = 1;
    skipIndex_ = 0;
    flushed_ = true;
}

// Decodes until one picture is to be shown and hands it to the graph; false when the queue
// was aborted or the graph refused the picture.
bool TPlayback::FeedFilterGraph(AVFilterContext* source, AVFrame* decoded, AVPacket* packet) {
    for (;;) {
        if (FF.avcodec_receive_frame(videoCodec_.get(), decoded) == 0) {
            skipIndex_ += 1;
            if (skipIndex_ >= skipFactor_) {
                skipIndex_ -= std::max(double(skipFactor_), 1.0);
                // The library's own choice between reordered PTS and DTS.
                decoded->pts = decoded->best_effort_timestamp;
                return FF.av_buffersrc_add_frame_flags(source, decoded, 0) >= 0;
            }
            ++skippedPictures_;
            FF.av_frame_unref(decoded);
            continue;
        }
        if (videoQueue_.Get(packet, true) < 0) return false;
        if (IsFlushMarker(packet)) {
            FlushVideoDecoder();
        } else if (packet->size == 0) {
            if (!endSignalled_) UpdatePosition();
            if (!videoDraining_) FF.avcodec_send_packet(videoCodec_.get(), nullptr);
            videoDraining_ = true;
        } else {
            FF.avcodec_send_packet(videoCodec_.get(), packet);
        }
        FF.av_packet_unref(packet);
    }
}

void TPlayback::VideoThread() {
    TFramePtr decoded(FF.av_frame_alloc()), filtered(FF.av_frame_alloc());
    TPacketPtr packet(FF.av_packet_alloc());
    TFilterGraphPtr graph;
    AVFilterContext *source = nullptr, *sink = nullptr;
    if (!decoded || !filtered || !packet || !BuildFilterGraph(graph, source, sink)) return;
    const AVRational timeBase = FF.av_buffersink_get_time_base(sink);
    for (;;) {
        // A seek's first picture is decoded even when the pause came after the seek: pressing
        // the slider resumes, seeks and pauses again before the decoder gets that far.
        while (paused_ && !videoQueue_.Aborted() && !frameWhilePaused_ && !seekDone_ &&
               openingPictures_ == 0)
            SDLApi.SDL_Delay(10);
        const int result = FF.av_buffersink_get_frame(sink, filtered.get());
        if (result == AVERROR(EAGAIN)) {
            if (!FeedFilterGraph(source, decoded.get(), packet.get())) break;
            continue;
        }
        if (result < 0) break;
        if (seekDone_ && flushed_) {
            seekDone_ = false;
            frameWhilePaused_ = false;
        }
        const double pts = filtered->pts == AV_NOPTS_VALUE ? 0 : filtered->pts * av_q2d(timeBase);
        const bool queued = QueuePicture(filtered.get(), pts, filtered->pkt_pos);
        FF.av_frame_unref(filtered.get());
        if (!queued) break;
        // A picture decoded before the seek's flush is not the one its waiters want.
        if (!seekDone_) player_.frameShown_.Set();
        endSignalled_ = false;
        if (player_.seeking_ && !seekRequest_) player_.seeking_ = false;
        if (openingPictures_ != 0) {
            if (openingPictures_ > 1) {
                openingPictures_ = 0;
                player_.SetState(psPause);
            } else {
                ++openingPictures_;
            }
        }
    }
}
