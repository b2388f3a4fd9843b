#pragma once
// Copied pictures in decoding order whose display order a count tells (H.264's picture order
// count, run/H264Order.h), and whose times are slots or decoding times, rising in decoding
// order: in display order, each picture takes the earliest time not yet taken, so the first
// picture keeps its time and each one shows a slot after the one before it. Pictures leave
// in decoding order as soon as their times are known.

#include <algorithm>
#include <deque>
#include <functional>
#include <set>

#include "FFHandles.h"

class TCountedOrder {
  public:
    using TWrite = std::function<void(AVPacket*)>;

    // `delay`: pictures a decoder holds back before it shows one.
    explicit TCountedOrder(int delay) : delay_(size_t(std::max(delay, 0))) {}

    // The next picture: its count, whether counting starts afresh with it (the pictures
    // before it show first) and its time; `ownTime`: each picture shows at its own time
    // (they have come in display order so far, which leaves both readings alike), and no
    // more wait than a decoder holds back.
    void Push(TPacketPtr packet, int64_t count, bool restart, int64_t time, bool ownTime,
              const TWrite& write);
    // Everything held, the times taken in display order or each picture's own one.
    void Flush(bool ownTime, const TWrite& write);

  private:
    struct THeld {
        TPacketPtr Packet;
        int64_t Count, Time;
        bool Shown = false;  // its presentation time is set
    };

    void ShowFirst(bool ownTime);
    void Write(const TWrite& write);

    // A decoder holds at most 16 frames, 32 fields if each comes alone, before the one it
    // shows first: with more waiting, the lowest count among them shows next.
    static constexpr size_t kMostWaiting = 32;

    size_t delay_;
    std::deque<THeld> held_;        // in decoding order
    std::multiset<int64_t> times_;  // those not yet taken
    size_t waiting_ = 0;            // held pictures without a presentation time
};
