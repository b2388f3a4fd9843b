#pragma once
// The window's application object. An exception that escapes an event handler ends the
// program with its message in a message box and exit status 1, instead of aborting inside
// Qt's loop; leaving the loop lets main's objects go in order, the encoder stopping its tasks.

#include <QApplication>
#include <QString>
#include <functional>

class TGuardedApplication : public QApplication {
  public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    // Tells the first fault and leaves the event loop with status 1.
    void EndWithFault(const QString& what);

    // How a fault is told: a message box unless replaced.
    std::function<void(const QString&)> Tell;

  private:
    bool ending_ = false;
};
