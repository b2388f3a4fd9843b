#pragma once
// The tracks of an open file as the conversion settings build sees them.

#include <vector>

#include "FFApi.h"
#include "TrackChoice.h"

std::vector<TSourceTrack> SourceTracksOf(AVFormatContext* context);
