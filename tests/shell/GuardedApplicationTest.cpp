// An exception that escapes an event handler ends the window's loop with status 1 and its
// message told once.
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "shell/bridges/GuardedApplication.h"

namespace {

// Throws out of its event handler when it gets QEvent::User and leaves other events to QObject, so
// a posted event is enough to let an exception escape into the loop.
class TThrower : public QObject {
  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(event);
    }
};

}  // namespace

class GuardedApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void anEscapedExceptionEndsTheLoopWithItsMessage() {
        auto* application = static_cast<TGuardedApplication*>(QCoreApplication::instance());
        QStringList told;
        application->Tell = [&](const QString& text) { told << text; };
        TThrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // A second throwing event is queued so that the count below means something: one message
        // must be told although two handlers could fail.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });  // only on failure
        QCOMPARE(QCoreApplication::exec(), 1);
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].contains("the handler failed"));
    }
};

// Written out because QTEST_MAIN would create an ordinary application. The test casts the running
// instance to TGuardedApplication, which holds only with this one.
int main(int argc, char** argv) {
    TGuardedApplication application(argc, argv);
    GuardedApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GuardedApplicationTest.moc"
