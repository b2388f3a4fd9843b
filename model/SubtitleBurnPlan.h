#pragma once
// Which subtitle track a row's burn-in choice draws into the picture, and what that asks of
// the conversion: the track is not written as a soft track as well, and only a profile that
// re-encodes the video can draw it.

#include <optional>
#include <string>
#include <vector>

#include "MediaInfo.h"
#include "TaskOptions.h"

struct TBurnPlan {
    const TSourceTrack* Track = nullptr;  // none: nothing is burned in
    bool ForcedCuesOnly = false;          // only the cues the track flags forced
};

// "N" (a stream number) or "forced"; nothing when the text is neither.
std::optional<TSubtitleBurn> ParseSubtitleBurn(const std::string& text);

// The forced choice takes the track flagged forced, all of it; without one, the cues flagged
// forced of the first picture subtitle track (text tracks flag none). `error` tells when the
// chosen stream is not a subtitle track of the source.
TBurnPlan PlanSubtitleBurn(const std::vector<TSourceTrack>& tracks, const TSubtitleBurn& burn,
                           std::string& error);

// The soft subtitle tracks of `selection` without the burned one.
TTrackSelection WithoutBurnedTrack(const TTrackSelection& selection,
                                   const std::vector<TSourceTrack>& tracks, const TBurnPlan& burn);

// Why a copy profile cannot burn the item's subtitles in; empty when it need not.
std::string BurnCopyConflictText(const TMediaInfo& item);

// The engine's option lines that burn the planned track into the first input's video.
void ApplySubtitleBurn(const TMediaInfo& item, TOutputOptions& out);
