// Options without effect, file and timing options, synchronisation options.
#include <cmath>

#include "TextFormat.h"
#include "job/FFmpeg.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

namespace {

using TJob = TCustomFFmpeg;

// A number of a composite value; the whole value is named when it is missing.
int ReadInteger(TValueReader& reader, const std::string& value) {
    int number = 0;
    if (!reader.ReadInteger(number)) RefuseInteger(value);
    return number;
}

TStreamMap ParseStreamMap(const std::string& value) {
    TValueReader reader(value);
    TStreamMap map{};
    map.FileIndex = ReadInteger(reader, value);
    reader.SkipSeparator();
    map.StreamIndex = ReadInteger(reader, value);
    map.SyncFileIndex = map.FileIndex;
    map.SyncStreamIndex = map.StreamIndex;
    if (!reader.AtEnd()) {
        reader.SkipSeparator();
        map.SyncFileIndex = ReadInteger(reader, value);
        reader.SkipSeparator();
        map.SyncStreamIndex = ReadInteger(reader, value);
    }
    return map;
}

TMetaDataMap ParseMetaDataMap(const std::string& value) {
    TValueReader reader(value);
    TMetaDataMap map{};
    map.OutputFile = ReadInteger(reader, value);
    reader.SkipSeparator();
    map.InputFile = ReadInteger(reader, value);
    return map;
}

}  // namespace

std::span<const TCustomFFmpeg::TOptionRow> TCustomFFmpeg::FileOptionRows() {
    static const auto nothing = [](TJob& job, const TOptionCall& o) {
        job.Log(llInfo, "Do nothing: option - " + o.Name);
    };
    static const auto pad = [](TJob&, const TOptionCall&) {
        throw FFmpegException("Please use vfilters=pad");
    };
    static const TOptionRow rows[] = {
        {"L", nothing},
        {"h", nothing},
        {"version", nothing},
        {"formats", nothing},
        {"codecs", nothing},
        {"bsfs", nothing},
        {"protocols", nothing},
        {"filters", nothing},
        {"i", nothing},
        {"y", nothing},
        {"benchmark", nothing},
        {"timelimit",
         [](TJob& job, const TOptionCall&) {
             job.Log(llWarning, "Warning: -timelimit not implemented on Windows");
         }},
        {"threads",
         [](TJob&, const TOptionCall& o) { throw FFmpegException("TODO: option - " + o.Name); }},
        {"padtop", pad},
        {"padbottom", pad},
        {"padleft", pad},
        {"padright", pad},
        {"padcolor", pad},
        {"loglevel", [](TJob&, const TOptionCall& o) { GetLogger().SetLogLevelByName(o.Value); }},

        // Files and timing.
        {"f",
         [](TJob& job, const TOptionCall& o) {
             if (o.Value != "pgmyuv") {
                 job.opt_.ForceFormat = o.Value;
                 return;
             }
             job.opt_.ForceFormat = "image2";
             job.opt_.PgmyuvCompat = true;
             job.Log(llInfo, "pgmyuv format is deprecated, use image2");
         }},
        {"ss", [](TJob& job,
                  const TOptionCall& o) { job.opt_.StartTime = ParseDuration(o.Name, o.Value); }},
        {"t", [](TJob& job,
                 const TOptionCall& o) { job.SetRecordingTime(ParseDuration(o.Name, o.Value)); }},
        {"itsoffset",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.InputTSOffset = ParseDuration(o.Name, o.Value);
         }},
        {"itsscale",
         [](TJob& job, const TOptionCall& o) {
             TValueReader reader(o.Value);
             const int stream = ReadInteger(reader, o.Value);
             reader.SkipSeparator();
             const double scale = ParseNumber(std::string(reader.Rest()));
             if (stream < 0 || stream >= kMaxStreams)
                 throw FFmpegException(
                     FormatText("stream index over MAX_STREAMS(%d)", kMaxStreams));
             job.opt_.InputTSScale[size_t(stream)] = scale;
         }},
        {"timestamp",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.RecordingTimestamp = std::llround(ParseDate(o.Name, o.Value) / 1e6);
         }},
        {"metadata",
         [](TJob& job, const TOptionCall& o) {
             const size_t equals = o.Value.find('=');
             if (equals == std::string::npos) throw FFmpegException("Missing =");
             job.opt_.Metadata.emplace_back(o.Value.substr(0, equals), o.Value.substr(equals + 1));
         }},
        {"map",
         [](TJob& job, const TOptionCall& o) {
             const TStreamMap map = ParseStreamMap(o.Value);
             if (job.opt_.StreamMaps.size() >= size_t(kMaxStreamMaps))
                 throw FFmpegException(
                     FormatText("Too many stream maps (at most %d)", kMaxStreamMaps));
             job.opt_.StreamMaps.push_back(map);
         }},
        {"map_meta_data",
         [](TJob& job, const TOptionCall& o) {
             const TMetaDataMap map = ParseMetaDataMap(o.Value);
             if (job.opt_.MetaDataMaps.size() >= size_t(kMaxMetaDataMaps))
                 throw FFmpegException(
                     FormatText("Too many metadata maps (at most %d)", kMaxMetaDataMaps));
             job.opt_.MetaDataMaps.push_back(map);
         }},
        {"copy_attachments",
         [](TJob& job, const TOptionCall& o) { job.opt_.CopyAttachments = ParseFlag(o.Value); }},
        {"fs",
         [](TJob& job, const TOptionCall& o) { job.opt_.LimitFileSize = ParseInt64(o.Value); }},
        {"programid",
         [](TJob& job, const TOptionCall& o) { job.opt_.ProgramID = ParseInteger(o.Value); }},
        {"loop_input",
         [](TJob& job, const TOptionCall& o) { job.opt_.LoopInput = ParseFlag(o.Value); }},
        {"loop_output",
         [](TJob& job, const TOptionCall& o) { job.opt_.LoopOutput = ParseInteger(o.Value); }},
        {"re",
         [](TJob& job, const TOptionCall& o) { job.opt_.RateEmulation = ParseFlag(o.Value); }},
        {"dump", [](TJob& job, const TOptionCall& o) { job.opt_.PacketDump = ParseFlag(o.Value); }},
        {"hex", [](TJob& job, const TOptionCall& o) { job.opt_.HexDump = ParseFlag(o.Value); }},
        {"v", [](TJob& job, const TOptionCall& o) { job.opt_.Verbose = ParseInteger(o.Value); }},
        {"target", [](TJob& job, const TOptionCall& o) { job.SetTargetOption(o.Value); }},
        {"muxdelay",
         [](TJob& job, const TOptionCall& o) { job.opt_.MuxMaxDelay = ParseNumber(o.Value); }},
        {"muxpreload",
         [](TJob& job, const TOptionCall& o) { job.opt_.MuxPreload = ParseNumber(o.Value); }},
        {"streamid",
         [](TJob& job, const TOptionCall& o) {
             const size_t colon = o.Value.find(':');
             if (colon == std::string::npos || colon == 0 || colon + 1 == o.Value.size())
                 throw FFmpegException(FormatText(
                     "Invalid value \"%s\" for option \"%s\", required syntax is \"index:value\"",
                     o.Value.c_str(), o.Name.c_str()));
             const int index = ParseInteger(o.Value.substr(0, colon));
             const int id = ParseInteger(o.Value.substr(colon + 1));
             if (index < 0 || index >= kMaxStreams)
                 throw FFmpegException(
                     FormatText("Invalid stream index %d for option \"%s\", it must lie in 0..%d",
                                index, o.Name.c_str(), kMaxStreams - 1));
             job.opt_.StreamIds[size_t(index)] = id;
         }},

        // Synchronisation.
        {"vsync",
         [](TJob& job, const TOptionCall& o) { job.opt_.VideoSyncMethod = ParseInteger(o.Value); }},
        {"async",
         [](TJob& job, const TOptionCall& o) { job.opt_.AudioSyncMethod = ParseInteger(o.Value); }},
        {"adrift_threshold",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.AudioDriftThreshold = ParseNumber(o.Value);
         }},
        {"dts_delta_threshold",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.DtsDeltaThreshold = ParseNumber(o.Value);
         }},
        {"copyts", [](TJob& job, const TOptionCall&) { job.opt_.CopyTs = true; }},
        {"shortest",
         [](TJob& job, const TOptionCall& o) { job.opt_.Shortest = ParseFlag(o.Value); }},
        {"isync", [](TJob& job, const TOptionCall& o) { job.opt_.InputSync = ParseFlag(o.Value); }},
        {"xerror", [](TJob& job, const TOptionCall&) { job.opt_.ExitOnError = true; }},
        {"copyinkf",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.CopyInitialNonKeyframes = ParseInteger(o.Value);
         }},
        {"vglobal",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.VideoGlobalHeader = ParseInteger(o.Value);
         }},
    };
    return rows;
}
