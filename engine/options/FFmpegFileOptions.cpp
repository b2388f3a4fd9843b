// Options without effect, file and timing options, synchronisation options.
#include <cmath>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"

namespace {

using TStage = TOptionStage;

// A number of a composite value; the whole value is named when it is missing.
int ReadInteger(TValueReader& reader, const std::string& value) {
    int number = 0;
    if (!reader.ReadInteger(number)) RefuseInteger(value);
    return number;
}

// Takes two numbers or four. With 0 and 1 alone, stream 1 of file 0 is mapped and is its own sync
// source; with 0, 1, 0, 2 the sync comes from stream 2 of file 0.
TStreamMap ParseStreamMap(const std::string& value) {
    TValueReader reader(value);
    TStreamMap map{};
    map.FileIndex = ReadInteger(reader, value);
    reader.SkipSeparator();
    map.StreamIndex = ReadInteger(reader, value);
    map.SyncFileIndex = map.FileIndex;
    map.SyncStreamIndex = map.StreamIndex;
    // Anything left after the second number must hold a complete sync pair, since a missing fourth
    // number is refused like a missing first.
    if (!reader.AtEnd()) {
        reader.SkipSeparator();
        map.SyncFileIndex = ReadInteger(reader, value);
        reader.SkipSeparator();
        map.SyncStreamIndex = ReadInteger(reader, value);
    }
    return map;
}

// The output file comes first and the input file second; both numbers are required.
TMetaDataMap ParseMetaDataMap(const std::string& value) {
    TValueReader reader(value);
    TMetaDataMap map{};
    map.OutputFile = ReadInteger(reader, value);
    reader.SkipSeparator();
    map.InputFile = ReadInteger(reader, value);
    return map;
}

}  // namespace

std::span<const TOptionStage::TOptionRow> TOptionStage::FileOptionRows() {
    static const auto nothing = [](TStage& stage, const TOptionCall& o) {
        stage.Log(llInfo, "Do nothing: option - " + o.Name);
    };
    static const auto pad = [](TStage&, const TOptionCall&) {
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
         [](TStage& stage, const TOptionCall&) {
             stage.Log(llWarning, "Warning: -timelimit not implemented on Windows");
         }},
        {"threads",
         [](TStage&, const TOptionCall& o) { throw FFmpegException("TODO: option - " + o.Name); }},
        {"padtop", pad},
        {"padbottom", pad},
        {"padleft", pad},
        {"padright", pad},
        {"padcolor", pad},
        {"loglevel", [](TStage&, const TOptionCall& o) { GetLogger().SetLogLevelByName(o.Value); }},

        // Files and timing.
        {"f",
         [](TStage& stage, const TOptionCall& o) {
             if (o.Value != "pgmyuv") {
                 stage.opt_.ForceFormat = o.Value;
                 return;
             }
             stage.opt_.ForceFormat = "image2";
             stage.opt_.PgmyuvCompat = true;
             stage.Log(llInfo, "pgmyuv format is deprecated, use image2");
         }},
        {"ss", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.StartTime = ParseDuration(o.Name, o.Value); }},
        {"t", [](TStage& stage,
                 const TOptionCall& o) { stage.SetRecordingTime(ParseDuration(o.Name, o.Value)); }},
        {"itsoffset",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.InputTSOffset = ParseDuration(o.Name, o.Value);
         }},
        {"itsscale",
         [](TStage& stage, const TOptionCall& o) {
             TValueReader reader(o.Value);
             const int stream = ReadInteger(reader, o.Value);
             reader.SkipSeparator();
             const double scale = ParseNumber(std::string(reader.Rest()));
             if (stream < 0 || stream >= kMaxStreams)
                 throw FFmpegException(
                     FormatText("stream index over MAX_STREAMS(%d)", kMaxStreams));
             stage.opt_.InputTSScale[size_t(stream)] = scale;
         }},
        {"timestamp",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.RecordingTimestamp = std::llround(ParseDate(o.Name, o.Value) / 1e6);
         }},
        {"metadata",
         [](TStage& stage, const TOptionCall& o) {
             const size_t equals = o.Value.find('=');
             if (equals == std::string::npos) throw FFmpegException("Missing =");
             stage.opt_.Metadata.emplace_back(o.Value.substr(0, equals),
                                              o.Value.substr(equals + 1));
         }},
        {"map",
         [](TStage& stage, const TOptionCall& o) {
             const TStreamMap map = ParseStreamMap(o.Value);
             if (stage.opt_.StreamMaps.size() >= size_t(kMaxStreamMaps))
                 throw FFmpegException(
                     FormatText("Too many stream maps (at most %d)", kMaxStreamMaps));
             stage.opt_.StreamMaps.push_back(map);
         }},
        {"burn_subtitles",
         [](TStage& stage, const TOptionCall& o) {
             const TStreamMap stream = ParseStreamMap(o.Value);
             stage.opt_.BurnFileIndex = stream.FileIndex;
             stage.opt_.BurnStreamIndex = stream.StreamIndex;
         }},
        {"burn_forced_cues",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.BurnForcedCuesOnly = ParseFlag(o.Value);
         }},
        {"map_meta_data",
         [](TStage& stage, const TOptionCall& o) {
             const TMetaDataMap map = ParseMetaDataMap(o.Value);
             if (stage.opt_.MetaDataMaps.size() >= size_t(kMaxMetaDataMaps))
                 throw FFmpegException(
                     FormatText("Too many metadata maps (at most %d)", kMaxMetaDataMaps));
             stage.opt_.MetaDataMaps.push_back(map);
         }},
        {"copy_attachments",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.CopyAttachments = ParseFlag(o.Value);
         }},
        {"copy_chapters",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.CopyChapters = ParseFlag(o.Value); }},
        {"fs", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.LimitFileSize = ParseInt64(o.Value); }},
        {"programid",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.ProgramID = ParseInteger(o.Value); }},
        {"loop_input",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.LoopInput = ParseFlag(o.Value); }},
        {"loop_output",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.LoopOutput = ParseInteger(o.Value);
         }},
        {"re", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.RateEmulation = ParseFlag(o.Value); }},
        {"dump",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.PacketDump = ParseFlag(o.Value); }},
        {"hex",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.HexDump = ParseFlag(o.Value); }},
        {"v",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.Verbose = ParseInteger(o.Value); }},
        {"target", [](TStage& stage, const TOptionCall& o) { stage.SetTargetOption(o.Value); }},
        {"muxdelay", [](TStage& stage,
                        const TOptionCall& o) { stage.opt_.MuxMaxDelay = ParseNumber(o.Value); }},
        {"muxpreload",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.MuxPreload = ParseNumber(o.Value); }},
        {"streamid",
         [](TStage& stage, const TOptionCall& o) {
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
             stage.opt_.StreamIds[size_t(index)] = id;
         }},

        // Synchronisation.
        {"vsync", [](TStage& stage,
                     const TOptionCall& o) { stage.opt_.VideoSyncMethod = ParseInteger(o.Value); }},
        {"async", [](TStage& stage,
                     const TOptionCall& o) { stage.opt_.AudioSyncMethod = ParseInteger(o.Value); }},
        {"adrift_threshold",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.AudioDriftThreshold = ParseNumber(o.Value);
         }},
        {"dts_delta_threshold",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.DtsDeltaThreshold = ParseNumber(o.Value);
         }},
        {"copyts", [](TStage& stage, const TOptionCall&) { stage.opt_.CopyTs = true; }},
        {"shortest",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.Shortest = ParseFlag(o.Value); }},
        {"isync",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.InputSync = ParseFlag(o.Value); }},
        {"xerror", [](TStage& stage, const TOptionCall&) { stage.opt_.ExitOnError = true; }},
        {"copyinkf",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.CopyInitialNonKeyframes = ParseInteger(o.Value);
         }},
        {"vglobal",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.VideoGlobalHeader = ParseInteger(o.Value);
         }},
    };
    return rows;
}
