#pragma once
// State of one file of the task list: source facts, chosen profile and settings, effects.

#include <cstdint>
#include <memory>
#include <string>

#include "Profile.h"
#include "TrackChoice.h"

struct TDurationEft {
    bool Applied = false;
    int64_t StartTime = 0;  // microseconds from the start of the source
    int StartPos = 0;       // editor slider position of the start
    int64_t Length = 0;     // microseconds of source to keep
    int EndPos = 0;
};

// What a crop's percentages are shares of. Crops were once measured on the whole edit panel,
// its black bars and the frame's border included; such a crop keeps the rectangle its frame
// showed.
enum class TCropMeasure { EditPanel, Picture };

struct TCropEft {
    bool Applied = false;
    // share of the width or height cut from each side, 0 to 100
    double LeftPercent = 0, TopPercent = 0, RightPercent = 0, BottomPercent = 0;
    TCropMeasure Measure = TCropMeasure::Picture;
};

struct TFontStyles {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

struct TWatermarkEffect {
    bool Applied = false;
    std::string Text;
    double LeftPercent = 0, TopPercent = 0;  // top-left corner as a share of the source size
    std::string FontName;
    int FontSize = 0;   // points
    int FontColor = 0;  // 0x00BBGGRR
    TFontStyles FontStyle;
};

struct TMediaInfo {
    std::string ItemKey;
    std::string SourceName;
    std::string SourcePath;
    std::string FileSizeText;
    std::string FormatName;
    std::string InfoText;
    std::string SourceFrameSize;
    double SourceDisplayAspect = 0;  // width:height as shown, when the source states it
    int64_t SourceSize = -1;         // bytes, -1 when unknown
    int64_t SourceDuration = -1;     // microseconds, -1 when unknown
    std::vector<TSourceTrack> Tracks;
    TTrackSelection AudioTracks, SubtitleTracks;
    TSubtitleBurn BurnSubtitles;
    bool KeepChapters = true;
    const TProfile* Profile = nullptr;
    std::string StartTimeText;
    std::string DurationText;
    std::string OutputExt;
    std::string VideoEncoder;
    std::string OutFrameSize;
    std::string OutVideoBitrate;
    // Constant quality instead of the bitrate: a value of the choice's quality scale; empty:
    // the bitrate decides.
    std::string OutVideoQuality;
    int64_t OutTargetSize = 0;  // bytes the whole output is to fit in; 0: no such limit
    std::string OutAspect;
    std::string OutFrameRate;
    std::string OutZoom;
    std::string AudioEncoder;
    std::string OutAudioBitrate;
    std::string OutSampleRate;
    std::string OutChannels;
    int VolumePercent = 0;
    double LoudnessTarget = 0;  // LUFS the sound is evened out to; 0: as it is
    const TVideoCodec* VideoChoice = nullptr;
    const TAudioCodec* AudioChoice = nullptr;
    const TMetadata* ProfileMetadata = nullptr;
    bool StopRequested = false;
    bool Converting = false;
    std::unique_ptr<TDurationEft> Duration;
    std::unique_ptr<TCropEft> Crop;
    std::unique_ptr<TWatermarkEffect> Watermark;
};
