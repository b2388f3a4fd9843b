#include "shell/bridges/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only write: the signal's number goes through a pipe to the event loop.
int gWriteEnd = -1;

void Forward(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(gWriteEnd, &number, 1);
}

}  // namespace

TStopSignals::TStopSignals(QObject* parent) : QObject(parent) {
    if (gWriteEnd >= 0 || pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gWriteEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TStopSignals::Arrived);
    struct sigaction action {};
    action.sa_handler = Forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

TStopSignals::~TStopSignals() {
    if (!notifier_) return;
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    gWriteEnd = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

void TStopSignals::Arrived() {
    unsigned char number = 0;
    if (read(pipe_[0], &number, 1) != 1) return;
    // Every loop ends, a modal dialog's too, and the outermost returns this status.
    QCoreApplication::exit(128 + number);
}
