#include "FFUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "TextFormat.h"
#include "UiLanguage.h"
#include "UnicodeProtocol.h"
#include "UnitTools.h"

std::string DurationToText(int64_t t) {
    return t == AV_NOPTS_VALUE ? "N/A" : TPFTools::TimeText(t);
}

std::string FileSizeText(int64_t bytes) {
    constexpr int64_t kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    // The comparisons are strict, so exactly one unit stays in the smaller one: 1024 gives "1024
    // Byte", 1536 gives "1.50 KB" and 1048576 gives "1024.00 KB".
    if (bytes > kGiga) return FormatText("%.2f GB", double(bytes) / kGiga);
    if (bytes > kMega) return FormatText("%.2f MB", double(bytes) / kMega);
    if (bytes > kKilo) return FormatText("%.2f KB", double(bytes) / kKilo);
    return FormatText("%lld Byte", static_cast<long long>(bytes));
}

namespace {

const char* ErrorText(int code) {
    switch (code) {
        case AVERROR_PATCHWELCOME:
        case AVERROR(ENOSYS):
            return Say("Not yet implemented in FFmpeg", "FFmpeg 尚未实现此功能");
        case AVERROR_PROTOCOL_NOT_FOUND:
            return Say("Unsupported network protocol", "不支持的网络协议");
        case AVERROR_DEMUXER_NOT_FOUND:
        case AVERROR_MUXER_NOT_FOUND:
            return Say("Unknown format", "未知格式");
        case AVERROR(EDOM):
            return Say("Number syntax expected in filename", "文件名中应有数字格式");
        case AVERROR_EOF:
            return Say("End of file", "文件已结束");
        case AVERROR_INVALIDDATA:
            return Say("Invalid data found when processing input", "处理输入时发现无效数据");
        case AVERROR(ENOMEM):
            return Say("Not enough memory", "内存不足");
        case AVERROR(EIO):
            return Say("I/O error", "读写错误");
        case AVERROR(ENOENT):
            return Say("No such file or directory", "文件或文件夹不存在");
        case kNotAFileError:
            return Say("Not a regular file", "不是普通文件");
        // What a user can cause, and what to do about it.
        case AVERROR(EISDIR):
            return Say("this is a folder, not a file: name a video file",
                       "这是一个文件夹, 不是文件: 请给出一个视频文件");
        case AVERROR(EACCES):
        case AVERROR(EPERM):
            return Say(
                "permission denied: check the permissions of the file and its folder, or "
                "choose another one",
                "没有权限: 请检查文件及其所在文件夹的权限, 或换一个");
        case AVERROR(EROFS):
            return Say("the disk is read-only: choose another output folder",
                       "磁盘为只读: 请选择其他输出文件夹");
        case AVERROR(ENOSPC):
        case AVERROR(EDQUOT):
            return Say("the disk is full: free some space or choose another output folder",
                       "磁盘已满: 请腾出空间或选择其他输出文件夹");
        case AVERROR(ENAMETOOLONG):
            return Say("the name is too long: choose a shorter name or folder",
                       "名称过长: 请选择较短的名称或文件夹");
        default:
            return nullptr;
    }
}

struct TFileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string FormatAVError(const std::string& fileName, int code) {
    if (const char* text = ErrorText(code)) return fileName + ": " + text;
    // The number alone tells a user nothing: a system error's description comes first.
    if (code < 0 && code > -4096)
        return fileName + ": " +
               FormatText(Say("%s (system error %d)", "%s (系统错误 %d)"), std::strerror(-code),
                          -code);
    return fileName + ": " +
           FormatText(Say("the media libraries failed (code %d)", "媒体库出错 (代码 %d)"), code);
}

TFileBuffer ReadFileToBuffer(const std::string& fileName) {
    TFileBuffer result;
    std::unique_ptr<FILE, TFileClose> file(std::fopen(fileName.c_str(), "rb"));
    // A folder opens as well, but it is no file to read.
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
        result.Status = -1;
        return result;
    }
    const long size = std::fseek(file.get(), 0, SEEK_END) == 0 ? std::ftell(file.get()) : -1;
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        result.Status = AVERROR(EIO);
        return result;
    }
    result.Data.reset(static_cast<uint8_t*>(FF.av_malloc(size_t(size) + 1)));
    if (!result.Data) {
        result.Status = AVERROR(ENOMEM);
        return result;
    }
    if (std::fread(result.Data.get(), 1, size_t(size), file.get()) != size_t(size)) {
        result.Data.reset();
        result.Status = AVERROR(EIO);
        return result;
    }
    result.Data.get()[size] = 0;
    result.Size = size + 1;
    return result;
}

std::string MetadataValue(const AVDictionary* metadata, const std::string& key,
                          const std::string& defaultValue) {
    const AVDictionaryEntry* entry = FF.av_dict_get(metadata, key.c_str(), nullptr, 0);
    // An entry that exists with an empty value returns that empty value, not the default.
    return entry ? entry->value : defaultValue;
}

std::string MediaTypeName(int type) {
    // The order follows AVMediaType from 0 for video to 4 for attachments, so the type is the
    // index; -1 falls through to "Unknown".
    static const char* const kNames[] = {"Video", "Audio", "Data", "Subtitle", "Attachment"};
    return type >= 0 && type < 5 ? kNames[type] : "Unknown";
}

AVRational DoubleToRational(double value, int limit) {
    if (std::isnan(value)) return {0, 0};
    const int exponent =
        std::max(0, int(std::lround(std::log10(std::fabs(value) + 1e-20) / M_LN2)));
    const int64_t denominator = int64_t(1) << ((61 - exponent) & 31);
    const double numerator = std::floor(value * double(denominator) + 0.5);
    // Past the 64-bit range (infinities included) only the sign is left.
    if (!(std::fabs(numerator) < 9.2e18)) return {value < 0 ? -1 : 1, 0};
    AVRational result;
    FF.av_reduce(&result.num, &result.den, int64_t(numerator), denominator, limit);
    return result;
}
