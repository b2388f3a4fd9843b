#include "ConversionSettings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "ItemList.h"
#include "ParamChoices.h"
#include "PfDataService.h"
#include "PictureCrop.h"
#include "TemporaryOutput.h"
#include "TextFormat.h"
#include "TrackSettings.h"
#include "UiLanguage.h"
#include "UnitTools.h"
#include "ValueText.h"
#include "VideoRate.h"

namespace {

const char* const kCRLF = "\r\n";

bool IsOneOf(const std::string& ext, std::initializer_list<const char*> list) {
    for (const char* candidate : list)
        if (ext == candidate) return true;
    return false;
}

bool AboveFullHd(const std::string& frameSize) {
    const std::optional<TFrameSize> size = ParseFrameSize(frameSize);
    return size && int64_t(size->Width) * size->Height > 1920 * 1080;
}

// Margins are even pixel counts so that 4:2:0 pictures stay aligned; the nearest one keeps
// the edge within a pixel of where the frame put it.
int EvenBand(int length, double percent) {
    return 2 * int(std::lround(length * percent / 200));
}

// The display aspect a video line states ("DAR 16:9"), the last one when there are two.
double StatedDisplayAspect(const std::string& videoLine) {
    const size_t at = videoLine.rfind("DAR ");
    int num = 0, den = 0;
    if (at == std::string::npos ||
        std::sscanf(videoLine.c_str() + at, "DAR %d:%d", &num, &den) != 2)
        return 0;
    return num > 0 && den > 0 ? double(num) / den : 0;
}

bool HasAppliedTrim(const TMediaInfo& item) {
    return item.Duration && item.Duration->Applied && item.Duration->Length > 0;
}

// The source name cut, at a character boundary, so that the output's file name stays within
// what the file system allows, under its temporary name too; the suffix (marker, letters,
// extension) is kept whole.
std::string FittingSourceName(const std::string& sourceName, size_t suffixLength) {
    suffixLength += kTemporaryNameRoom;
    if (sourceName.size() + suffixLength <= NAME_MAX) return sourceName;
    size_t length = suffixLength < NAME_MAX ? NAME_MAX - suffixLength : 0;
    while (length > 0 && (static_cast<unsigned char>(sourceName[length]) & 0xC0) == 0x80) --length;
    return sourceName.substr(0, length);
}

// A name no file has yet; letters are drawn again rather than overwrite one. When the folder
// cannot be looked into, the last name drawn stands and the engine reports the folder.
std::string NewOutputName(const std::string& folder, const std::string& sourceName,
                          const std::string& ext) {
    const std::string marker = "_(new)_";
    const std::string stem = folder + FittingSourceName(sourceName, marker.size() + 4 + ext.size());
    std::string name;
    std::error_code error;
    do {
        name = stem + marker + TPFTools::RandomLetters4() + ext;
    } while (std::filesystem::exists(name, error) && !error);
    return name;
}

}  // namespace

void AttachSource(TMediaInfo& item, const TSourceFacts& source) {
    item.InfoText = source.InfoText;
    item.SourcePath = source.FileName;
    item.SourceName = std::filesystem::path(source.FileName).filename().string();
    item.SourceSize = source.FileSize;
    item.SourceDuration = source.Duration;
    item.Tracks = source.Tracks;
    if (source.Duration >= 0) item.DurationText = TPFTools::TimeText(source.Duration).substr(0, 8);
    item.FormatName = TPFTools::ExtractField(item.InfoText, "Format Name:", kCRLF);
    item.FileSizeText = TPFTools::ExtractField(item.InfoText, "File Size:", kCRLF);
    if (source.VideoStreamCount <= 0) return;
    // The codec description may carry profile and field-order items before the size, so
    // the size is the first item that reads as one.
    const std::string videoLine = TPFTools::ExtractField(item.InfoText, ": Video: ", kCRLF);
    item.SourceDisplayAspect = StatedDisplayAspect(videoLine);
    for (const std::string& part : SplitItemList(videoLine)) {
        if (ParseFrameSize(part)) {
            item.SourceFrameSize = part;
            break;
        }
    }
}

bool IsMatroskaSource(const std::string& infoText) {
    return TPFTools::ExtractField(infoText, "Format Name:", kCRLF).find("matroska") !=
           std::string::npos;
}

std::string NotMatroskaText(const std::string& path) {
    return ChineseLanguage()
               ? path + "不是本产品所支持的输入视频格式,无法添加到列表."
               : path + ": not a Matroska file; only Matroska (MKV) sources are converted";
}

std::string NotOpenedText(const std::string& path, int64_t fileSize, const std::string& error) {
    const bool chinese = ChineseLanguage();
    std::string reason = error;
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    if (fileSize == 0) reason = chinese ? "文件是空的" : "the file is empty";
    return chinese ? path + "无法打开, 无法添加到列表: " + reason
                   : path + ": cannot be opened: " + reason;
}

std::string ApplyProfile(TMediaInfo& item, TItemChoices& choices, const TProfile& profile,
                         int64_t sourceDuration) {
    item.Profile = &profile;
    for (const auto& video : profile.VideoCodecs) {
        choices.Video = video.get();
        if (video->Name != profile.DefaultVideoCodec) continue;
        UseVideoChoice(item, *video);
        break;
    }
    for (const auto& audio : profile.AudioCodecs) {
        choices.Audio = audio.get();
        if (audio->Name != profile.DefaultAudioCodec) continue;
        UseAudioChoice(item, *audio);
        item.VolumePercent = 100;
        break;
    }
    item.OutputExt = profile.DefaultExt;
    item.ProfileMetadata = profile.Metadata.get();
    return UpdateSizeEstimate(item, choices, sourceDuration);
}

std::string SampledSizeText(int64_t bytes) {
    return bytes < 0 ? Say("unknown", "未知")
                     : FormatText(Say("about %s (from samples)", "约 %s (样本估算)"),
                                  TPFTools::SizeText(bytes).c_str());
}

std::string UpdateSizeEstimate(TMediaInfo& item, const TItemChoices& choices,
                               int64_t sourceDuration) {
    // "The choice's own bitrate" is that of the choice now made, which may be another than the
    // profile's default one.
    const TVideoCodec* videoChoice = item.VideoChoice ? item.VideoChoice : choices.Video;
    const TAudioCodec* audioChoice = item.AudioChoice ? item.AudioChoice : choices.Audio;
    if (item.OutVideoBitrate == kDefaultBitrate && videoChoice)
        item.OutVideoBitrate = videoChoice->Bitrate;
    if (item.OutAudioBitrate == kDefaultBitrate && audioChoice)
        item.OutAudioBitrate = audioChoice->Bitrate;
    const int64_t video =
        item.OutVideoBitrate.empty() ? 0 : BitrateNumber(item.OutVideoBitrate, 0) / 8;
    const int64_t audio = BitrateNumber(item.OutAudioBitrate, 192) / 8;
    int64_t seconds = 0;
    if (!item.Duration)
        seconds = sourceDuration / 1000000;
    else if (HasAppliedTrim(item))
        seconds = item.Duration->Length / 1000000;
    // A copy writes the source's own packets: its size, or the trimmed share of it.
    if (IsCopyProfile(item) && item.SourceSize >= 0) {
        const int64_t whole = sourceDuration / 1000000;
        return TPFTools::SizeText(item.Duration && whole > 0
                                      ? int64_t(double(item.SourceSize) * seconds / whole)
                                      : item.SourceSize);
    }
    // At constant quality the size follows the pictures: it is measured on samples, not
    // reckoned from a bitrate. A target size is what the output comes to.
    if (AsksForConstantQuality(item)) return Say("estimating...", "估算中...");
    if (item.OutTargetSize > 0)
        return TPFTools::SizeText(item.OutTargetSize) + Say(" (target)", " (目标)");
    // A damaged source may claim a duration of ages: the estimate saturates instead of wrapping.
    const double bytes = double(video + audio) * double(seconds) * 1024;
    constexpr double kLargest = double(std::numeric_limits<int64_t>::max());
    const std::string size = TPFTools::SizeText(
        bytes >= kLargest ? std::numeric_limits<int64_t>::max() : int64_t(bytes));
    // The same size costs more time then: the row says why it takes longer.
    return AsksForQuality(item) && !size.empty() ? size + Say(" (quality first)", " (画质优先)")
                                                 : size;
}

TInputOptions BuildInputOptions(const TMediaInfo& item) {
    TInputOptions input;
    input.FileName = item.SourcePath;
    if (HasAppliedTrim(item)) input.StartTime = item.Duration->StartTime;
    return input;
}

TOutputOptions BuildOutputOptions(const TMediaInfo& item, const std::string& outputFolder) {
    TOutputOptions out;
    out.FileExt = "." + item.OutputExt;
    out.AudioChannels = NumberOr(item.OutChannels, 2);
    out.AudioSampleRate = NumberOr(item.OutSampleRate, 22050);
    out.AudioVolume = item.VolumePercent * 256 / 100;
    out.LoudnessTarget = item.LoudnessTarget;
    out.FrameSize = item.OutFrameSize == kIgnoreValue ? item.SourceFrameSize : item.OutFrameSize;
    if (item.OutAspect != kIgnoreValue) out.AspectRatio = item.OutAspect;
    if (item.OutFrameRate != kIgnoreValue) out.FrameRate = item.OutFrameRate;
    out.VideoBitrate = BitrateNumber(item.OutVideoBitrate, 200) * 1000;
    out.AudioBitrate = BitrateNumber(item.OutAudioBitrate, 64) * 1000;
    out.VideoCodec = item.VideoEncoder;
    out.AudioCodec = item.AudioEncoder;
    out.QualityFirst = AsksForQuality(item);
    // Without a choice of a kind the container would add a stream of its default codec.
    if (item.Profile) {
        out.DisableVideo = item.Profile->VideoCodecs.empty();
        out.DisableAudio = item.Profile->AudioCodecs.empty();
    }

    const std::string profileName = item.Profile ? item.Profile->Name : "";
    if (out.VideoCodec == "libx264") {
        // The frame rate stays the chosen one: forcing a fixed rate would duplicate or drop
        // pictures of every source that does not have it.
        // libx264's speed is its preset: "slow" where quality comes first. Above full HD
        // "default" stays below twice real time on eight cores; "faster" takes a third less
        // time for a sixth of a dB at the bitrate.
        out.VideoPreset = out.QualityFirst             ? "libx264-slow"
                          : AboveFullHd(out.FrameSize) ? "libx264-faster"
                                                       : "libx264-default";
    } else if (profileName == "DivX") {
        out.VideoTag = "DIVX";
    } else if (profileName == "MPEG-2" || profileName == "MPEG-1") {
        out.FrameRate = "25";
        out.TVStandard = 1;
        out.FallbackStandard = 1;
    } else if (out.FileExt == ".rm") {
        out.FrameRate.clear();
        out.AudioCodec.clear();
    }

    if (IsOneOf(out.FileExt, {".vob", ".vcd", ".svcd", ".dvd", ".mpg"})) {
        out.Target = out.FileExt == ".vcd"    ? 1
                     : out.FileExt == ".svcd" ? 2
                     : out.FileExt == ".dvd"  ? 3
                                              : 0;
        const std::string norm = item.VideoChoice ? item.VideoChoice->Name : "";
        if (norm == "NTSC") out.TVStandard = out.FallbackStandard = 2;
        if (norm == "PAL") out.TVStandard = out.FallbackStandard = 1;
    } else if (IsOneOf(out.FileExt, {".flv", ".swf"})) {
        out.VideoCodec.clear();
    }

    ApplyTrackPlan(item, out);
    ApplyVideoRate(item, out);

    if (HasAppliedTrim(item)) out.RecordingTime = item.Duration->Length;
    // The watermark is drawn in the output hook; without one the pictures need no round trip
    // through bitmaps.
    out.VideoInputHook = false;
    out.VideoOutputHook = item.Watermark && item.Watermark->Applied;
    out.AudioHook = false;

    std::string folder = outputFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    out.FileName = NewOutputName(folder, item.SourceName, out.FileExt);

    // The engine cuts the bands off the source picture, before scaling, so they are
    // measured on the source size. Keeping the source size then keeps the cropped size
    // rather than stretching the rest back to the full picture.
    if (item.Crop && item.Crop->Applied) {
        auto size = ParseFrameSize(item.SourceFrameSize);
        if (!size) size = ParseFrameSize(out.FrameSize);
        if (size) {
            const TCropMargins crop = CropOnPicture(*item.Crop, PictureInEditPanel(item));
            out.CropTop = EvenBand(size->Height, crop.Top);
            out.CropBottom = EvenBand(size->Height, crop.Bottom);
            out.CropLeft = EvenBand(size->Width, crop.Left);
            out.CropRight = EvenBand(size->Width, crop.Right);
            if (item.OutFrameSize == kIgnoreValue)
                out.FrameSize = FormatText("%dx%d", size->Width - out.CropLeft - out.CropRight,
                                           size->Height - out.CropTop - out.CropBottom);
        }
    }
    return out;
}
