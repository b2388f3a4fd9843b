#include "video/VideoOutput.h"

#include <algorithm>
#include <cmath>

#include "FFLog.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

// How far a picture's time may lie after an output frame's and still be shown in it: the
// rounding of container times, never so much that a picture shows before its time.
constexpr double kTimeJitter = 0.002;  // seconds

}  // namespace

TVideoOutput::TVideoOutput(AVCodecContext* encoder, AVStream* stream,
                           const TVideoSyncOptions& options, std::unique_ptr<TVideoScaler> scaler,
                           TVideoHooks& hooks, TFrameSyncCounts& counts, TPacketSink sink,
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
      frame_(FF.av_frame_alloc()),
      sampleAspect_(encoder->sample_aspect_ratio),
      jitter_(kTimeJitter / av_q2d(encoder->time_base)),
      endFrames_(options.EndTime == INT64_MAX
                     ? 1e300
                     : double(options.EndTime) / 1000000.0 / av_q2d(encoder->time_base)),
      heldSource_(FF.av_frame_alloc()),
      heldPicture_(FF.av_frame_alloc()) {
    if (!frame_ || !heldSource_ || !heldPicture_) throw FFmpegException("Out of memory");
}

bool TVideoOutput::FixedRate() const {
    return options_.SyncMethod == 1 || (options_.SyncMethod == -1 && !options_.VariableFrameRate);
}

void TVideoOutput::Count(int frames) {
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
}

// Without a fixed rate: each picture once, in the first frame from its time on; dropped when
// a picture before it took that frame. The first picture starts the output unless a whole
// frame lies before it.
int TVideoOutput::FramesToWrite(double syncIpts) {
    if (syncIpts >= endFrames_ - jitter_) return 0;
    if (options_.SyncMethod == 0) {
        syncPts_ = std::llrint(syncIpts);
        return 1;
    }
    const int64_t frame =
        frameNumber_ == 0 && syncIpts < 1 ? 0 : int64_t(std::ceil(syncIpts - jitter_));
    const int frames = frame < syncPts_ ? 0 : 1;
    if (frames) syncPts_ = frame;
    Count(frames);
    return frames;
}

void TVideoOutput::Out(const AVFrame* picture, int64_t syncInputPts, int64_t startTime) {
    // In units of the encoder's time base: half a second at 1/25 is 12.5.
    const double time = double(syncInputPts - startTime) / 1000000.0 / av_q2d(encoder_->time_base);
    if (FixedRate()) {
        // Data in heldSource_ marks a held picture. It has to be written before the new one
        // replaces it; the interval is kept for the last picture, which has no successor.
        if (heldSource_->data[0]) {
            WriteHeld(time);
            heldInterval_ = time - heldTime_;
        }
        const AVFrame* scaled = scaler_ ? scaler_->Apply(picture) : picture;
        // av_frame_ref needs empty targets. Should scaling have failed, nothing stays held.
        FF.av_frame_unref(heldSource_.get());
        FF.av_frame_unref(heldPicture_.get());
        if (!scaled) return;
        if (FF.av_frame_ref(heldSource_.get(), picture) < 0 ||
            FF.av_frame_ref(heldPicture_.get(), scaled) < 0)
            throw FFmpegException("Out of memory");
        heldTime_ = time;
        return;
    }
    // Decided before scaling, so a dropped picture costs no conversion.
    const int frames = std::min(FramesToWrite(time), options_.MaxFrames - frameNumber_);
    if (frames <= 0) return;
    const AVFrame* scaled = scaler_ ? scaler_->Apply(picture) : picture;
    if (scaled) Encode(picture, scaled);
}

void TVideoOutput::WriteHeld(double until) {
    const double end = std::min(until, endFrames_) - jitter_;
    int frames = int(std::max<int64_t>(0, int64_t(std::ceil(end)) - syncPts_));
    Count(frames);
    frames = std::min(frames, options_.MaxFrames - frameNumber_);
    for (int copy = 0; copy < frames; ++copy) {
        if (copy > 0 && stopRequested_ && stopRequested_()) break;
        Encode(heldSource_.get(), heldPicture_.get());
    }
}

void TVideoOutput::Encode(const AVFrame* source, const AVFrame* picture) {
    const int frameNumber = frameNumber_ + 1;
    if (burn_)
        picture =
            burn_->Draw(picture, FF.av_rescale_q(syncPts_, encoder_->time_base, {1, 1000000}));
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
    frame->sample_aspect_ratio = sampleAspect_;
    frame->pts = syncPts_;
    feed_.Send(frame);
    FF.av_frame_unref(frame);
    ++syncPts_;
    ++frameNumber_;
}

void TVideoOutput::EndPictures() {
    // Nothing is held without a fixed rate, or when the pictures were ended before.
    if (!heldSource_->data[0]) return;
    // The last picture is shown as long as the one before it.
    WriteHeld(heldTime_ + heldInterval_);
    FF.av_frame_unref(heldSource_.get());
    FF.av_frame_unref(heldPicture_.get());
}

void TVideoOutput::Flush() {
    // The held picture must go first: after the null the encoder accepts no more frames.
    EndPictures();
    feed_.Send(nullptr);
}
