#pragma once
// Evening out the loudness of a sound (EBU R128) in two passes: the source's audio is first
// measured through the ebur128 filter, then each decoded block goes through loudnorm with
// what was measured, which scales the whole sound by one gain when its peaks allow, and
// comes back at the block's own rate and format. Used on the job's worker thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio/AudioFilterGraph.h"

struct TLoudness {
    double Integrated = 0;  // LUFS
    double Range = 0;       // LU
    double TruePeak = 0;    // dBTP
};

// Stream `streamIndex` of the file at `url` from `start` microseconds of the stream on, for
// `duration` microseconds (INT64_MAX: to its end). `goOn` hears the microseconds measured so
// far after every packet read, and stops the measure by returning false. Nothing when it did
// or no sound was heard; raises FFmpegException when the file or its decoder cannot be opened.
std::optional<TLoudness> MeasureLoudness(const std::string& url, int streamIndex, int64_t start,
                                         int64_t duration,
                                         const std::function<bool(int64_t measured)>& goOn);

class TLoudnessLeveller {
  public:
    // Towards `target` LUFS.
    TLoudnessLeveller(double target, const TLoudness& measured);

    // Pushes a block with its pts in microseconds; null marks the end of the input.
    void Push(const AVFrame* block, int64_t pts);
    // The next levelled block, with its pts in microseconds; null when none. Valid until the
    // next call.
    AVFrame* Pull(int64_t& pts);

  private:
    std::string description_;  // for the graph, made at the first block
    std::unique_ptr<TAudioFilterGraph> graph_;
    std::unique_ptr<TAudioFilterGraph> draining_;  // made for blocks before a change
    bool ended_ = false;
};
