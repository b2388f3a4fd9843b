#pragma once
// The main-thread hand-off on Qt's event loop: a worker's call is queued and the event loop
// drains the queue; a wait on the main thread drains it too and keeps the window painted.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "MainThread.h"

class TQtDispatcher : public QObject, public TQueuedDispatcher {
    Q_OBJECT
  public:
    // Installs itself as the process's dispatcher; the creating thread is the main thread.
    TQtDispatcher();
    ~TQtDispatcher() override;

    // Also serves paint and timer events, never user input: a click cannot re-enter the
    // code that waits.
    void ProcessPendingMessages() override;
    // From now on waits serve only the hand-offs: the display is gone.
    void ServeWithoutEvents() { withoutEvents_ = true; }

    // Any thread: runs `call` on the main thread from the event loop, never inside a wait,
    // in the order of posting; dropped when `context` is gone by then. For what changes the
    // views: a wait must not find them changed under the code that waits.
    static void PostOutsideWaits(QObject* context, std::function<void()> call);

  protected:
    void Arrived() override;

  private:
    void Drain();
    void PostOutsideWaitsFlush();
    // Runs the calls held for the event loop; outside a wait only.
    void RunOutsideWaits();

    std::atomic<bool> drainPosted_{false};
    std::atomic<bool> withoutEvents_{false};
    int waitDepth_ = 0;  // main thread only

    struct THeldCall {
        QPointer<QObject> Context;
        std::function<void()> Call;
    };
    std::mutex heldLock_;
    std::deque<THeldCall> held_;
};
