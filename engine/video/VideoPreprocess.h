#pragma once
// What happens to each decoded picture of a video input stream before any output stream
// sees it: deinterlacing ("deinterlace", through the bwdif filter), then the video input
// hook or the frame-processing libraries. Used on the job's worker thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "video/VideoFilterGraph.h"
#include "video/VideoHooks.h"

enum class TDeinterlace {
    Off,
    Interlaced,  // the pictures the decoder reports interlaced, from the first of them on
    All,
};

// Receives each picture that goes on, with its pts in microseconds; valid during the call.
using TPictureSink = std::function<void(const AVFrame* picture, int64_t pts)>;

class TVideoPreprocessor {
  public:
    TVideoPreprocessor(TVideoHooks& hooks, TDeinterlace deinterlace, const void* sender);

    // One decoded picture with its pts in microseconds; `frameNumber` counts the decoded
    // pictures and goes to the input hook. The deinterlacer holds one picture back, so
    // `out` may see the one before.
    void Process(const AVFrame* decoded, int64_t pts, int frameNumber, const TPictureSink& out);
    // At the end of the input: the pictures still held back.
    void Flush(int frameNumber, const TPictureSink& out);

  private:
    bool Deinterlace(const AVFrame* decoded, int64_t pts);
    void Deliver(const AVFrame* picture, int64_t pts, int frameNumber, const TPictureSink& out);
    void DeliverDeinterlaced(int frameNumber, const TPictureSink& out);

    TVideoHooks& hooks_;
    TDeinterlace deinterlace_;
    const void* sender_;
    std::unique_ptr<TVideoFilterGraph> deinterlacer_;
    TFilterInput deinterlaced_;  // what the deinterlacer was built for
};
