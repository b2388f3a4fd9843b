#pragma once
// The main-thread hand-off on Qt's event loop: a worker's call is queued and the event loop
// drains the queue; a wait on the main thread drains it too and keeps the window painted.

#include <QObject>
#include <atomic>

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

  protected:
    void Arrived() override;

  private:
    void Drain();

    std::atomic<bool> drainPosted_{false};
    std::atomic<bool> withoutEvents_{false};
};
