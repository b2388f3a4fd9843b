#pragma once
// The command line of the convert command: what to convert, with which profile, where to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ParamChoices.h"
#include "TrackChoice.h"

struct TCropPercents {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct TConvertRequest {
    std::string ProfileId;
    std::string OutputFolder;
    std::optional<int64_t> Start, End;  // microseconds
    std::optional<TCropPercents> Crop;
    std::optional<int> VolumePercent;
    std::string FrameSize;     // "WxH"
    std::string VideoBitrate;  // "NK"
    std::string AudioBitrate;  // "NK"
    TTrackSelection AudioTracks, SubtitleTracks;
    std::optional<int> Crf;                // constant quality instead of a bitrate
    std::optional<TQuality> VideoQuality;  // an entry of the window's video quality list
    int Jobs = 0;                          // files converted at once; 0: all
    std::vector<std::string> Files;
    bool HelpAsked = false;  // the rest is not checked then
};

// The request, or nothing with `error` telling what is wrong.
std::optional<TConvertRequest> ParseConvertRequest(const std::vector<std::string>& arguments,
                                                   std::string& error);

// The convert command's help: its usage line and every option.
std::string ConvertHelp();

// Seconds, "M:SS" or "HH:MM:SS", each with an optional fraction of a second, in microseconds.
std::optional<int64_t> ParseClockTime(const std::string& text);
