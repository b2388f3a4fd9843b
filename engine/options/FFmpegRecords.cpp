// Option text, and the option records the encoder component hands over.
#include <cmath>
#include <ctime>
#include <set>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"

namespace {

// Days since 1899-12-30 in local time, as seconds since 1970-01-01 UTC.
int64_t LocalDateTimeToUnix(double dateTime) {
    // 25569 is the number of days from 1899-12-30 to 1970-01-01. 25569.5 gives 43200 seconds,
    // which is noon on 1970-01-01 by the local clock.
    const time_t wallClock = time_t(std::llround((dateTime - 25569.0) * 86400.0));
    tm fields{};
    // Only splits the count into date and time fields, without a zone shift; mktime below then
    // reads these fields as local time.
    gmtime_r(&wallClock, &fields);
    // gmtime_r leaves 0 here, which would make mktime take summer dates as standard time. -1 lets
    // it find out whether daylight saving applies.
    fields.tm_isdst = -1;
    return int64_t(mktime(&fields));
}

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

void TOptionStage::ApplyOptionText(const std::string& text, bool admitCodecAndSize) {
    // The output record applies these itself, per stream.
    static const std::set<std::string> skipped = {"newvideo", "newaudio", "newsubtitle", "apre",
                                                  "vpre",     "spre",     "vfilters",    "vf"};
    static const std::set<std::string> codecAndSize = {"acodec", "vcodec", "scodec", "s"};
    for (const TOptionPair& line : ParseOptionText(text)) {
        if (skipped.count(line.Name)) continue;
        if (codecAndSize.count(line.Name) && !admitCodecAndSize) continue;
        Set(line.Name, line.Value);
    }
}

void TOptionStage::ApplyInputOptions(TInputOptions& options, const TPathFileName& fileName) {
    if (options.FileName.empty()) options.FileName = fileName;
    ApplyOptionText(options.ExtOptions, true);
    if (!options.ForceFormat.empty()) Set("f", options.ForceFormat);
    if (options.StartTime != AV_NOPTS_VALUE) opt_.StartTime = options.StartTime;
    if (options.ProgramID >= 0) Set("programid", Number(options.ProgramID));
}

void TOptionStage::ApplyOutputOptions(TOutputOptions& options, const TPathFileName& fileName) {
    if (host_.OutputFileCount() >= kMaxFiles)
        throw FFmpegException(FormatText("max output files %d reached", kMaxFiles));
    if (options.FileName.empty()) options.FileName = fileName;
    const TPerStreamOptions streams(options);

    if (options.Target >= 1 && options.Target <= 3) {
        static const char* const kinds[] = {"vcd", "svcd", "dvd"};
        const char* standard = options.TVStandard == 1   ? "pal"
                               : options.TVStandard == 2 ? "ntsc"
                                                         : "auto";
        SetTarget(kinds[options.Target - 1], standard,
                  options.FallbackStandard == 1 ? "pal" : "ntsc");
    }
    for (const char* name : {"acodec", "vcodec", "scodec", "apre", "vpre", "spre"})
        if (const std::string& value = streams.Default(name); !value.empty()) Set(name, value);
    ApplyOptionText(options.ExtOptions, false);

    const auto engine = [this](const char* name, int value, bool when) {
        if (when) Set(name, Number(value));
    };
    const auto library = [this](const char* name, int value) {
        if (value > 0) SetLibraryOption(name, Number(value));
    };
    const auto text = [this](const char* name, const std::string& value, bool when) {
        if (when) Set(name, value);
    };
    // An empty format keeps one that the target or the option text chose.
    text("f", options.ForceFormat, !options.ForceFormat.empty());
    library("packetsize", options.PacketSize);
    library("muxrate", options.MuxRate);
    if (options.MuxDelay > 0) opt_.MuxMaxDelay = options.MuxDelay;
    if (options.MuxPreload > 0) opt_.MuxPreload = options.MuxPreload;
    engine("an", 1, options.DisableAudio);
    engine("vol", options.AudioVolume, options.AudioVolume >= 0);
    text("loudnorm", FormatText("%g", options.LoudnessTarget), options.LoudnessTarget != 0);
    engine("ac", options.AudioChannels, options.AudioChannels > 0);
    engine("ar", options.AudioSampleRate, options.AudioSampleRate > 0);
    library("ab", options.AudioBitrate);
    library("abt", options.AudioBitrateTolerance);
    text("alang", options.AudioLanguage, true);
    engine("async", options.AudioSync, true);
    text("atag", options.AudioTag, !options.AudioTag.empty());
    engine("vn", 1, options.DisableVideo);
    text("r", options.FrameRate, !options.FrameRate.empty());
    text("aspect", options.AspectRatio, !options.AspectRatio.empty());
    // The record's own bands: no deprecation notice for what the converter asks itself.
    for (const auto& [side, pixels] : {std::pair{'t', options.CropTop},
                                       {'b', options.CropBottom},
                                       {'l', options.CropLeft},
                                       {'r', options.CropRight}})
        if (pixels > 0) SetCropBand(side, Number(pixels));
    library("g", options.GopSize);
    library("vb", options.VideoBitrate);
    library("maxrate", options.VideoMaxRate);
    library("minrate", options.VideoMinRate);
    library("bt", options.VideoBitrateTolerance);
    library("bufsize", options.VideoBufSize);
    engine("vsync", options.VideoSync, true);
    text("vtag", options.VideoTag, !options.VideoTag.empty());
    text("vlang", options.VideoLanguage, true);
    opt_.QualityFirst = options.QualityFirst;
    engine("sn", 1, options.DisableSubtitle);
    text("slang", options.SubtitleLanguage, true);
    engine("isync", options.InputSync, true);
    engine("copyts", 1, options.CopyTimestamps);
    if (options.StartTime != AV_NOPTS_VALUE) opt_.StartTime = options.StartTime;
    SetRecordingTime(options.RecordingTime);

    const TStreamInfo& info = options.Info;
    if (info.TimeStamp == 0)
        opt_.RecordingTimestamp = int64_t(time(nullptr));
    else if (info.TimeStamp > 0)
        opt_.RecordingTimestamp = LocalDateTimeToUnix(info.TimeStamp);
    const auto metadata = [this](const char* key, const std::string& value) {
        if (!value.empty()) opt_.Metadata.emplace_back(key, value);
    };
    metadata("year", info.Year > 0 ? Number(info.Year) : "");
    metadata("track", info.Track > 0 ? Number(info.Track) : "");
    metadata("title", info.Title);
    metadata("author", info.Author);
    metadata("copyright", info.Copyright);
    metadata("comment", info.Comment);
    metadata("album", info.Album);
    metadata("genre", info.Genre);

    text("s", streams.Default("s"), !streams.Default("s").empty());
    text("vf", streams.Default("vf"), !streams.Default("vf").empty());

    opt_.AudioHook = opt_.AudioHook || options.AudioHook;
    opt_.VideoInputHook = opt_.VideoInputHook || options.VideoInputHook;
    opt_.VideoOutputHook = opt_.VideoOutputHook || options.VideoOutputHook;
    static const std::set<int> depths = {8, 15, 16, 24, 32};
    opt_.HookBitsPixel = depths.count(options.HookBitsPixel) ? options.HookBitsPixel : 24;
}

void TOptionStage::AddRecordStreams(const TOutputOptions& options) {
    static const std::map<std::string, std::vector<std::string>> perStream = {
        {"newaudio", {"acodec", "apre"}},
        {"newvideo", {"vcodec", "vpre", "s", "vf"}},
        {"newsubtitle", {"scodec", "spre"}},
    };
    TPerStreamOptions streams(options);
    for (const TOptionPair& line : ParseOptionText(options.ExtOptions)) {
        const auto names = perStream.find(line.Name);
        if (names == perStream.end()) continue;
        for (const std::string& name : names->second)
            if (const std::string value = streams.Take(name); !value.empty()) Set(name, value);
        Set(line.Name, line.Value);
    }
}
