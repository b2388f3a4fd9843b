#pragma once
// What an output container can hold, by its file extension (without the dot).

#include <string>

#include "TrackChoice.h"

enum class TSubtitleRule {
    Keep,      // every track, text and bitmap alike, copied as it is
    TextOnly,  // text tracks become the container's text subtitles; the others are left out
    None,
};

TSubtitleRule SubtitleRuleOf(const std::string& ext);
// The encoder of the container's own text subtitles, for TSubtitleRule::TextOnly: timed text
// in MP4 and MOV, WebVTT in WebM.
const char* TextSubtitleEncoderOf(const std::string& ext);

// Containers, or disc formats, with room for a single audio track.
bool HoldsOneAudioTrack(const std::string& ext);
bool HoldsAttachments(const std::string& ext);
// A track of this codec can be copied into the container unchanged.
bool TakesCopyOf(const std::string& ext, TTrackKind kind, const std::string& codec);
