#pragma once
// The built-in encoder presets: 36 option texts for the libx264 encoder, kept as the lines
// they were written with. Read-only and shared by all jobs.

#include <string>
#include <string_view>
#include <vector>

struct TOptionsPreset {
    std::string Name;
    std::string Text;  // lines of name "=" value, separated by LF
};

// The encoder the built-in presets are written for.
inline constexpr const char* kBuiltInPresetEncoder = "libx264";

const std::vector<TOptionsPreset>& BuiltInPresets();
// Looked up ignoring case; null when no built-in preset has that name.
const TOptionsPreset* FindBuiltInPreset(std::string_view name);
