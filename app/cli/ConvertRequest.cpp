#include "ConvertRequest.h"

#include <charconv>
#include <cmath>
#include <regex>

#include "AppFolders.h"
#include "CliOptions.h"
#include "CliText.h"
#include "SubtitleBurnPlan.h"
#include "UnitTools.h"
#include "ValueText.h"
#include "VideoRate.h"

namespace {

// The end check refuses trailing text such as "12x", and the finite check refuses "inf" and "nan",
// which from_chars reads as numbers. A leading space or plus sign fails too.
std::optional<double> Number(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Going through a double lets "50.0" and "1e2" count as whole numbers, the latter as 100. The
// range is tested before the cast, so the conversion to int cannot overflow.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    const auto value = Number(text);
    if (!value || *value < low || *value > high || *value != std::floor(*value))
        return std::nullopt;
    return int(*value);
}

std::optional<TCropPercents> ParseCrop(const std::string& text) {
    if (text == "auto") return TCropPercents{.BlackBars = true};
    static const std::regex form(R"(([^,]+),([^,]+),([^,]+),([^,]+))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        auto value = Number(parts[i + 1]);
        if (!value || *value < 0 || *value >= 100) return std::nullopt;
        values[i] = *value;
    }
    if (values[0] + values[2] >= 100 || values[1] + values[3] >= 100) return std::nullopt;
    return TCropPercents{values[0], values[1], values[2], values[3]};
}

// The form allows seven digits at most, so stoll cannot overflow before the limit is compared; it
// stops reading at the K. The first digit may not be 0, which rules out "0K" as well as padded
// numbers.
bool IsBitrate(const std::string& text) {
    static const std::regex form("[1-9][0-9]{0,6}K");
    return std::regex_match(text, form) && std::stoll(text) <= kMaxBitrateKilobits;
}

// The entries 高, 普通 and 低 of the window's quality list.
std::optional<TQuality> ParseQuality(const std::string& text) {
    if (text == "high") return kQualityHigh;
    if (text == "normal") return kQualityNormal;
    if (text == "low") return kQualityLow;
    return std::nullopt;
}

// Stores a parsed value, or says what was expected.
template <typename T, typename Parse>
TOptionAction Into(T& target, Parse parse, const char* english, const char* chinese) {
    // The action keeps a reference to the target, which must therefore outlive it, and bare
    // pointers to the two messages, which are string literals here. A refused value leaves the
    // target unchanged.
    return [&target, parse, english, chinese](const std::string& value, std::string& expected) {
        auto parsed = parse(value);
        if (!parsed)
            expected = Say(english, chinese);
        else
            target = *parsed;
        return bool(parsed);
    };
}

// Takes any string, even an empty one; ParseConvertRequest refuses an empty profile or folder
// afterwards.
TOptionAction Text(std::string& target) {
    return [&target](const std::string& value, std::string&) {
        target = value;
        return true;
    };
}

}  // namespace

std::vector<TOption> ConvertOptions(TConvertRequest& r) {
    const auto time = [](const std::string& v) { return ParseClockTime(v); };
    const char* timeForm = "SECONDS, M:SS or HH:MM:SS, each with an optional .fraction";
    const char* timeFormZh = "秒数, M:SS 或 HH:MM:SS, 均可带小数部分";
    const auto bitrate = [](const std::string& v) {
        return IsBitrate(v) ? std::optional(v) : std::nullopt;
    };
    const char* bitrateForm = "kilobits as NK up to 2147483K, e.g. 800K";
    const char* bitrateFormZh = "以 K 结尾的千比特数 (至多 2147483K), 例如 800K";
    return {
        {"-p", "--profile", "PROFILE",
         Say("the output profile (see the profiles command)", "输出配置 (见 profiles 命令)"),
         Text(r.ProfileId)},
        {"-o", "--output", "FOLDER",
         Say("the output folder (default: ~/Documents/Video Converter)",
             "输出文件夹 (默认: ~/Documents/Video Converter)"),
         Text(r.OutputFolder)},
        {"--start", "", "TIME",
         Say("begin at this time of the source (90, 1:30, 00:01:30.500)",
             "从源文件的这一时间开始 (90, 1:30, 00:01:30.500)"),
         Into(r.Start, time, timeForm, timeFormZh)},
        {"--end", "", "TIME", Say("end at this time of the source", "在源文件的这一时间结束"),
         Into(r.End, time, timeForm, timeFormZh)},
        {"--crop", "", "L,T,R,B|auto",
         Say("cut these percentages off the picture's edges; auto cuts off the black bars "
             "found in each source",
             "从画面四边裁去的百分比; auto 去掉每个源文件中找到的黑边"),
         Into(r.Crop, ParseCrop, "LEFT,TOP,RIGHT,BOTTOM percentages below 100, or auto",
              "LEFT,TOP,RIGHT,BOTTOM, 均小于 100 的百分比, 或 auto")},
        {"--volume", "", "PERCENT",
         Say("the sound's volume, 100 keeps it", "音量百分比, 100 为原音量"),
         Into(
             r.VolumePercent, [](const std::string& v) { return WholeNumber(v, 0, 1000); },
             "a whole percentage from 0 to 1000", "0 到 1000 的整数百分比")},
        {"--loudness", "", "phone|tv|off|LUFS",
         Say("even the loudness out (EBU R128, measured first): phone -16 LUFS, tv -23 LUFS, or "
             "a loudness; off keeps it as it is",
             "统一响度 (EBU R128, 先测量): phone 为 -16 LUFS, tv 为 -23 LUFS, 或给出响度; off "
             "保持原样"),
         Into(r.LoudnessTarget, LoudnessFromWord, "phone, tv, off or a loudness from -70 to -5",
              "phone, tv, off 或 -70 到 -5 之间的响度")},
        {"--size", "", "WxH",
         Say("the picture size instead of the profile's (rounded to what the encoder takes)",
             "画面尺寸, 代替配置中的尺寸 (按编码器的要求取整)"),
         // Any size: the converter rounds it to what the encoder takes.
         Into(
             r.FrameSize,
             [](const std::string& v) {
                 const auto size = ParseFrameSize(v);
                 return size && size->Width <= kMaxFrameSide && size->Height <= kMaxFrameSide
                            ? std::optional(v)
                            : std::nullopt;
             },
             "WIDTHxHEIGHT, each at most 8192", "宽x高, 均不超过 8192")},
        {"--vbitrate", "", "NK",
         Say("the video bitrate in kilobits per second", "视频码率 (千比特/秒)"),
         Into(r.VideoBitrate, bitrate, bitrateForm, bitrateFormZh)},
        {"--abitrate", "", "NK",
         Say("the audio bitrate in kilobits per second", "音频码率 (千比特/秒)"),
         Into(r.AudioBitrate, bitrate, bitrateForm, bitrateFormZh)},
        {"--audio", "", "all|first|none|N[,N...]",
         Say("the audio tracks to keep, by the numbers probe shows (default: all)",
             "要保留的音轨, 用 probe 显示的编号 (默认: all)"),
         Into(
             r.AudioTracks, [](const std::string& v) { return ParseTrackSelection(v, true, true); },
             "all, first, none or N[,N...]", "all, first, none 或 N[,N...]")},
        {"--subtitles", "", "all|none|N[,N...]",
         Say("the subtitle tracks to keep, by the numbers probe shows (default: all)",
             "要保留的字幕轨, 用 probe 显示的编号 (默认: all)"),
         Into(
             r.SubtitleTracks,
             [](const std::string& v) { return ParseTrackSelection(v, false, true); },
             "all, none or N[,N...]", "all, none 或 N[,N...]")},
        {"--burn-subtitles", "", "N|forced",
         Say("draw a subtitle track into the picture, by the number probe shows; forced: the "
             "track flagged forced, or else the forced cues of the picture subtitles",
             "把一条字幕轨烧录进画面, 用 probe 显示的编号; forced: 标为强制的字幕轨, "
             "或图形字幕中标为强制的字幕"),
         Into(r.BurnSubtitles, ParseSubtitleBurn, "N (a subtitle track's number) or forced",
              "N (字幕轨编号) 或 forced")},
        {"--crf", "", "N",
         Say("constant quality instead of a bitrate (H.264, HEVC: 0-51; VP8, VP9, AV1: 0-63; "
             "lower is better)",
             "以恒定质量代替码率 (H.264, HEVC: 0-51; VP8, VP9, AV1: 0-63; 越小越好)"),
         Into(
             r.Crf, [](const std::string& v) { return WholeNumber(v, 0, 63); },
             "a whole number from 0 to 63", "0 到 63 的整数")},
        {"--quality", "", "high|normal|low",
         Say("the video quality: high takes the profile's highest bitrate and the encoder's "
             "quality-first settings (slower), normal its usual bitrate, low its lowest",
             "视频质量: high 取配置的最高码率和编码器的画质优先设置 (较慢), normal 取其通常码率, "
             "low 取其最低码率"),
         Into(r.VideoQuality, ParseQuality, "high, normal or low", "high, normal 或 low")},
        {"--target-size", "", "SIZE",
         Say("make each output fit into SIZE (25M, 700K, 1.5G), audio included: the video's "
             "bitrate is what the rest leaves; a size too small to watch is refused",
             "让每个输出文件 (含音频) 不超过 SIZE (25M, 700K, 1.5G): 视频码率取其余所剩; "
             "小到无法观看的大小会被拒绝"),
         Into(r.TargetSize, ParseTargetSize, "a size such as 25M (at least 1M)",
              "如 25M 的大小 (至少 1M)")},
        {"-j", "--jobs", "N",
         Say("convert at most N files at once, 0 for all (default: as many as the cores keep "
             "busy and the free memory holds; the others wait)",
             "同时最多转换 N 个文件, 0 为全部 (默认: 处理器核心与可用内存容得下的数目; "
             "其余的等待)"),
         Into(
             r.Jobs, [](const std::string& v) { return WholeNumber(v, 0, 1000); },
             "a whole number from 0 to 1000", "0 到 1000 的整数")},
    };
}

namespace {

// The convert command's own options beside the shared ones.
std::vector<TOption> ConvertCommandOptions(TConvertRequest& r) {
    std::vector<TOption> options = ConvertOptions(r);
    options.push_back(
        {"--estimate", "", "",
         Say("print the size each output would have (measured on samples at constant quality) "
             "and convert nothing",
             "显示每个输出文件的预计大小 (恒定质量时由样本测得), 不进行转换"),
         [&r](const std::string&, std::string&) { return r.EstimateOnly = true; }});
    return options;
}

}  // namespace

std::optional<TConvertRequest> ParseConvertRequest(const std::vector<std::string>& arguments,
                                                   std::string& error) {
    TConvertRequest request;
    if (!HomeFolder().empty()) request.OutputFolder = DefaultOutputFolder();
    const auto line = ParseCommandLine(ConvertCommandOptions(request), arguments, error);
    if (!line) return std::nullopt;
    request.Files = line->Operands;
    request.HelpAsked = line->HelpAsked;
    if (request.HelpAsked) return request;
    if (!request.ProfileId.empty() && request.Files.empty())
        error = Say("no input files", "没有输入文件");
    else
        error = SettingsProblem(request);
    if (!error.empty()) return std::nullopt;
    return request;
}

std::string SettingsProblem(const TConvertRequest& request) {
    if (request.ProfileId.empty())
        return Say("-p PROFILE is required (see the profiles command)",
                   "需要 -p PROFILE (见 profiles 命令)");
    if (request.Crf && !request.VideoBitrate.empty())
        return Say("--crf and --vbitrate exclude each other: constant quality has no bitrate",
                   "--crf 与 --vbitrate 不能同时使用: 恒定质量没有码率");
    if (request.TargetSize && (request.Crf || !request.VideoBitrate.empty()))
        return Say("--target-size excludes --crf and --vbitrate: the size sets the bitrate",
                   "--target-size 与 --crf, --vbitrate 不能同时使用: 目标大小决定码率");
    if (request.VideoQuality && !request.VideoBitrate.empty())
        return Say("--quality and --vbitrate exclude each other: the quality picks the bitrate",
                   "--quality 与 --vbitrate 不能同时使用: 视频质量决定码率");
    if (request.Start && request.End && *request.End <= *request.Start)
        return Say("--end must lie after --start", "--end 必须在 --start 之后");
    if (request.OutputFolder.empty())
        return Say(
            "no home folder is known, so there is no default output folder: name one "
            "with -o FOLDER",
            "找不到用户的主文件夹, 因此没有默认输出文件夹: 请用 -o FOLDER 指定");
    return "";
}

std::string ConvertHelp() {
    TConvertRequest unused;
    return std::string(Say("usage: mkvconverter-cli convert -p PROFILE [OPTIONS] [--] FILE...\n"
                           "Converts Matroska files with an output profile.\n\n",
                           "用法: mkvconverter-cli convert -p PROFILE [选项] [--] 文件...\n"
                           "用一个输出配置转换 Matroska 文件.\n\n")) +
           OptionHelp(ConvertCommandOptions(unused)) +
           Say("\nEach output is named after its source in the output folder, as\n"
               "SOURCE.mkv_(new)_ABCD.EXT (the source's whole name) with four random letters\n"
               "(never an existing file's name).\n"
               "Standard output lists each output that is kept, one path a line; an output\n"
               "stopped by a signal is followed by a tab and \"stopped\". A backslash, newline\n"
               "or tab in a path is listed as \\\\, \\n or \\t. See mkvconverter-cli --help\n"
               "for the exit statuses.\n",
               "\n每个输出文件以其源文件命名, 放在输出文件夹中: 源文件名.mkv_(new)_ABCD.扩展名\n"
               "(四个随机字母, 不会与已有文件重名). 标准输出每行列出一个保留下来的输出文件;\n"
               "被信号终止的输出文件后跟一个制表符和 \"stopped\". 路径中的反斜杠、换行符和\n"
               "制表符分别列为 \\\\、\\n 和 \\t. 退出码见 mkvconverter-cli --help.\n");
}
