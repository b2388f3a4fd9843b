#pragma once
// Pending text of the media libraries' log, one entry per thread: a line that a thread sends
// in pieces is joined, and two threads never mix within a line. Not locked itself: the
// logger serialises every access.

#include <cstdint>
#include <string>
#include <vector>

class TLogList {
  public:
    // Adds a thread's text, after `prefix` when the thread starts a new line. Returns the
    // lines the text completed, without their line feeds; the rest stays pending.
    std::vector<std::string> Add(uint32_t threadId, const std::string& prefix,
                                 const std::string& text);

  private:
    struct TLogItem {
        uint32_t ThreadID;
        std::string Pending;
    };
    std::vector<TLogItem> items_;  // only threads with pending text
};
