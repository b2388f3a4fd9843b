#include "files/EncoderSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "FFLog.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

void QuietEncoderConsole(void* privateData) {
    static const char* const kX265Levels[] = {"none",    "error", "error", "error",
                                              "warning", "info",  "debug", "debug"};
    if (!privateData || !FF.av_opt_find(privateData, "x265-params", nullptr, 0, 0)) return;
    const std::string value = std::string("log-level=") + kX265Levels[GetLogger().LogLevel()];
    FF.av_opt_set(privateData, "x265-params", value.c_str(), 0);
}

uint16_t* LibraryMatrix(const TQuantMatrix& matrix) {
    auto* copy = static_cast<uint16_t*>(FF.av_malloc(sizeof(uint16_t) * matrix.size()));
    if (!copy) throw FFmpegException("av_malloc fail");
    std::copy(matrix.begin(), matrix.end(), copy);
    return copy;
}

void SetRateControlOverride(AVCodecContext* context, const std::string& text) {
    std::vector<RcOverride> overrides;
    TValueReader reader(text);
    while (true) {
        RcOverride entry{};
        int q = 0;
        const bool read = reader.ReadInteger(entry.start_frame) && (reader.SkipSeparator(), true) &&
                          reader.ReadInteger(entry.end_frame) && (reader.SkipSeparator(), true) &&
                          reader.ReadInteger(q);
        if (!read) throw FFmpegException("error parsing rc_override");
        entry.qscale = q > 0 ? q : 0;
        entry.quality_factor = q > 0 ? 1.0f : -q / 100.0f;
        overrides.push_back(entry);
        const size_t slash = reader.Rest().find('/');
        if (slash == std::string_view::npos) break;
        reader = TValueReader(reader.Rest().substr(slash + 1));
    }
    auto* table = static_cast<RcOverride*>(FF.av_malloc(sizeof(RcOverride) * overrides.size()));
    if (!table) throw FFmpegException("av_malloc fail");
    std::copy(overrides.begin(), overrides.end(), table);
    context->rc_override = table;
    context->rc_override_count = int(overrides.size());
}

// libvpx-vp9's one-pass VBR follows no buffer and, on detailed pictures, writes twice the
// bitrate and more, at the realtime deadline and the good one alike. Its CBR mode with two
// seconds of buffer keeps within a few percent, at the same PSNR for the size; it may fall
// short on easy scenes (undershoot 100 %) but does not run over (overshoot 0 %).
void HoldVp9Bitrate(AVCodecContext* context, const AVCodec* codec, bool twoPass) {
    void* options = context->priv_data;
    if (!codec || std::strcmp(codec->name, "libvpx-vp9") != 0 || !options || twoPass) return;
    if (context->bit_rate <= 0 || context->rc_max_rate > 0 || context->rc_min_rate > 0 ||
        context->rc_buffer_size > 0)
        return;
    int64_t crf = -1;
    if (FF.av_opt_get_int(options, "crf", 0, &crf) >= 0 && crf >= 0) return;
    context->rc_min_rate = context->rc_max_rate = context->bit_rate;
    context->rc_buffer_size = int(std::min<int64_t>(2 * context->bit_rate, INT_MAX));
    for (const auto& [name, percent] : {std::pair{"undershoot-pct", 100}, {"overshoot-pct", 0}}) {
        int64_t value = 0;  // below 0: the job left it to the library
        if (FF.av_opt_get_int(options, name, 0, &value) >= 0 && value < 0)
            FF.av_opt_set_int(options, name, percent, 0);
    }
}
