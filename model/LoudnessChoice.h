#pragma once
// How loud a row's sound comes out: as it is, or evened out (EBU R128) to a loudness in
// LUFS, for phones or for TV by name. The window's list and the command line's words.

#include <optional>
#include <string>
#include <vector>

struct TMediaInfo;

inline constexpr double kPhoneLoudness = -16;  // LUFS, what phones and the web play at
inline constexpr double kTvLoudness = -23;     // LUFS, what broadcasters keep to
inline constexpr double kLeastLoudness = -70, kMostLoudness = -5;

// "off" (0), "phone", "tv" or a loudness in LUFS ("-20"); nothing for any other word or a
// loudness outside kLeastLoudness to kMostLoudness.
std::optional<double> LoudnessFromWord(const std::string& word);

// The window's choices, in order: as it is (0), phone, TV; with the row's own loudness after
// them when it is none of those.
std::vector<double> LoudnessChoices(double current);

// Why the item's loudness cannot be evened out: its sound is copied as it is. Empty when the
// sound is re-encoded.
std::string LoudnessCopyText(const TMediaInfo& item);
