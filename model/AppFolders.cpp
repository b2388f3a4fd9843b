#include "AppFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

const std::string& ProgramFolder() {
    static const std::string folder = [] {
        char path[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return std::string("./");
        std::string text(path, size_t(length));
        return text.substr(0, text.rfind('/') + 1);
    }();
    return folder;
}

std::string DefaultOutputFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Documents/Video Converter";
}
