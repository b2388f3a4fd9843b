#include "VideoRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ConversionSettings.h"
#include "ParamChoices.h"
#include "TextFormat.h"
#include "TrackSettings.h"
#include "UiLanguage.h"
#include "ValueText.h"

namespace {

// Each encoder's scale; whether its one-pass rate control keeps a film to a size (VP8's runs a
// fifth past a mean bitrate on detailed pictures, and twice past a constant one); and the fewest
// bits per pixel of a picture that still look like the film rather than blocks (at the presets
// the profiles run): below them a size is refused.
struct TRateTraits {
    TQualityScale Scale;
    bool AimsAtSize;
    double WatchableBitsPerPixel;
};

const std::map<std::string, TRateTraits>& RateTraits() {
    static const std::map<std::string, TRateTraits> traits = {
        {"libx264", {{"CRF", 51}, true, 0.004}},   {"libx265", {{"CRF", 51}, true, 0.003}},
        {"libvpx", {{"CQ", 63}, false, 0.004}},    {"libvpx-vp9", {{"CQ", 63}, true, 0.003}},
        {"libsvtav1", {{"CRF", 63}, true, 0.003}}, {"libaom-av1", {{"CRF", 63}, true, 0.003}}};
    return traits;
}

const TRateTraits* TraitsOf(const std::string& encoder) {
    const auto found = RateTraits().find(encoder);
    return found == RateTraits().end() ? nullptr : &found->second;
}

// The share of a target size left to the streams: the container's own bytes (headers,
// block heads, index) and the rate control's spread take the rest.
constexpr double kStreamShare = 0.975;

// Pictures per second: the chosen rate, else the source's ("25 fps" on its video line), else 25.
double FrameRate(const TMediaInfo& item) {
    int num = 0, den = 1;
    if (item.OutFrameRate != kIgnoreValue &&
        std::sscanf(item.OutFrameRate.c_str(), "%d/%d", &num, &den) >= 1 && num > 0 && den > 0)
        return double(num) / den;
    const size_t fps = item.InfoText.find(" fps");
    if (fps != std::string::npos) {
        size_t start = item.InfoText.rfind(' ', fps - 1);
        double rate = 0;
        if (start != std::string::npos &&
            std::sscanf(item.InfoText.c_str() + start, " %lf fps", &rate) == 1 && rate > 0)
            return rate;
    }
    return 25;
}

// Pixels of each output picture: the chosen size, else the source's.
int64_t PicturePixels(const TMediaInfo& item) {
    auto size = ParseFrameSize(item.OutFrameSize);
    if (!size) size = ParseFrameSize(item.SourceFrameSize);
    return size ? int64_t(size->Width) * size->Height : 640 * 360;
}

// The sound streams the output carries, each at the chosen bitrate.
int AudioStreamCount(const TMediaInfo& item) {
    if (!item.Profile || item.Profile->AudioCodecs.empty()) return 0;
    std::string error;
    int count = 0;
    for (const TPlannedStream& stream : PlanItemTracks(item, error).Streams)
        count += stream.Kind == TTrackKind::Audio;
    return error.empty() ? count : 1;
}

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int64_t OutputLength(const TMediaInfo& item) {
    if (item.Duration && item.Duration->Applied && item.Duration->Length > 0)
        return item.Duration->Length;
    return item.SourceDuration;
}

std::optional<TQualityScale> QualityScaleOf(const std::string& encoder) {
    if (const TRateTraits* traits = TraitsOf(encoder)) return traits->Scale;
    return std::nullopt;
}

std::string QualityEntryText(const std::string& encoder, const std::string& value) {
    const auto scale = QualityScaleOf(encoder);
    return scale ? std::string(scale->Name) + " " + value : value;
}

bool AsksForConstantQuality(const TMediaInfo& item) {
    return !item.OutVideoQuality.empty() && QualityScaleOf(item.VideoEncoder);
}

bool ChooseConstantQuality(TMediaInfo& item, const std::string& value) {
    if (value.empty()) {
        item.OutVideoQuality.clear();
        return true;
    }
    const auto scale = QualityScaleOf(item.VideoEncoder);
    const int number = NumberOr(value, -1);
    if (!scale || number < 0 || number > scale->Highest) return false;
    item.OutVideoQuality = std::to_string(number);
    item.OutTargetSize = 0;
    return true;
}

void ChooseTargetSize(TMediaInfo& item, int64_t bytes) {
    item.OutTargetSize = bytes > 0 ? bytes : 0;
    if (item.OutTargetSize) item.OutVideoQuality.clear();
}

void ChooseVideoBitrateMode(TMediaInfo& item) {
    item.OutVideoQuality.clear();
    item.OutTargetSize = 0;
}

std::optional<int64_t> ParseTargetSize(const std::string& text) {
    double number = 0;
    char unit = 0, rest = 0;
    const int read = std::sscanf(text.c_str(), "%lf%c%c", &number, &unit, &rest);
    if (read < 1 || read > 2 || !(number > 0)) return std::nullopt;
    double factor = 1;
    if (read == 2) {
        switch (unit) {
            case 'K':
            case 'k':
                factor = 1024.0;
                break;
            case 'M':
            case 'm':
                factor = 1024.0 * 1024;
                break;
            case 'G':
            case 'g':
                factor = 1024.0 * 1024 * 1024;
                break;
            default:
                return std::nullopt;
        }
    }
    const double bytes = number * factor;
    if (bytes < 1024.0 * 1024 || bytes > 1e15) return std::nullopt;
    return int64_t(bytes);
}

TTargetPlan PlanTargetSize(const TMediaInfo& item) {
    TTargetPlan plan;
    const TRateTraits* traits = TraitsOf(item.VideoEncoder);
    if (!traits || !traits->AimsAtSize) {
        plan.Refusal = FormatText(
            Say("the %s encoder cannot aim at a size: choose a bitrate or another profile",
                "%s 编码器无法按目标大小编码: 请选择码率或别的方案"),
            item.VideoEncoder.empty() ? "-" : item.VideoEncoder.c_str());
        return plan;
    }
    const double seconds = double(OutputLength(item)) / 1e6;
    if (!(seconds > 0)) {
        plan.Refusal = Say("the source's length is unknown, so no size can be aimed at",
                           "源文件的时长未知, 无法按目标大小编码");
        return plan;
    }
    const double audioBits =
        double(AudioStreamCount(item)) * BitrateNumber(item.OutAudioBitrate, 128) * 1000 * seconds;
    const double videoBits = double(item.OutTargetSize) * 8 * kStreamShare - audioBits;
    plan.VideoBitrate = videoBits > 0 ? int64_t(videoBits / seconds) : 0;
    const double watchable =
        traits->WatchableBitsPerPixel * double(PicturePixels(item)) * FrameRate(item);
    if (double(plan.VideoBitrate) < watchable) {
        const double fewestBytes = (watchable * seconds + audioBits) / 8 / kStreamShare;
        plan.Refusal = FormatText(
            Say("%.1f MB is too small: the video would get %d kbit/s and this picture needs at "
                "least %d kbit/s to be watchable; give at least %.1f MB or choose a smaller "
                "picture size",
                "%.1f MB 装不下: 视频只能分到 %d kbit/s, 这个画面至少要 %d kbit/s 才看得清; "
                "请至少给 %.1f MB, 或选小一些的视频分辨率"),
            Megabytes(double(item.OutTargetSize)), int(plan.VideoBitrate / 1000),
            int(watchable / 1000), std::ceil(Megabytes(fewestBytes) * 10) / 10);
    }
    return plan;
}

std::string TargetSizeRefusal(const TMediaInfo& item) {
    return item.OutTargetSize > 0 ? PlanTargetSize(item).Refusal : std::string();
}

void ApplyVideoRate(const TMediaInfo& item, TOutputOptions& output) {
    if (AsksForConstantQuality(item)) {
        // Constant quality replaces the bitrate: encoders take any bitrate as a target or a
        // cap, so it is 0. VP8 only constrains its quality under a cap, the default one low
        // enough to flatten every value: the choice's highest bitrate is the cap then.
        output.VideoBitrate = -1;
        int cap = 0;
        const TVideoCodec* video = item.VideoChoice;
        if (item.VideoEncoder == "libvpx" && video && video->BitrateItems &&
            !video->BitrateItems->empty())
            cap = BitrateNumber(video->BitrateItems->back(), 0) * 1000;
        output.ExtOptions += FormatText("crf=%s\r\nb=%d\r\n", item.OutVideoQuality.c_str(), cap);
    } else if (item.OutTargetSize > 0) {
        const TTargetPlan plan = PlanTargetSize(item);
        // The encoders' mean-bitrate modes keep to it over a film (libvpx-vp9 under the
        // engine's hold); a buffer limit would only make them fall short of it.
        if (plan.Refusal.empty())
            output.VideoBitrate =
                int(std::min<int64_t>(plan.VideoBitrate, int64_t(kMaxBitrateKilobits) * 1000));
    }
}
