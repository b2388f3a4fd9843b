#pragma once
// Files that may still be written: a file is complete once nobody writes to it and its size
// and modification time stayed the same for the settle time.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "watch/WatchState.h"

class TSettleTracker {
  public:
    using TClock = std::chrono::steady_clock;
    using TStamper = std::function<std::optional<TFileStamp>(const std::string&)>;
    using TWriterCheck = std::function<bool(const std::string&)>;

    TSettleTracker(TClock::duration settle, TStamper stamp, TWriterCheck writing)
        : settle_(settle), stamp_(std::move(stamp)), writing_(std::move(writing)) {}

    // The file was seen or written to: its settle time starts again.
    void Touch(const std::string& path, TClock::time_point now);
    // The files complete at `now`, with their stamps, taken off the watch; files that are
    // gone are dropped.
    std::vector<std::pair<std::string, TFileStamp>> Complete(TClock::time_point now);
    bool Empty() const { return files_.empty(); }

  private:
    struct TWatched {
        std::optional<TFileStamp> Stamp;
        TClock::time_point Since;
    };
    TClock::duration settle_;
    TStamper stamp_;
    TWriterCheck writing_;
    std::map<std::string, TWatched> files_;
};
