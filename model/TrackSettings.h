#pragma once
// The part of the conversion settings build that concerns the source's tracks: which ones
// the output record maps, with which encoder, and the copy profiles' fallbacks.

#include "MediaInfo.h"
#include "TaskOptions.h"

// Adds the track plan of the item to the record: maps, the encoders of added streams, the
// file's tags and attachments. A source whose tracks are unknown keeps the engine's own
// stream choice.
void ApplyTrackPlan(const TMediaInfo& item, TOutputOptions& out);
