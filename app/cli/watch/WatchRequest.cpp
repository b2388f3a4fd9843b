#include "watch/WatchRequest.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <regex>

#include "AppFolders.h"
#include "CliOptions.h"
#include "CliText.h"

namespace {

std::optional<int64_t> ParseSize(const std::string& text) {
    static const std::regex form("([0-9]{1,12})([KMG]?)");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    const std::string unit = parts[2];
    const int shift = unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : 0;
    return std::stoll(parts[1]) << shift;
}

std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0.1 || value > 3600)
        return std::nullopt;
    return value;
}

// "--then move DIR" takes two words, which the option table cannot: the folder is taken out
// first.
bool TakeMoveFolder(std::vector<std::string>& arguments, std::string& folder, std::string& error) {
    for (size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        const bool spaced =
            arguments[i] == "--then" && i + 1 < arguments.size() && arguments[i + 1] == "move";
        const bool joined = arguments[i] == "--then=move";
        if (!spaced && !joined) continue;
        const size_t at = i + (spaced ? 2 : 1);
        if (at >= arguments.size() || arguments[at] == "--") {
            error = Say("--then move needs a folder (--then move DIR)",
                        "--then move 需要一个文件夹 (--then move DIR)");
            return false;
        }
        folder = arguments[at];
        arguments.erase(arguments.begin() + long(i), arguments.begin() + long(at) + 1);
        arguments.insert(arguments.begin() + long(i), "--then=move");
        return true;
    }
    return true;
}

std::vector<TOption> WatchOptions(TWatchRequest& r) {
    std::vector<TOption> options = ConvertOptions(r.Convert);
    const std::vector<TOption> own = {
        {"--recursive", "", "", Say("watch the folder's subfolders too", "同时监视子文件夹"),
         [&r](const std::string&, std::string&) { return r.Recursive = true; }},
        {"--then", "", "keep|move DIR|delete",
         Say("what becomes of a source once converted (default: keep)",
             "转换完成后如何处理源文件 (默认: keep 保留)"),
         [&r](const std::string& value, std::string& expected) {
             static const std::pair<const char*, TThenAction> words[] = {
                 {"keep", TThenAction::Keep},
                 {"move", TThenAction::Move},
                 {"delete", TThenAction::Delete}};
             for (const auto& [word, action] : words)
                 if (value == word) {
                     r.Then = action;
                     return true;
                 }
             expected = "keep, move DIR or delete";
             return false;
         }},
        {"--min-size", "", "BYTES",
         Say("leave smaller files alone (a K, M or G may follow the number)",
             "跳过更小的文件 (数字后可跟 K, M 或 G)"),
         [&r](const std::string& value, std::string& expected) {
             const auto size = ParseSize(value);
             if (size) r.MinSize = *size;
             expected = Say("a number of bytes, e.g. 700M", "字节数, 例如 700M");
             return bool(size);
         }},
        {"--min-height", "", "PIXELS",
         Say("leave files with a lower picture alone", "跳过画面高度更小的文件"),
         [&r](const std::string& value, std::string& expected) {
             int height = 0;
             auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), height);
             const bool valid =
                 ec == std::errc() && end == value.data() + value.size() && height >= 0;
             if (valid) r.MinHeight = height;
             expected = Say("a whole number of pixels", "像素的整数");
             return valid;
         }},
        {"--skip-matching", "", "",
         Say("leave files alone whose video already has the profile's encoding and size",
             "跳过视频已是该配置的编码与尺寸的文件"),
         [&r](const std::string&, std::string&) { return r.SkipMatching = true; }},
        {"--settle", "", "SECONDS",
         Say("how long a file must stay unchanged before it is taken (default: 5)",
             "文件须保持不变多久才被转换 (默认: 5 秒)"),
         [&r](const std::string& value, std::string& expected) {
             const auto seconds = ParseSeconds(value);
             if (seconds) r.SettleSeconds = *seconds;
             expected = Say("seconds from 0.1 to 3600", "0.1 到 3600 秒");
             return bool(seconds);
         }},
    };
    options.insert(options.end(), own.begin(), own.end());
    return options;
}

}  // namespace

std::optional<TWatchRequest> ParseWatchRequest(const std::vector<std::string>& arguments,
                                               std::string& error) {
    TWatchRequest request;
    if (!HomeFolder().empty()) request.Convert.OutputFolder = DefaultOutputFolder();
    std::vector<std::string> words = arguments;
    if (!TakeMoveFolder(words, request.MoveFolder, error)) return std::nullopt;
    const auto line = ParseCommandLine(WatchOptions(request), words, error);
    if (!line) return std::nullopt;
    request.HelpAsked = line->HelpAsked;
    if (request.HelpAsked) return request;
    if (line->Operands.size() != 1)
        error = Say("one folder to watch is needed", "需要一个要监视的文件夹");
    else
        error = SettingsProblem(request.Convert);
    if (!error.empty()) return std::nullopt;
    // Absolute, so that the state file names the same files whatever the working folder.
    const auto absolute = [](const std::string& path) {
        std::error_code unused;
        return path.empty() ? path
                            : std::filesystem::absolute(path, unused).lexically_normal().string();
    };
    request.Folder = absolute(line->Operands[0]);
    request.Convert.OutputFolder = absolute(request.Convert.OutputFolder);
    request.MoveFolder = absolute(request.MoveFolder);
    return request;
}

std::string WatchHelp() {
    TWatchRequest unused;
    return std::string(Say(
               "usage: mkvconverter-cli watch FOLDER -p PROFILE [OPTIONS]\n"
               "Converts every Matroska file in the folder and every one that arrives, once.\n\n",
               "用法: mkvconverter-cli watch 文件夹 -p PROFILE [选项]\n"
               "转换文件夹中已有的和新到的每个 Matroska 文件, 每个只转换一次.\n\n")) +
           OptionHelp(WatchOptions(unused)) +
           Say("\nA file is taken once nobody writes to it and it stayed unchanged for the\n"
               "settle time. What was done is kept in .mkvconverter-watch.state in the output\n"
               "folder: a restart converts nothing twice, a changed file is converted again, a\n"
               "failed one only once it changed. Standard error tells one line per event:\n"
               "taken, done, failed, skipped (and why), stopped, moved, deleted. One file\n"
               "converts at a time unless --jobs says more. A stop signal stops the running\n"
               "conversions, whose outputs stay valid and shorter.\n",
               "\n文件在无人写入且在等待时间内保持不变后才被转换. 所做的记录在输出文件夹的\n"
               ".mkvconverter-watch.state 中: 重新启动不会重复转换, 改动过的文件会再次转换,\n"
               "失败的文件只在改动后重试. 标准错误每个事件一行: taken, done, failed, skipped\n"
               "(及原因), stopped, moved, deleted. 除非 --jobs 另有指定, "
               "同时只转换一个文件.\n终止信号会终止正在进行的转换, 其输出仍有效但较短.\n");
}
