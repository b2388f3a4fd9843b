#include "watch/SettleTracker.h"

void TSettleTracker::Touch(const std::string& path, TClock::time_point now) {
    files_[path] = {stamp_(path), now};
}

std::vector<std::pair<std::string, TFileStamp>> TSettleTracker::Complete(TClock::time_point now) {
    std::vector<std::pair<std::string, TFileStamp>> complete;
    for (auto file = files_.begin(); file != files_.end();) {
        const std::optional<TFileStamp> stamp = stamp_(file->first);
        TWatched& watched = file->second;
        if (!stamp) {
            file = files_.erase(file);
            continue;
        }
        // A writer that pauses longer than the settle time still holds the file open.
        if (stamp != watched.Stamp || writing_(file->first)) {
            watched = {stamp, now};
        } else if (now - watched.Since >= settle_) {
            complete.emplace_back(file->first, *stamp);
            file = files_.erase(file);
            continue;
        }
        ++file;
    }
    return complete;
}
