#include "ConvertRequest.h"

#include <charconv>
#include <cmath>
#include <regex>

#include "AppFolders.h"
#include "TextFormat.h"
#include "ValueText.h"

namespace {

std::optional<double> Number(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<TCropPercents> ParseCrop(const std::string& text) {
    static const std::regex form(R"(([^,]+),([^,]+),([^,]+),([^,]+))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        auto value = Number(parts[i + 1]);
        if (!value || *value < 0 || *value >= 100) return std::nullopt;
        values[i] = *value;
    }
    if (values[0] + values[2] >= 100 || values[1] + values[3] >= 100) return std::nullopt;
    return TCropPercents{values[0], values[1], values[2], values[3]};
}

bool IsBitrate(const std::string& text) {
    static const std::regex form("[1-9][0-9]*K");
    return std::regex_match(text, form);
}

}  // namespace

std::optional<int64_t> ParseClockTime(const std::string& text) {
    static const std::regex form(R"(([0-9]+):([0-5][0-9]):([0-5][0-9])(\.[0-9]{1,6})?)");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    int64_t micro = 0;
    if (parts[4].matched) {
        std::string fraction = parts[4].str().substr(1);
        fraction.resize(6, '0');
        micro = std::stoll(fraction);
    }
    return ((std::stoll(parts[1]) * 60 + std::stoll(parts[2])) * 60 + std::stoll(parts[3])) *
               1000000 +
           micro;
}

std::optional<TConvertRequest> ParseConvertRequest(const std::vector<std::string>& arguments,
                                                   std::string& error) {
    TConvertRequest request;
    request.OutputFolder = DefaultOutputFolder();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name.size() < 2 || name[0] != '-') {
            request.Files.push_back(name);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        const auto bad = [&](const char* expected) {
            error =
                FormatText("%s: %s expected, got \"%s\"", name.c_str(), expected, value.c_str());
            return std::nullopt;
        };
        if (name == "-p") {
            request.ProfileId = value;
        } else if (name == "-o") {
            request.OutputFolder = value;
        } else if (name == "--start" || name == "--end") {
            auto time = ParseClockTime(value);
            if (!time) return bad("HH:MM:SS[.mmm]");
            (name == "--start" ? request.Start : request.End) = time;
        } else if (name == "--crop") {
            request.Crop = ParseCrop(value);
            if (!request.Crop) return bad("LEFT,TOP,RIGHT,BOTTOM percentages below 100");
        } else if (name == "--volume") {
            auto volume = Number(value);
            if (!volume || *volume < 0 || *volume > 1000 || *volume != std::floor(*volume))
                return bad("a whole percentage from 0 to 1000");
            request.VolumePercent = int(*volume);
        } else if (name == "--size") {
            auto size = ParseFrameSize(value);
            // Any size: the converter rounds it to what the encoder takes.
            if (!size) return bad("WIDTHxHEIGHT");
            request.FrameSize = value;
        } else if (name == "--vbitrate" || name == "--abitrate") {
            if (!IsBitrate(value)) return bad("kilobits as NK, e.g. 800K");
            (name == "--vbitrate" ? request.VideoBitrate : request.AudioBitrate) = value;
        } else if (name == "--audio" || name == "--subtitles") {
            const bool audio = name == "--audio";
            auto tracks = ParseTrackSelection(value, audio, !audio);
            if (!tracks) return bad(audio ? "all, first or N[,N...]" : "all, none or N[,N...]");
            (audio ? request.AudioTracks : request.SubtitleTracks) = *tracks;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    if (request.ProfileId.empty()) {
        error = "-p PROFILE is required (see the profiles command)";
        return std::nullopt;
    }
    if (request.Files.empty()) {
        error = "no input files";
        return std::nullopt;
    }
    if (request.Start && request.End && *request.End <= *request.Start) {
        error = "--end must lie after --start";
        return std::nullopt;
    }
    return request;
}
