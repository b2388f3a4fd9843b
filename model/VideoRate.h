#pragma once
// How the size of an item's video is chosen: a bitrate of the catalog's list, a constant
// quality on the encoder's own scale, or a size the whole output has to fit into. The window's
// panels and the command line set these through here, and the option records follow them.

#include <cstdint>
#include <optional>
#include <string>

#include "MediaInfo.h"
#include "TaskOptions.h"

// An encoder's constant-quality scale: the name users know it by and its highest (worst)
// value; the lowest is 0.
struct TQualityScale {
    const char* Name;  // "CRF", "CQ"
    int Highest;
};
// Nothing for an encoder without a constant-quality mode.
std::optional<TQualityScale> QualityScaleOf(const std::string& encoder);

// "CRF 23": a value as the quality lists show it.
std::string QualityEntryText(const std::string& encoder, const std::string& value);

// The item converts at constant quality: a value is chosen and its encoder has the scale.
bool AsksForConstantQuality(const TMediaInfo& item);
// A value of the scale of the item's encoder (the catalog's quality list offers the usual
// ones); an empty one goes back to the bitrate. False, the item unchanged, for a value outside
// the scale or an encoder without one.
bool ChooseConstantQuality(TMediaInfo& item, const std::string& value);
// The whole output is to fit into `bytes`; 0 takes the limit away.
void ChooseTargetSize(TMediaInfo& item, int64_t bytes);
// A bitrate was chosen: neither constant quality nor a target size stays.
void ChooseVideoBitrateMode(TMediaInfo& item);

// "25M", "700K", "1.5G" or plain bytes; nothing for anything else or a size below 1 MB.
std::optional<int64_t> ParseTargetSize(const std::string& text);

// Microseconds the output lasts: the trim, or the whole source (-1: unknown).
int64_t OutputLength(const TMediaInfo& item);

// The bitrate that makes the item's output fit its target size, audio and container included,
// or why it cannot be reached at a watchable quality.
struct TTargetPlan {
    int64_t VideoBitrate = 0;  // bits per second
    std::string Refusal;       // empty when the size can be reached
};
TTargetPlan PlanTargetSize(const TMediaInfo& item);

// Why the item's target size cannot be had; empty without one or when it can.
std::string TargetSizeRefusal(const TMediaInfo& item);

// The option records' rate control for the item's choice: constant quality replaces the
// bitrate, a target size sets the bitrate that fits it.
void ApplyVideoRate(const TMediaInfo& item, TOutputOptions& output);
