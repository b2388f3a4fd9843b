#pragma once
// The task list kept between runs: each row's source file with the choices made for it
// (profile, parameters, effects) and the output folder, as a versioned text.
//
// The text is a first line "Brevolt MkvConverter queue N", N the version of the format, then
// one "key=value" per line: "output-folder" first, then each row as an "[item]" line followed
// by its keys. In a value "\" is written "\\", a line feed "\n" and a carriage return "\r".
// Every version reads every text by one rule: keys it does not know are skipped and a key that
// is missing keeps its default, so a later version reads this one's queues and this one reads
// what it knows of a later one's. A key whose meaning changes takes a new name; a later version
// reads the old name by its old meaning, as a crop without "crop.measure" is read as measured
// on the edit panel.

#include <optional>
#include <string>
#include <vector>

#include "MediaInfo.h"

inline constexpr int kQueueTextVersion = 1;

// One row: what the probe does not tell again. A parameter that is absent keeps the value its
// profile gives.
struct TQueuedItem {
    using TText = std::optional<std::string>;
    std::string SourcePath;
    std::string ProfileId;           // the catalog's unique id; empty while no profile was chosen
    TText VideoChoice, AudioChoice;  // the names of the profile's codec choices
    TText OutputExt, VideoEncoder, OutFrameSize, OutVideoBitrate, OutAspect, OutFrameRate, OutZoom,
        AudioEncoder, OutAudioBitrate, OutSampleRate, OutChannels;
    TText OutVideoQuality;                 // constant quality instead of the bitrate
    std::optional<int64_t> OutTargetSize;  // bytes the output is to fit in
    std::optional<int> VolumePercent;
    std::optional<double> LoudnessTarget;
    std::optional<TDurationEft> Trim;
    std::optional<TCropEft> Crop;
    std::optional<TWatermarkEffect> Watermark;
    // The tracks kept, the subtitle burned in and the chapters; absent: every track kept,
    // none burned, chapters kept.
    std::optional<TTrackSelection> AudioTracks, SubtitleTracks;
    std::optional<TSubtitleBurn> BurnSubtitles;
    std::optional<bool> KeepChapters;
    bool Converting = false;  // the conversion had not ended when the queue was written
};

struct TQueue {
    int Version = kQueueTextVersion;
    std::string OutputFolder;
    std::vector<TQueuedItem> Items;
};

// A line that was read but not taken: a value that does not read as its key's kind, a line
// that is no key, or an item without a source file.
struct TQueueProblem {
    int Line = 0;  // from 1
    std::string Text;
};

struct TQueueReading {
    bool Read = false;  // false when the text is no queue at all
    TQueue Queue;
    std::vector<TQueueProblem> Problems;
};

TQueuedItem QueuedItemOf(const TMediaInfo& item);
std::string QueueText(const TQueue& queue);
TQueueReading ReadQueueText(const std::string& text);

// Gives an item the stored effects and track choices and, once its profile was applied again,
// the stored codec choices (found by name in its profile) and parameters.
void ApplyQueuedChoices(TMediaInfo& item, const TQueuedItem& stored);
