#include "shell/bridges/GuardedApplication.h"

#include <QCoreApplication>
#include <exception>

#include "shell/kit/Messages.h"

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv), Tell([](const QString& text) { ShowError(nullptr, text); }) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        EndWithFault(QString::fromUtf8(error.what()));
    } catch (...) {
        EndWithFault(QString());
    }
    return false;
}

void TGuardedApplication::EndWithFault(const QString& what) {
    if (ending_) return;
    ending_ = true;
    Tell(QCoreApplication::translate("Window", "程序出现意外错误,即将退出.\n") + what);
    exit(1);
}
