/*
 * Times start-up with a one-shot event filter that the window owns as its child. The filter sees
 * the paint event before the window handles it, so the printed clock marks the start of that
 * paint.
 */
#include "StartupTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class TFirstPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            watched->removeEventFilter(this);
            // Ends the running event loop with status 0, so the program shuts down through its
            // usual return path.
            QCoreApplication::exit(0);
        }
        return false;
    }
};

}  // namespace

void ReportFirstPaint(QWidget& window) {
    if (!std::getenv("MKVCONVERTER_FIRST_PAINT")) return;
    window.installEventFilter(new TFirstPaint(&window));
}
