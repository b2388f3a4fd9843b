#pragma once
// The convert command's arguments, checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::vector<std::string> Files;
};

// The request, or nothing with `error` telling what is wrong.
std::optional<TConvertRequest> ParseConvertRequest(const std::vector<std::string>& arguments,
                                                   std::string& error);

// "HH:MM:SS" with an optional fraction of a second, in microseconds.
std::optional<int64_t> ParseClockTime(const std::string& text);
