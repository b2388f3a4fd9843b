#pragma once
// The video output path of one encoded output stream: keeps the output frame rate by
// dropping or duplicating pictures ("vsync"), crops and scales them (unless a filter graph
// did), offers them to the output hook and the preview, encodes them and passes the packets
// on, each with the duration of one frame. At a fixed output rate each output frame shows the
// source picture on screen at its time, so a picture is written once the next one (or the
// end) tells how long it stays. Used on the job's worker thread; the encoder runs on a thread
// of its own (EncoderFeed.h), where the sink is called.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "run/EncoderFeed.h"
#include "video/BurnedSubtitles.h"
#include "video/VideoHooks.h"
#include "video/VideoScaler.h"

struct TVideoSyncOptions {
    int SyncMethod = -1;             // "vsync": -1 the format decides, 0 off, 1 fixed, 2 variable
    bool VariableFrameRate = false;  // the output format takes variable frame rates
    int MaxFrames = INT_MAX;         // "vframes"
    int Verbose = 1;
    int TopFieldFirst = -1;       // "top": -1 as decoded
    bool SameQuality = false;     // "sameq"
    int64_t EndTime = INT64_MAX;  // microseconds after the start: nothing is shown from it on
};

// Dropped and duplicated pictures of a job, for its progress report.
struct TFrameSyncCounts {
    int Duplicated = 0;
    int Dropped = 0;
    bool Event = false;  // set by each drop or duplication, cleared by the report
};

class TVideoOutput {
  public:
    // `encoder` is opened. `scaler` is null when a filter graph delivers the pictures at the
    // encoder's size and format. `stopRequested` is asked between the copies of a
    // duplicated picture. The stream's sync pts (frames produced, in the encoder's time
    // base) and frame number belong to the caller, so that a joined segment can take them
    // over.
    TVideoOutput(AVCodecContext* encoder, AVStream* stream, const TVideoSyncOptions& options,
                 std::unique_ptr<TVideoScaler> scaler, TVideoHooks& hooks, TFrameSyncCounts& counts,
                 TPacketSink sink, std::function<bool()> stopRequested, const void* sender,
                 int64_t& syncPts, int& frameNumber);

    // One decoded (or filtered) picture. `syncInputPts` is the sync input stream's pts and
    // `startTime` the job's start time, both microseconds.
    void Out(const AVFrame* picture, int64_t syncInputPts, int64_t startTime);
    // The subtitles drawn into every picture from now on.
    void BurnSubtitles(std::unique_ptr<TBurnedSubtitles> burn) { burn_ = std::move(burn); }
    // The sample aspect the encoder writes from the next picture on (a filter graph's).
    void SetSampleAspect(AVRational aspect) { sampleAspect_ = aspect; }
    // At the end of a joined segment: the last picture for as long as the one before it
    // stayed.
    void EndPictures();
    // At the end of the input: the last picture, then drains the encoder; returns once every
    // packet is passed on.
    void Flush();
    // Returns once every picture handed to the encoder is encoded and its packets passed on.
    void Wait() { feed_.Wait(); }

  private:
    bool FixedRate() const;
    int FramesToWrite(double syncIpts);
    // The held picture for every output frame before `until` (in frames).
    void WriteHeld(double until);
    void Count(int frames);
    void Encode(const AVFrame* source, const AVFrame* picture);

    AVCodecContext* encoder_;
    TVideoSyncOptions options_;
    std::unique_ptr<TVideoScaler> scaler_;
    std::unique_ptr<TBurnedSubtitles> burn_;
    TVideoHooks& hooks_;
    TFrameSyncCounts& counts_;
    std::function<bool()> stopRequested_;
    const void* sender_;
    TEncoderFeed feed_;
    bool interlaced_;
    int64_t& syncPts_;
    int& frameNumber_;
    TFramePtr frame_;  // the picture handed to the encoder, reused
    AVRational sampleAspect_;
    double jitter_;     // in frames: see kTimeJitter
    double endFrames_;  // the end time in frames
    // At a fixed rate: the picture on screen, as decoded and as it is encoded, its time and
    // how long the one before it stayed (in frames).
    TFramePtr heldSource_, heldPicture_;
    double heldTime_ = 0, heldInterval_ = 1;
};
