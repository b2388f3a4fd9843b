#pragma once
// The times of decoded pictures in display order. Some Matroska writers stamp the blocks of
// a stream with B-frames with their decode times, so that the decoder, which hands out its
// pictures in display order, hands out their times out of order: the time of a P picture
// comes after those of the B pictures shown before it. Holding a few pictures back and giving
// each the earliest time held puts the times back in order; times already in order pass
// unchanged. Used on the job's worker thread.

#include <cstdint>
#include <deque>
#include <set>
#include <utility>

#include "FFHandles.h"

class TPictureTimes {
  public:
    // Holds a reference to the decoded picture, with its time.
    void Push(const AVFrame* picture, int64_t time);
    // The oldest picture held once enough later ones are held to tell its time, or at once
    // when `draining`; null when none is due. Valid until the next call.
    const AVFrame* Pop(int64_t& time, bool draining);

  private:
    std::deque<std::pair<TFramePtr, int64_t>> held_;
    std::multiset<int64_t> times_;  // of the pictures held
    TFramePtr out_;
    int64_t last_ = INT64_MIN;  // the time given last
};
