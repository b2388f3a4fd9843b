#pragma once
// How a row uses each of its source's audio and subtitle tracks: kept, dropped or, for one
// subtitle track, burned into the picture. The window's track list reads and sets them here,
// on the row's track selections and burn-in choice.

#include "MediaInfo.h"

enum class TTrackUse { Keep, Drop, Burn };

TTrackUse TrackUseOf(const TMediaInfo& item, const TSourceTrack& track);
// A burned track is not kept as a track of its own besides; burning one track ends the
// burning of another. Audio tracks are kept or dropped only.
void SetTrackUse(TMediaInfo& item, const TSourceTrack& track, TTrackUse use);
// Forced only: the track flagged forced is burned in (the foreign-language scenes of a film).
void SetForcedOnlyBurn(TMediaInfo& item, bool forcedOnly);

// The subtitle stream that will be burned in, -1 for none.
int BurnedSubtitleStream(const TMediaInfo& item);

// Rows whose sources have the same audio and subtitle tracks, so that one choice fits all.
bool SameTrackLayout(const TMediaInfo& a, const TMediaInfo& b);
