#pragma once
// Qt ends the program with exit(1) from inside the event loop when the display connection
// breaks (the X server died): main's objects never go, and the conversions would write on
// while the process is torn down around them. While an exit stop lives, exit() first runs
// its stop (the task list stopping its conversions, so that every output written so far
// stays a valid, shorter file), serving the workers' hand-offs without the event loop, and
// then ends the process at once with status 1. One at a time.
//
// exit() destroys the objects made after its handler was registered before it runs the
// handler; so the handler is registered again whenever conversions start, after what they
// use (the media libraries' loader among them) exists.

#include <functional>

class TQtDispatcher;

class TExitStop {
  public:
    TExitStop(TQtDispatcher& dispatcher, std::function<void()> stop);
    ~TExitStop();
    // Before conversions start; does nothing while no exit stop lives.
    static void Rearm();
    TExitStop(const TExitStop&) = delete;
    TExitStop& operator=(const TExitStop&) = delete;

  private:
    static void AtExit();

    TQtDispatcher& dispatcher_;
    std::function<void()> stop_;
};
