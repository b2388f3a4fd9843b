#pragma once
// The player's pending events for the caller (position and state), held in a ring of 10 slots
// so that a slow handler sees the latest of a kind. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "PlayState.h"

enum TPlayerEventKind { ekNone = 0, ekPosition = 1, ekState = 2, ekQuit = 3 };

struct TPlayerEvent {
    TPlayerEventKind Kind = ekNone;
    TPlayState State = psPlay;
    int64_t PTS = 0;
};

class TPlayerEventRing {
  public:
    static constexpr int kSlots = 10;

    // An event of the same kind as the newest one replaces it; a full ring loses its oldest.
    void Push(const TPlayerEvent& event);
    // Kind ekNone when empty.
    TPlayerEvent Pop();
    // True when an event is pending, after waiting at most `milliseconds` for one.
    bool WaitForEvents(int milliseconds);
    void Clear();

  private:
    std::mutex lock_;
    std::condition_variable hasEvents_;
    TPlayerEvent slots_[kSlots];
    int read_ = 0;
    int write_ = 0;
};
