#include "watch/FolderWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CliText.h"
#include "TextFormat.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_ATTRIB;

bool Hidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

std::string Normal(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(path, error), error);
    std::string text = absolute.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

TFolderWatch::TFolderWatch(std::string folder, bool recursive, std::vector<std::string> excluded)
    : folder_(Normal(folder)), recursive_(recursive) {
    for (const std::string& path : excluded)
        if (!path.empty()) excluded_.push_back(Normal(path));
}

TFolderWatch::~TFolderWatch() {
    if (inotify_ >= 0) close(inotify_);
}

bool TFolderWatch::Start(std::string& error) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        error = FormatText(Say("cannot watch %s: %s", "无法监视 %s: %s"), folder_.c_str(),
                           std::strerror(errno));
        return false;
    }
    WatchTree(folder_);
    if (!folders_.empty()) return true;
    error = FormatText(Say("cannot watch %s: %s", "无法监视 %s: %s"), folder_.c_str(),
                       std::strerror(errno));
    return false;
}

bool TFolderWatch::Excluded(const std::string& path) const {
    for (const std::string& folder : excluded_)
        if (path == folder || path.rfind(folder + "/", 0) == 0) return true;
    return false;
}

void TFolderWatch::WatchTree(const std::string& folder) {
    if (Excluded(folder)) return;
    const int watch = inotify_add_watch(inotify_, folder.c_str(),
                                        kFileEvents | IN_MOVED_FROM | IN_DELETE_SELF | IN_ONLYDIR);
    if (watch < 0) return;
    folders_[watch] = folder;
    if (!recursive_) return;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (!Hidden(entry.path()) && entry.is_directory(error) && !entry.is_symlink(error))
            WatchTree(entry.path().string());
}

void TFolderWatch::ListInto(const std::string& folder, std::vector<std::string>& files) const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (Hidden(entry.path()) || Excluded(path) || entry.is_symlink(error)) continue;
        if (entry.is_regular_file(error))
            files.push_back(path);
        else if (recursive_ && entry.is_directory(error))
            ListInto(path, files);
    }
}

std::vector<std::string> TFolderWatch::List() const {
    std::vector<std::string> files;
    ListInto(folder_, files);
    return files;
}

std::vector<std::string> TFolderWatch::Changes(std::chrono::milliseconds timeout) {
    std::vector<std::string> files;
    pollfd ready{inotify_, POLLIN, 0};
    if (poll(&ready, 1, int(timeout.count())) <= 0) return files;
    alignas(inotify_event) char buffer[64 * 1024];
    bool overflowed = false;
    for (ssize_t length; (length = read(inotify_, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) overflowed = true;
            if (event->mask & IN_IGNORED) folders_.erase(event->wd);
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end() || event->len == 0) continue;
            const fs::path path = fs::path(folder->second) / event->name;
            if (Hidden(path) || Excluded(path.string())) continue;
            if (event->mask & IN_ISDIR) {
                // A folder made or moved in: its files are new too.
                if (recursive_ && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                    WatchTree(path.string());
                    ListInto(path.string(), files);
                }
                continue;
            }
            if (event->mask & kFileEvents) files.push_back(path.string());
        }
    }
    return overflowed ? List() : files;
}

bool OpenForWriting(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return false;
    // A read lease is refused while any process has the file open for writing.
    const bool writing = fcntl(file, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
    if (!writing) fcntl(file, F_SETLEASE, F_UNLCK);
    close(file);
    return writing;
}
