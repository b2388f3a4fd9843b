#include "LoudnessChoice.h"

#include <cstdlib>

#include "MediaInfo.h"
#include "UiLanguage.h"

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

std::string LoudnessCopyText(const TMediaInfo& item) {
    if (item.AudioEncoder != "copy") return {};
    return Say(
        "the sound is copied as it is: evening its loudness out needs a profile that "
        "re-encodes it",
        "声音按原样复制: 统一响度需要重新编码声音的配置.");
}
