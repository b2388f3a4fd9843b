#pragma once
// Which subtitles an output keeps, told by the profile command for each profile and by the
// probe command for each track of a file, from the containers' rules.

#include <string>
#include <vector>

#include "PfDataService.h"
#include "TrackChoice.h"

// The subtitle formats the profile's container keeps, and what can only be burned in.
std::string SubtitleKeepingText(const TProfile& profile);

// For each kind of output container of the catalog, what becomes of each subtitle track:
// several lines, or nothing for a file without subtitles.
std::string TrackKeepingText(const std::vector<TSourceTrack>& tracks, const TGeneral& catalog);
