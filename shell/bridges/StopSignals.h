#pragma once
// Ctrl-C, a shutdown or a closed session (SIGINT, SIGTERM, SIGHUP) end the window's event
// loop with status 128 + the signal's number instead of killing the program mid-write: main's
// objects then go in order, the encoder stopping its tasks, so that every output written so
// far stays a valid, shorter file. One watch at a time; the default actions come back when it
// goes.

#include <QObject>

class QSocketNotifier;

class TStopSignals : public QObject {
  public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;

  private:
    void Arrived();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
