#include "TemporaryOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kPrefix = ".partial-";

// The process number a temporary name carries; -1 when the name is none.
long WriterOf(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
    size_t end = kPrefix.size();
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == kPrefix.size() || end - kPrefix.size() > 10 || end + 1 >= name.size() ||
        name[end] != '-')
        return -1;
    return std::stol(name.substr(kPrefix.size(), end - kPrefix.size()));
}

// Seconds since 1970 at which process `pid` started; -1 when it does not run.
double ProcessStart(long pid) {
    if (pid <= 0 || (kill(pid_t(pid), 0) != 0 && errno == ESRCH)) return -1;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // Fields after the command name, which may hold spaces and parentheses.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int k = 3; k < 22 && fields >> field;) ++k;
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    std::ifstream system("/proc/stat");
    long long bootTime = -1;
    for (std::string key; system >> key;)
        if (key == "btime") {
            system >> bootTime;
            break;
        }
    if (bootTime < 0) return -1;
    return double(bootTime) + double(ticks) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

std::string TemporaryOutputName(const std::string& finalName) {
    const std::filesystem::path path(finalName);
    const std::string name = kPrefix + std::to_string(getpid()) + "-" + path.filename().string();
    return (path.parent_path() / name).string();
}

bool IsTemporaryOutputName(const std::string& fileName) {
    return WriterOf(fileName) >= 0;
}

int RenameToFinalName(const std::string& writingName, const std::string& finalName) {
    if (renameat2(AT_FDCWD, writingName.c_str(), AT_FDCWD, finalName.c_str(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: a new link fails on a taken name too.
    if (link(writingName.c_str(), finalName.c_str()) != 0) return errno;
    unlink(writingName.c_str());
    return 0;
}

std::vector<std::string> RemoveStaleTemporaryOutputs(const std::string& folder) {
    std::vector<std::string> removed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        const long writer = WriterOf(path);
        struct stat info {};
        if (writer < 0 || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A process start is known to the clock tick: a second's margin.
        const double written = double(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
        const double start = ProcessStart(writer);
        if (start >= 0 && start <= written + 1) continue;
        if (unlink(path.c_str()) == 0) removed.push_back(path);
    }
    return removed;
}
