/*
 * Joins the pieces of log text each thread sends and hands back whole lines.
 */
#include "FFLogLines.h"

#include <algorithm>

std::vector<std::string> TLogList::Add(uint32_t threadId, const std::string& prefix,
                                       const std::string& text) {
    auto item = std::find_if(items_.begin(), items_.end(), [threadId](const TLogItem& entry) {
        return entry.ThreadID == threadId;
    });
    // The prefix goes in only with a new entry.
    if (item == items_.end()) item = items_.insert(items_.end(), TLogItem{threadId, prefix});
    item->Pending += text;

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t feed; (feed = item->Pending.find('\n', start)) != std::string::npos;
         start = feed + 1)
        lines.push_back(item->Pending.substr(start, feed - start));
    // With "ab" pending, adding "c\nd" returns "abc" and leaves "d" here.
    item->Pending.erase(0, start);
    // Threads come and go; only those with a line under way keep an entry.
    if (item->Pending.empty()) items_.erase(item);
    return lines;
}
