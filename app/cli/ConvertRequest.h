#pragma once
// The command line of the convert command: what to convert, with which profile, where to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "ConversionsAtOnce.h"
#include "LoudnessChoice.h"
#include "ParamChoices.h"
#include "TrackChoice.h"

struct TCropPercents {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool BlackBars = false;  // "auto": the black bars each source is found to have instead
};

struct TConvertRequest {
    std::string ProfileId;
    std::string OutputFolder;
    std::optional<int64_t> Start, End;  // microseconds
    std::optional<TCropPercents> Crop;
    std::optional<int> VolumePercent;
    std::optional<double> LoudnessTarget;  // LUFS; 0: as it is
    std::string FrameSize;                 // "WxH"
    std::string VideoBitrate;              // "NK"
    std::string AudioBitrate;              // "NK"
    TTrackSelection AudioTracks, SubtitleTracks;
    TSubtitleBurn BurnSubtitles;
    std::optional<int> Crf;                // constant quality instead of a bitrate
    std::optional<TQuality> VideoQuality;  // an entry of the window's video quality list
    std::optional<int64_t> TargetSize;     // bytes the whole output is to fit in
    bool EstimateOnly = false;    // the convert command says the sizes and converts nothing
    int Jobs = kAutomaticAtOnce;  // files converted at once; 0: all
    std::vector<std::string> Files;
    bool HelpAsked = false;  // the rest is not checked then
};

// The request, or nothing with `error` telling what is wrong.
std::optional<TConvertRequest> ParseConvertRequest(const std::vector<std::string>& arguments,
                                                   std::string& error);

// The options of the convert command, storing into `request`: every command that converts
// takes them.
std::vector<TOption> ConvertOptions(TConvertRequest& request);

// What is wrong with the request's settings (the profile, the output folder, options that
// exclude each other), the files aside; empty when nothing is.
std::string SettingsProblem(const TConvertRequest& request);

// The convert command's help: its usage line and every option.
std::string ConvertHelp();
