#pragma once
// Turning a task item into its conversion: applying a profile, the output size estimate and
// the option records for the encoder. The window's task rows and the headless converter
// share this one path.

#include <cstdint>
#include <string>

#include "MediaInfo.h"
#include "TaskOptions.h"

// The choices found when a profile was last applied: the default choices, or the last ones
// walked when a profile names no existing default.
struct TItemChoices {
    const TVideoCodec* Video = nullptr;
    const TAudioCodec* Audio = nullptr;
};

// What the probe of the source tells about it.
struct TSourceFacts {
    std::string FileName;   // full path
    std::string InfoText;   // the probe's information text, CR LF line ends
    int64_t Duration = -1;  // microseconds, -1 when unknown
    int VideoStreamCount = 0;
    std::vector<TSourceTrack> Tracks;
    int64_t FileSize = -1;  // bytes
};

// Fills the source fields of the item from its probe.
void AttachSource(TMediaInfo& item, const TSourceFacts& source);

// Only Matroska sources are accepted: the format name list in the probe's information text
// names "matroska".
bool IsMatroskaSource(const std::string& infoText);
// The message that refuses any other source.
std::string NotMatroskaText(const std::string& path);
// The message that refuses a file the probe could not open: an empty one says so, any other
// gives the probe's reason (its error text, which may start with the path).
std::string NotOpenedText(const std::string& path, int64_t fileSize, const std::string& error);

// Copies the profile's default choices into the item and returns the new size estimate;
// the estimate is what resolves a "default" bitrate, so applying a profile always runs it.
std::string ApplyProfile(TMediaInfo& item, TItemChoices& choices, const TProfile& profile,
                         int64_t sourceDuration);

// The estimated output size text; "default" bitrates are replaced by the choices' first.
std::string UpdateSizeEstimate(TMediaInfo& item, const TItemChoices& choices,
                               int64_t sourceDuration);

// The size measured by converting samples of the source, as the size column shows it; a
// negative one: the samples gave nothing.
std::string SampledSizeText(int64_t bytes);

// A profile that copies the video, or the sound of an audio-only output, instead of
// re-encoding it.
bool IsCopyProfile(const TMediaInfo& item);
// Why the item's effects cannot go with its copy profile; empty when nothing stands in the way.
std::string CopyConflictText(const TMediaInfo& item);

// The streams the item's conversion writes, with a notice for each sound track converted
// because the container cannot hold it; `error` tells why the item cannot be converted.
TTrackPlan PlanItemTracks(const TMediaInfo& item, std::string& error);

TInputOptions BuildInputOptions(const TMediaInfo& item);
TOutputOptions BuildOutputOptions(const TMediaInfo& item, const std::string& outputFolder);
