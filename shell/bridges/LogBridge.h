#pragma once
// Sends the logger's lines, the program's and the media libraries', to the log box through the
// data hub, on the main thread, as "#thread.level: message".

#include <memory>

class TPfDataAdapter;

class TLogBridge {
  public:
    explicit TLogBridge(TPfDataAdapter& hub);
    ~TLogBridge();
    TLogBridge(const TLogBridge&) = delete;
    TLogBridge& operator=(const TLogBridge&) = delete;

  private:
    // Lines still queued when the bridge goes are dropped.
    std::shared_ptr<TPfDataAdapter*> target_;
};
