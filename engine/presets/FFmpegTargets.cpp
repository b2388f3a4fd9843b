// Target presets: VCD, SVCD, DVD and DV output in the PAL, NTSC or FILM norm.
#include <cmath>
#include <cstring>
#include <optional>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"

namespace {

// The values index kNormRates, so the two must keep the same order.
enum TNorm { nPal, nNtsc, nFilm };
// The kinds index the names, the default aspects and the setting columns below. kTargetKinds is
// their count and also marks a failed search.
enum TTargetKind { tkVcd, tkSvcd, tkDvd, tkDv, tkDv50, kTargetKinds };

const char* const kTargetNames[kTargetKinds] = {"vcd", "svcd", "dvd", "dv", "dv50"};
const char* const kDefaultAspect[kTargetKinds] = {"4:3", "4:3", "16:9", nullptr, nullptr};
const char* const kNormRates[] = {"25", "30000/1001", "24000/1001"};

// Value placeholders: the norm's frame rate, and two channels when there was one.
const char* const kNormRate = "{rate}";
const char* const kMonoToStereo = "{stereo}";

// One option with a value column per target kind. SetTarget walks the rows in order and reads the
// column of its kind, passing over the row when that column is null.
struct TTargetSetting {
    const char* Option;
    bool Engine;  // one of the engine's own options, else a library option
    // Per kind; null: not set for that kind. "PAL|NTSC" gives the value per norm, FILM
    // taking the NTSC one.
    const char* Values[kTargetKinds];
};

// In order: the codecs, format and size first.
const TTargetSetting kTargetSettings[] = {
    {"vcodec", true, {"mpeg1video", "mpeg2video", "mpeg2video", nullptr, nullptr}},
    {"acodec", true, {"mp2", "mp2", "ac3", nullptr, nullptr}},
    {"f", true, {"vcd", "svcd", "dvd", "dv", "dv"}},
    {"s",
     true,
     {"352x288|352x240", "480x576|480x480", "720x576|720x480", "720x576|720x480",
      "720x576|720x480"}},
    {"pix_fmt", true, {nullptr, nullptr, nullptr, "yuv420p|yuv411p", "yuv422p"}},
    {"r", true, {kNormRate, kNormRate, kNormRate, kNormRate, kNormRate}},
    {"g", false, {"15|18", "15|18", "15|18", nullptr, nullptr}},
    {"b", false, {"1150000", "2040000", "6000000", nullptr, nullptr}},
    {"maxrate", false, {"1150000", "2516000", "9000000", nullptr, nullptr}},
    {"minrate", false, {"1150000", "0", "0", nullptr, nullptr}},
    {"bufsize", false, {"327680", "1835008", "1835008", nullptr, nullptr}},
    // Once the flag "+scan_offset", today an option of the MPEG-2 encoder.
    {"scan_offset", false, {nullptr, "1", nullptr, nullptr, nullptr}},
    {"ab", false, {"224000", "224000", "448000", nullptr, nullptr}},
    {"ar", true, {"44100", "44100", "48000", "48000", "48000"}},
    {"ac", true, {"2", kMonoToStereo, kMonoToStereo, "2", "2"}},
    {"packetsize", false, {"2324", "2324", "2048", nullptr, nullptr}},
    {"muxrate", false, {"1411200", nullptr, "10080000", nullptr, nullptr}},
    {"muxpreload", true, {"0.44", nullptr, nullptr, nullptr, nullptr}},
};

// 25000 for 25 frames per second.
std::optional<TNorm> NormOfRate(AVRational rate) {
    // A rate that is not known, such as 0/0, matches no norm; the test also prevents a division by
    // zero.
    if (rate.den == 0) return std::nullopt;
    // Rounded to thousandths so that fractions match: 30000/1001 gives 29970.03 and becomes 29970,
    // and 24000/1001 becomes 23976. Both count as NTSC, so FILM is not recognised from a rate and
    // has to come from the standard or the fallback.
    const long long milli = std::llround(rate.num * 1000.0 / rate.den);
    if (milli == 25000) return nPal;
    if (milli == 29970 || milli == 23976) return nNtsc;
    return std::nullopt;
}

std::string ValueForNorm(const std::string& value, TNorm norm) {
    // A value without a bar serves all norms. From "15|18" PAL gets 15, while NTSC and FILM get
    // 18.
    const size_t bar = value.find('|');
    if (bar == std::string::npos) return value;
    return norm == nPal ? value.substr(0, bar) : value.substr(bar + 1);
}

}  // namespace

void TOptionStage::SetTargetOption(const std::string& value) {
    std::string kind = Trimmed(value);
    std::string standard = "auto";
    for (const char* prefix : {"pal-", "ntsc-", "film-"})
        if (StartsWith(kind, prefix)) {
            standard = std::string(prefix, std::strlen(prefix) - 1);
            kind.erase(0, std::strlen(prefix));
            break;
        }
    SetTarget(kind, standard, "ntsc");
}

void TOptionStage::SetTarget(const std::string& kind, const std::string& standard,
                             const std::string& fallback) {
    std::optional<TNorm> norm = standard == "pal"    ? std::optional(nPal)
                                : standard == "ntsc" ? std::optional(nNtsc)
                                : standard == "film" ? std::optional(nFilm)
                                                     : std::nullopt;
    if (!norm) {
        if (opt_.FrameRate.den == 0) throw FFmpegException("frame_rate is invalid.");
        norm = NormOfRate(opt_.FrameRate);
        for (const AVRational& rate : host_.InputVideoRates())
            if (!norm) norm = NormOfRate(rate);
        if (!norm) norm = fallback == "film" ? nFilm : fallback == "ntsc" ? nNtsc : nPal;
        if (opt_.Verbose > 0)
            Log(llVerbose, FormatText("Assuming %s for target.", *norm == nPal ? "PAL" : "NTSC"));
    }

    int target = 0;
    while (target < kTargetKinds && kind != kTargetNames[target]) ++target;
    if (target == kTargetKinds) throw FFmpegException("Unknown target type");

    for (const TTargetSetting& setting : kTargetSettings) {
        const char* value = setting.Values[target];
        if (!value) continue;
        std::string text = ValueForNorm(value, *norm);
        if (text == kNormRate) text = kNormRates[*norm];
        if (text == kMonoToStereo) {
            if (opt_.AudioChannels != 1) continue;
            text = "2";
        }
        if (setting.Engine)
            Set(setting.Option, text);
        else
            SetLibraryOption(setting.Option, text);
    }
    if (const char* aspect = kDefaultAspect[target]; aspect && opt_.FrameAspectRatio == 0) {
        Set("aspect", aspect);
        Log(llInfo, FormatText("Assuming %s for aspect ratio", aspect));
    }
}
