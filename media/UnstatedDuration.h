#pragma once
// The length of a file that states none, as a streamable Matroska file written without
// Duration or Cues: read from the timestamps of its last packets, without decoding them.

#include <cstdint>
#include <string>

#include "FFHandles.h"

// Where the file ends on its own time line: the latest end of the packets in its last
// megabytes (more of it when they hold no timestamp). Microseconds, -1 when none is found.
int64_t ScanEndTime(const std::string& fileName);

// Gives an opened context that states no duration the one its last packets tell; the
// context's start is taken as read by the stream information. Nothing changes when the
// file states a duration or the scan finds none.
void FillUnstatedDuration(AVFormatContext* context, const std::string& fileName);
