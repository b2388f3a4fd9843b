#include "StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

volatile std::sig_atomic_t gStopSignal = 0;
std::atomic<bool> gResized{false};

}  // namespace

void HandleSignals() {
    struct sigaction action {};
    action.sa_handler = [](int signal) { gStopSignal = signal; };
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    action.sa_handler = [](int) { gResized = true; };
    sigaction(SIGWINCH, &action, nullptr);
}

int StopSignal() {
    return gStopSignal;
}

bool TakeResize() {
    return gResized.exchange(false);
}
