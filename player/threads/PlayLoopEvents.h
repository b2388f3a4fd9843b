#pragma once
// The play thread's events, carried by SDL's event queue. Each player registers an event
// type of its own, so that two players in one program never take each other's events.

#include <condition_variable>
#include <cstdint>
#include <mutex>

enum TPlayLoopCode : int32_t {
    lcResize = 16,
    lcAllocate = 24,
    lcRefresh = 25,
    lcQuit = 26,
    lcRelayout = 27,
};

struct TPlayLoopEvent {
    TPlayLoopCode Code = lcQuit;
    int Width = 0;  // resize only
    int Height = 0;
};

class TPlayLoopEvents {
  public:
    // SDL's events must be started. False when SDL has no event type left.
    bool Register();
    bool Push(TPlayLoopCode code, int width = 0, int height = 0);
    // Waits for the next event of this player; false after `milliseconds` without one.
    bool Wait(TPlayLoopEvent& event, int milliseconds);
    // Drops what is still queued for this player.
    void Discard();

  private:
    bool Take(TPlayLoopEvent& event);

    uint32_t type_ = 0;  // 0 until registered
    std::mutex lock_;
    std::condition_variable pushed_;
    uint64_t pushes_ = 0;
};
