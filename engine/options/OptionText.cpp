#include "options/OptionText.h"

#include <algorithm>

#include "options/OptionValues.h"

namespace {

std::string ReplaceLineMarkers(const std::string& text) {
    static const std::string marker = "<CRLF>";
    std::string result;
    size_t start = 0;
    for (size_t found; (found = text.find(marker, start)) != std::string::npos;
         start = found + marker.size())
        result.append(text, start, found - start) += '\n';
    return result.append(text, start);
}

}  // namespace

std::vector<TOptionPair> ParseOptionText(const std::string& text) {
    std::vector<TOptionPair> lines;
    for (const std::string& line :
         SplitLines(ReplaceLineMarkers(NormaliseLineBreaks(Trimmed(text))))) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            lines.push_back({LowerCase(line), ""});
        else
            lines.push_back({LowerCase(line.substr(0, equals)), line.substr(equals + 1)});
    }
    return lines;
}

TPerStreamOptions::TPerStreamOptions(const TOutputOptions& options)
    : defaults_{{"acodec", options.AudioCodec},    {"vcodec", options.VideoCodec},
                {"scodec", options.SubtitleCodec}, {"apre", options.AudioPreset},
                {"vpre", options.VideoPreset},     {"spre", options.SubtitlePreset},
                {"s", options.FrameSize},          {"vf", options.VideoFilters}} {
    for (TOptionPair line : ParseOptionText(options.ExtOptions)) {
        if (line.Name == "vfilters") line.Name = "vf";
        const auto found = defaults_.find(line.Name);
        if (found == defaults_.end() || line.Value.empty()) continue;
        if (found->second.empty()) found->second = line.Value;
        lines_.push_back(line);
    }
}

// The name must be a key of the defaults: with no line queued for it, Default throws on an unknown
// one.
std::string TPerStreamOptions::Take(const std::string& name) {
    const auto found = std::find_if(lines_.begin(), lines_.end(),
                                    [&](const TOptionPair& line) { return line.Name == name; });
    if (found == lines_.end()) return Default(name);
    std::string value = found->Value;
    lines_.erase(found);
    return value;
}
