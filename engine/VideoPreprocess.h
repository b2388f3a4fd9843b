#pragma once
// What happens to each decoded picture of a video input stream before any output stream
// sees it: deinterlacing ("deinterlace", through the bwdif filter), then the video input
// hook or the frame-processing libraries. Used on the job's worker thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "VideoFilterGraph.h"
#include "VideoHooks.h"

// Receives each picture that goes on, with its pts in microseconds; valid during the call.
using TPictureSink = std::function<void(const AVFrame* picture, int64_t pts)>;

class TVideoPreprocessor {
public:
    TVideoPreprocessor(TVideoHooks& hooks, bool deinterlace, const void* sender);

    // One decoded picture with its pts in microseconds. The deinterlacer holds one picture
    // back, so `out` may see the one before.
    void Process(const AVFrame* decoded, int64_t pts, const TPictureSink& out);
    // At the end of the input: the pictures still held back.
    void Flush(const TPictureSink& out);

    // Decoded pictures so far: the frame number the input hook is given.
    int DecodedFrames() const { return decodedFrames_; }

private:
    bool Deinterlace(const AVFrame* decoded, int64_t pts);
    void Deliver(const AVFrame* picture, int64_t pts, const TPictureSink& out);
    void DeliverDeinterlaced(const TPictureSink& out);

    TVideoHooks& hooks_;
    bool deinterlace_;
    const void* sender_;
    int decodedFrames_ = 0;
    std::unique_ptr<TVideoFilterGraph> deinterlacer_;
    TFilterInput deinterlaced_;  // what the deinterlacer was built for
};
