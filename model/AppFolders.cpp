#include "AppFolders.h"

#include <cstdlib>

std::string DefaultOutputFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/Documents/Video Converter";
}
