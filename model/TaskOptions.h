#pragma once
// Option records of one conversion task, handed to the encoder component by value.

#include <cstdint>
#include <string>

// The media libraries' no-time value; spelled as they spell it so both definitions agree.
#ifndef AV_NOPTS_VALUE
#define AV_NOPTS_VALUE ((int64_t)UINT64_C(0x8000000000000000))
#endif

using TPathFileName = std::string;  // UTF-8

struct TInputOptions {
    TPathFileName FileName;
    std::string ForceFormat;
    int64_t StartTime = AV_NOPTS_VALUE;
    int ProgramID = -1;
    std::string ExtOptions;
};

struct TStreamInfo {
    // 0: the moment the output is set; > 0: local date-time (days since 1899-12-30); < 0: none
    double TimeStamp = -1.0;
    int Year = -1;
    int Track = -1;
    std::string Title, Author, Copyright, Comment, Album, Genre;
};

struct TOutputOptions {
    TPathFileName FileName;
    std::string FileExt;
    std::string ForceFormat;
    int PacketSize = -1;
    int MuxRate = -1;
    float MuxDelay = -1.0f;
    float MuxPreload = -1.0f;
    std::string AudioCodec;
    std::string AudioPreset;
    bool DisableAudio = false;
    int AudioVolume = -1;
    double LoudnessTarget = 0;  // LUFS the sound is evened out to; 0: as it is
    int AudioChannels = -1;
    int AudioSampleRate = -1;
    int AudioBitrate = -1;
    int AudioBitrateTolerance = -1;
    std::string AudioLanguage;
    int AudioSync = 0;
    std::string AudioTag;
    std::string VideoCodec;
    std::string VideoPreset;
    bool DisableVideo = false;
    std::string FrameRate;
    std::string FrameSize;
    std::string AspectRatio;
    int CropTop = -1;
    int CropBottom = -1;
    int CropLeft = -1;
    int CropRight = -1;
    int GopSize = -1;
    int VideoBitrate = -1;
    int VideoMaxRate = -1;
    int VideoMinRate = -1;
    int VideoBitrateTolerance = -1;
    int VideoBufSize = -1;
    int VideoSync = -1;
    std::string VideoTag;
    std::string VideoFilters;
    std::string VideoLanguage;
    bool QualityFirst = false;  // the encoder's quality-first settings, not its speed-first ones
    std::string SubtitleCodec;
    std::string SubtitlePreset;
    bool DisableSubtitle = false;
    std::string SubtitleLanguage;
    bool InputSync = false;
    bool CopyTimestamps = false;
    int64_t StartTime = AV_NOPTS_VALUE;
    int64_t RecordingTime = AV_NOPTS_VALUE;
    TStreamInfo Info;
    int Target = 0;            // 1 VCD, 2 SVCD, 3 DVD, other: none
    int TVStandard = 0;        // 0 automatic, 1 PAL, 2 NTSC
    int FallbackStandard = 1;  // 1 PAL, other: NTSC
    bool AudioHook = false;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    int HookBitsPixel = 24;
    bool Join = false;
    std::string ExtOptions;
};

// The reset values are the member initialisers, so every reset gives the same record.
inline void ResetInputOptions(TInputOptions& options) {
    options = TInputOptions{};
}
inline void ResetOutputOptions(TOutputOptions& options) {
    options = TOutputOptions{};
}
