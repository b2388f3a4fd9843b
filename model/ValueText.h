#pragma once
// Rules for the value texts of encoder settings ("768K", "default", "640x480", "ignore_me").

#include <optional>
#include <string>

inline constexpr const char* kIgnoreValue = "ignore_me";
inline constexpr const char* kDefaultBitrate = "default";

// The whole text as a decimal number, or fallback when it is not one.
int NumberOr(const std::string& text, int fallback);

// The largest bitrate in kilobits whose bit count still fits the option records.
inline constexpr int kMaxBitrateKilobits = 2'147'483;

// The number before the first "K" of a bitrate value, or fallback when there is none;
// larger numbers are taken as kMaxBitrateKilobits.
int BitrateNumber(const std::string& value, int fallback);

// The widest and tallest picture a conversion makes: beyond it encoders refuse or memory runs
// out.
inline constexpr int kMaxFrameSide = 8192;

struct TFrameSize {
    int Width = 0, Height = 0;
};
// "640x480" split at the letter x; nothing when either side is not a positive number.
std::optional<TFrameSize> ParseFrameSize(const std::string& value);
