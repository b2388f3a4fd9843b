#pragma once
// A video filter graph between decoded pictures and an encoder: a buffer source "src", an
// optional crop and scale, a filter description, and a buffer sink "out" that accepts only
// the pixel format asked for. The deinterlacer uses one as well. Used on the job's worker
// thread after its setup.

#include <cstdint>
#include <string>

#include "FFHandles.h"
#include "video/VideoScaler.h"

struct TFilterInput {
    int Width = 0, Height = 0;
    AVPixelFormat Format = AV_PIX_FMT_NONE;
    AVRational SampleAspect{0, 1};
};

struct TFilterChain {
    TCropBands Crop;
    int Width = 0, Height = 0;  // scaled to this size when the cropped size differs; 0: kept
    int ScalerFlags = SWS_BICUBIC;
    std::string Description;                     // between "in" and "out"; empty: none
    AVPixelFormat SinkFormat = AV_PIX_FMT_NONE;  // none: any
};

class TVideoFilterGraph {
  public:
    // Raises FFmpegException with the library's reason when the graph cannot be built.
    TVideoFilterGraph(const TFilterInput& input, const TFilterChain& chain);

    // The size of the pictures the sink gives.
    int Width() const;
    int Height() const;

    // Pushes a picture with its pts in microseconds; null marks the end of the input.
    void Push(const AVFrame* picture, int64_t pts);
    // The next picture the graph has ready, with its pts in microseconds; null when none.
    // Valid until the next call.
    const AVFrame* Pull(int64_t& pts);

  private:
    TFilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    TFramePtr pushed_, pulled_;
};
