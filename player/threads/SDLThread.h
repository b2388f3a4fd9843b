#pragma once
// A thread of the player, run by SDL, joined by its owner.

#include <functional>
#include <memory>

struct SDL_Thread;

class TSDLThread {
  public:
    TSDLThread() = default;
    TSDLThread(const TSDLThread&) = delete;
    TSDLThread& operator=(const TSDLThread&) = delete;
    ~TSDLThread() { Join(); }

    // False when SDL could not start it.
    bool Start(const char* name, std::function<void()> body);
    void Join();
    bool Running() const { return thread_ != nullptr; }

  private:
    SDL_Thread* thread_ = nullptr;
    std::unique_ptr<std::function<void()>> body_;
};
