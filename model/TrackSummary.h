#pragma once
// What a row says of its tracks: what its conversion will write, in one line, and beside each
// track what the output container cannot hold of it, so that nothing is found out only when
// the conversion runs.

#include <string>

#include "MediaInfo.h"

// "2 音轨 · 1 字幕 · 1 字幕烧录" and, when chapters are dropped, "无章节"; empty while the
// source's tracks are unknown.
std::string TrackSummaryText(const TMediaInfo& item);

// The name people know a subtitle format by ("ASS", "SRT", "PGS", "VobSub").
std::string SubtitleFormatName(const TSourceTrack& track);

// Empty when the container holds the track as chosen (or no profile is chosen yet).
std::string TrackNoteText(const TMediaInfo& item, const TSourceTrack& track);
