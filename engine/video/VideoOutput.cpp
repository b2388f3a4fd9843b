#include "VideoOutput.h"

#include <algorithm>
#include <cmath>

#include "FFLog.h"
#include "FFmpegException.h"
#include "TextFormat.h"

TVideoOutput::TVideoOutput(AVCodecContext* encoder, AVStream* stream,
                           const TVideoSyncOptions& options,
                           std::unique_ptr<TVideoScaler> scaler, TVideoHooks& hooks,
                           TFrameSyncCounts& counts, TPacketSink sink,
                           std::function<bool()> stopRequested, const void* sender,
                           int64_t& syncPts, int& frameNumber)
    : encoder_(encoder),
      options_(options),
      scaler_(std::move(scaler)),
      hooks_(hooks),
      counts_(counts),
      stopRequested_(std::move(stopRequested)),
      sender_(sender),
      feed_(encoder, stream, std::move(sink), "Video encoding failed", 1),
      interlaced_(encoder->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME)),
      syncPts_(syncPts),
      frameNumber_(frameNumber),
      frame_(FF.av_frame_alloc()) {
    if (!frame_) throw FFmpegException("Out of memory");
}

int TVideoOutput::FramesToWrite(double syncIpts) {
    if (options_.SyncMethod == 0) {
        syncPts_ = std::llrint(syncIpts);
        return 1;
    }
    int frames = 1;
    const double delta = syncIpts - double(syncPts_);
    if (delta < -1.1) {
        frames = 0;
    } else if (options_.SyncMethod == 2 ||
               (options_.SyncMethod == -1 && options_.VariableFrameRate)) {
        if (delta <= -0.6)
            frames = 0;
        else if (delta > 0.6)
            syncPts_ = std::llrint(syncIpts);
    } else if (delta > 1.1) {
        frames = int(std::lrint(delta));
    }
    if (frames == 0) {
        ++counts_.Dropped;
        counts_.Event = true;
        if (options_.Verbose > 2) GetLogger().Log(sender_, llVerbose, "*** drop!");
    } else if (frames > 1) {
        counts_.Duplicated += frames - 1;
        counts_.Event = true;
        if (options_.Verbose > 2)
            GetLogger().Log(sender_, llVerbose, FormatText("*** %d dup!", frames - 1));
    }
    return frames;
}

void TVideoOutput::Out(const AVFrame* picture, int64_t syncInputPts, int64_t startTime) {
    const double syncTime = double(syncInputPts - startTime) / 1000000.0;
    int frames = FramesToWrite(syncTime / av_q2d(encoder_->time_base));
    frames = std::min(frames, options_.MaxFrames - frameNumber_);
    if (frames <= 0) return;
    const AVFrame* scaled = scaler_ ? scaler_->Apply(picture) : picture;
    if (!scaled) return;
    for (int copy = 0; copy < frames; ++copy) {
        if (copy > 0 && stopRequested_ && stopRequested_()) break;
        Encode(picture, scaled);
    }
}

void TVideoOutput::Encode(const AVFrame* source, const AVFrame* picture) {
    const int frameNumber = frameNumber_ + 1;
    if (hooks_.OutputActive()) {
        const int64_t pts = FF.av_rescale_q(syncPts_, encoder_->time_base, {1, 1000000});
        picture = hooks_.OutputPicture(picture, pts, frameNumber);
    }
    AVFrame* frame = frame_.get();
    FF.av_frame_unref(frame);  // still held when the last send failed
    if (FF.av_frame_ref(frame, picture) < 0) throw FFmpegException("Video encoding failed");
    frame->interlaced_frame = source->interlaced_frame;
    if (interlaced_)
        frame->top_field_first =
            options_.TopFieldFirst == -1 ? source->top_field_first : options_.TopFieldFirst;
    frame->quality = options_.SameQuality ? source->quality : encoder_->global_quality;
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    frame->pts = syncPts_;
    feed_.Send(frame);
    FF.av_frame_unref(frame);
    ++syncPts_;
    ++frameNumber_;
}

void TVideoOutput::Flush() { feed_.Send(nullptr); }
