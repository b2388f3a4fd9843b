#include "LoudnessChoice.h"

#include <cstdlib>

std::optional<double> LoudnessFromWord(const std::string& word) {
    if (word == "off") return 0.0;
    if (word == "phone") return kPhoneLoudness;
    if (word == "tv") return kTvLoudness;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !(value >= kLeastLoudness && value <= kMostLoudness))
        return std::nullopt;
    return value;
}

std::vector<double> LoudnessChoices(double current) {
    std::vector<double> choices = {0, kPhoneLoudness, kTvLoudness};
    if (current != 0 && current != kPhoneLoudness && current != kTvLoudness)
        choices.push_back(current);
    return choices;
}
