#pragma once
// Sends the logger's lines to the log through the data hub, on the main thread, as
// "#thread.level: message": the program's as log lines, the media libraries' as library lines.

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
