#include "shell/bridges/QtDispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

std::atomic<TQtDispatcher*> gInstalled = nullptr;

}  // namespace

TQtDispatcher::TQtDispatcher() {
    SetMainThreadDispatcher(this);
    gInstalled = this;
}

TQtDispatcher::~TQtDispatcher() {
    gInstalled = nullptr;
    SetMainThreadDispatcher(nullptr);
}

void TQtDispatcher::ProcessPendingMessages() {
    if (!IsMainThread()) return;
    ++waitDepth_;
    Drain();
    if (!withoutEvents_) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Drain();
    }
    // Calls held back during the wait run once the event loop has control again.
    if (--waitDepth_ == 0) PostOutsideWaitsFlush();
}

void TQtDispatcher::PostOutsideWaits(QObject* context, std::function<void()> call) {
    TQtDispatcher* dispatcher = gInstalled;
    if (!dispatcher) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(dispatcher->heldLock_);
        dispatcher->held_.push_back({QPointer(context), std::move(call)});
    }
    dispatcher->PostOutsideWaitsFlush();
}

void TQtDispatcher::PostOutsideWaitsFlush() {
    {
        std::lock_guard lock(heldLock_);
        if (held_.empty()) return;
    }
    QMetaObject::invokeMethod(this, &TQtDispatcher::RunOutsideWaits, Qt::QueuedConnection);
}

void TQtDispatcher::RunOutsideWaits() {
    // Inside a wait the calls stay held; its end posts them again.
    while (waitDepth_ == 0) {
        THeldCall held;
        {
            std::lock_guard lock(heldLock_);
            if (held_.empty()) return;
            held = std::move(held_.front());
            held_.pop_front();
        }
        if (held.Context) held.Call();
    }
}

void TQtDispatcher::Arrived() {
    // One queued drain serves every hand-off that arrives before it runs.
    if (!drainPosted_.exchange(true))
        QMetaObject::invokeMethod(this, &TQtDispatcher::Drain, Qt::QueuedConnection);
}

void TQtDispatcher::Drain() {
    drainPosted_ = false;
    TQueuedDispatcher::ProcessPendingMessages();
}
