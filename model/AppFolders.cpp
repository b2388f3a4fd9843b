/*
 * Works out where the program's data lies and where its output goes, starting from the
 * executable's path and the user's home. ProgramFolder and DataFolder settle their text on the
 * first call and return references to it from then on; HomeFolder is looked up anew on each call.
 */
#include "AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return "";
    return found->pw_dir;
}

const std::string& ProgramFolder() {
    static const std::string folder = [] {
        char path[PATH_MAX];
        // readlink adds no terminating zero, so the returned length marks the text's end.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return std::string("./");
        std::string text(path, size_t(length));
        return text.substr(0, text.rfind('/') + 1);
    }();
    return folder;
}

std::string DataFolderOf(const std::string& programFolder) {
    namespace fs = std::filesystem;
    const auto holdsCatalog = [](const fs::path& folder) {
        std::error_code error;
        return fs::is_regular_file(folder / "Profile" / "general.xml", error);
    };
    if (holdsCatalog(programFolder)) return programFolder;
    // The trailing slash uses up the first parent_path: "/usr/bin/" becomes "/usr/bin", then
    // "/usr", giving "/usr/share/mkvconverter".
    const fs::path installed =
        fs::path(programFolder).parent_path().parent_path() / "share" / "mkvconverter";
    if (holdsCatalog(installed)) return installed.string() + "/";
    return programFolder;
}

const std::string& DataFolder() {
    static const std::string folder = DataFolderOf(ProgramFolder());
    return folder;
}

std::string DefaultOutputFolder() {
    return HomeFolder() + "/Documents/Video Converter";
}
