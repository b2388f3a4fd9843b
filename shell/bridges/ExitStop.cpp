#include "shell/bridges/ExitStop.h"

#include <cstdlib>

#include "MainThread.h"
#include "shell/bridges/QtDispatcher.h"

namespace {

TExitStop* gInstalled = nullptr;

}  // namespace

TExitStop::TExitStop(TQtDispatcher& dispatcher, std::function<void()> stop)
    : dispatcher_(dispatcher), stop_(std::move(stop)) {
    if (gInstalled) return;
    gInstalled = this;
    Rearm();
}

void TExitStop::Rearm() {
    // The handler runs once: the first registration that exit() reaches clears the stop.
    if (gInstalled) std::atexit(&TExitStop::AtExit);
}

TExitStop::~TExitStop() {
    if (gInstalled == this) gInstalled = nullptr;
}

void TExitStop::AtExit() {
    // The stop waits for hand-offs that only the main thread serves.
    TExitStop* installed = gInstalled;
    if (!installed || !IsMainThread()) return;
    gInstalled = nullptr;
    // The event loop is gone with the display; only the hand-off queue is served.
    installed->dispatcher_.ServeWithoutEvents();
    installed->stop_();
    // What is left belongs to the display and would only be torn down half-way.
    std::_Exit(1);
}
