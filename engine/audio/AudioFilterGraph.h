#pragma once
// An audio filter graph between decoded blocks and whoever takes them on: a buffer source
// "src" made for the first block's rate, format and channels, a filter description, and a
// buffer sink "out" that gives blocks of that same rate, format and channels again. Used on
// the job's worker thread.

#include <cstdint>
#include <string>

#include "FFHandles.h"

class TAudioFilterGraph {
  public:
    // Raises FFmpegException with the library's reason when the graph cannot be built.
    TAudioFilterGraph(const AVFrame& block, const std::string& description);
    ~TAudioFilterGraph();
    TAudioFilterGraph(const TAudioFilterGraph&) = delete;
    TAudioFilterGraph& operator=(const TAudioFilterGraph&) = delete;

    // Whether the block has the rate, format and channels the graph was made for: the only
    // blocks it takes.
    bool Takes(const AVFrame& block) const;
    // Pushes a block with its pts in microseconds; null marks the end of the input. Raises
    // FFmpegException for a block that it does not take.
    void Push(const AVFrame* block, int64_t pts);
    // The next block the graph has ready, with its pts in microseconds; null when none.
    // Valid until the next call.
    AVFrame* Pull(int64_t& pts);

  private:
    int rate_;
    int format_;
    AVChannelLayout layout_{};
    TFilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    TFramePtr pulled_;
};
