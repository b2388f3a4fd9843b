#include "shell/bridges/QtDispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>

TQtDispatcher::TQtDispatcher() {
    SetMainThreadDispatcher(this);
}

TQtDispatcher::~TQtDispatcher() {
    SetMainThreadDispatcher(nullptr);
}

void TQtDispatcher::ProcessPendingMessages() {
    if (!IsMainThread()) return;
    Drain();
    if (withoutEvents_) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Drain();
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
