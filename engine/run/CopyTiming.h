#pragma once
// Decoding times of copied pictures. Matroska stores presentation times alone (where a file
// holds decoding times instead, run/CopiedVideo.h gives the presentation times back), and the
// times the demuxer guesses for decoding run backwards when it underrates how far the
// pictures are reordered (a DVD's MPEG-2 read as if it had no B-frames). The decoding times
// are therefore derived from the presentation times, as a muxer expects them: rising, and
// never after the picture's own presentation time.

#include <cstdint>
#include <vector>

class TCopyTiming {
  public:
    // `delay`: pictures a decoder may hold back before it shows one.
    explicit TCopyTiming(int delay) : delay_(delay) {}

    // The decoding time of the next picture in decoding order, from its presentation time,
    // the decoding time the source gave it (AV_NOPTS_VALUE: none) and its duration, all in
    // the stream's time base.
    int64_t DecodingTime(int64_t pts, int64_t sourceDts, int64_t duration);

    // How far a stream of the codec may be reordered: what the decoder found, but one
    // picture for MPEG-1, MPEG-2 and MPEG-4 Part 2 that it took for having no B-frames.
    static int DelayOf(int codecId, int videoDelay);

  private:
    int delay_;
    std::vector<int64_t> latest_;  // the delay + 1 latest presentation times, ascending
    int64_t last_ = INT64_MIN + 1;
    bool started_ = false;
};
