#include "UnitTools.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <random>
#include <regex>
#include <set>

#include "PlainText.h"
#include "TextFormat.h"

namespace fs = std::filesystem;

namespace {

std::string RandomLetters(int count) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    // Indexes 0 to 51 cover the 52 letters and leave out the terminating zero.
    std::uniform_int_distribution<int> pick(0, 51);
    std::lock_guard guard(lock);
    std::string result;
    for (int i = 0; i < count; ++i) result += kLetters[pick(generator)];
    return result;
}

std::string Upper(std::string text) {
    // toupper needs a value in the unsigned char range; bytes above 127 would be negative where
    // char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

using TDirectoryIds = std::set<std::pair<dev_t, ino_t>>;

void Scan(const std::string& folder, const std::string& extensions, TDirectoryIds& visited,
          std::vector<std::string>& found) {
    struct stat info {};
    // A folder reached twice (through a link) is scanned once, so link loops end.
    if (stat(folder.c_str(), &info) != 0 || !visited.insert({info.st_dev, info.st_ino}).second)
        return;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string path = folder + name;
        if (it->is_directory(error)) {
            Scan(path + "/", extensions, visited, found);
        } else {
            auto dot = name.rfind('.');
            if (dot != std::string::npos &&
                extensions.find(Upper(name.substr(dot))) != std::string::npos)
                found.push_back(path);
        }
    }
}

}  // namespace

std::string TPFTools::TimeText(int64_t t) {
    // Fractions are cut, not rounded: 3723456789 gives 3723 seconds and 456 milliseconds, shown as
    // "01:02:03.456".
    const int64_t seconds = t / 1000000;
    return FormatText("%.2lld:%.2d:%.2d.%.3d", static_cast<long long>(seconds / 3600),
                      int(seconds / 60 % 60), int(seconds % 60), int(t % 1000000 * 1000 / 1000000));
}

std::string TPFTools::ExtractField(const std::string& text, const std::string& key,
                                   const std::string& endMark) {
    auto start = text.find(key);
    if (start == std::string::npos) return {};
    start += key.size();
    auto end = text.find(endMark, start);
    if (end == std::string::npos) return {};
    return text.substr(start, end - start);
}

std::string TPFTools::RandomLetters16() {
    return RandomLetters(16);
}
std::string TPFTools::RandomLetters4() {
    return RandomLetters(4);
}

std::string TPFTools::SizeText(int64_t n) {
    constexpr double kKB = 1024.0, kMB = kKB * 1024, kGB = kMB * 1024, kTB = kGB * 1024;
    if (n > int64_t(kTB)) return FormatText("%.2fTB", n / kTB);
    if (n >= int64_t(kGB)) return FormatText("%.2fGB", n / kGB);
    if (n >= int64_t(kMB)) return FormatText("%.2fMB", n / kMB);
    if (n >= int64_t(kKB)) return FormatText("%.2fKB", n / kKB);
    return {};
}

std::vector<std::string> TPFTools::ScanFolder(const std::string& folder,
                                              const std::string& extensionText) {
    std::string root = Trimmed(folder);
    if (root.empty() || root.back() != '/') root += '/';
    std::vector<std::string> found;
    TDirectoryIds visited;
    Scan(root, Upper(extensionText), visited, found);
    return found;
}

std::optional<int64_t> ParseClockTime(const std::string& text) {
    // Seconds, M:SS or H:MM:SS, each with an optional fraction; up to a million hours: far
    // beyond any source, far within a microsecond count.
    static const std::regex form(
        R"((?:(?:([0-9]{1,6}):([0-5][0-9]))|([0-9]{1,8})):([0-5][0-9])(\.[0-9]{1,6})?)"
        R"(|([0-9]{1,10})(\.[0-9]{1,6})?)");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    const auto number = [&](int part) { return parts[part].matched ? std::stoll(parts[part]) : 0; };
    const auto micro = [&](int part) -> int64_t {
        if (!parts[part].matched) return 0;
        std::string fraction = parts[part].str().substr(1);
        fraction.resize(6, '0');
        return std::stoll(fraction);
    };
    if (parts[6].matched) {
        const int64_t seconds = number(6);
        if (seconds > int64_t(1000000) * 3600) return std::nullopt;
        return seconds * 1000000 + micro(7);
    }
    const int64_t minutes = number(1) * 60 + number(2) + number(3);
    return (minutes * 60 + number(4)) * 1000000 + micro(5);
}
