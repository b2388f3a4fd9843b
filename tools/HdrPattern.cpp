#include "HdrPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

#include "TextFormat.h"

namespace {

// Limited-range 10-bit luma of a signal between 0 and 1.
uint16_t LumaCode(double signal) {
    return uint16_t(std::lround(64 + 876 * std::clamp(signal, 0.0, 1.0)));
}

void Fill(AVFrame* frame, int plane, int left, int right, int rows, uint16_t value) {
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(frame->data[plane] + y * frame->linesize[plane]);
        std::fill(row + left, row + right, value);
    }
}

// Chromaticities in the units of the HEVC SEI (0.00002), light in 0.0001 nits.
int Chroma(AVRational value) {
    return int(std::lround(av_q2d(value) * 50000));
}
long long Light(AVRational value) {
    return std::llround(av_q2d(value) * 10000);
}

// The signal (0..1, before the 10-bit limited-range coding) of `nits` on the display.
double PqSignal(double nits) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double y = std::pow(std::clamp(nits / 10000, 0.0, 1.0), m1);
    return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
}

double HlgSignal(double nits) {
    // The scene light that a 1000-nit display (system gamma 1.2) shows at `nits`.
    const double scene = std::pow(std::clamp(nits / 1000, 0.0, 1.0), 1 / 1.2);
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.55991073;
    return scene <= 1.0 / 12 ? std::sqrt(3 * scene) : a * std::log(12 * scene - b) + c;
}

}  // namespace

void DrawHdrGreySteps(AVFrame* frame, TTestHdr hdr) {
    constexpr int steps = int(std::size(kHdrGreyNits));
    for (int step = 0; step < steps; ++step) {
        const double nits = kHdrGreyNits[step];
        const uint16_t luma = LumaCode(hdr == TTestHdr::Pq ? PqSignal(nits) : HlgSignal(nits));
        const int left = frame->width * step / steps / 2 * 2;
        const int right = frame->width * (step + 1) / steps / 2 * 2;
        Fill(frame, 0, left, right, frame->height, luma);
        for (int plane = 1; plane < 3; ++plane)
            Fill(frame, plane, left / 2, right / 2, frame->height / 2, 512);
    }
}

void TagHdrEncoder(AVCodecContext* encoder, TTestHdr hdr) {
    encoder->color_primaries = AVCOL_PRI_BT2020;
    encoder->color_trc = hdr == TTestHdr::Pq ? AVCOL_TRC_SMPTE2084 : AVCOL_TRC_ARIB_STD_B67;
    encoder->colorspace = AVCOL_SPC_BT2020_NCL;
    encoder->color_range = AVCOL_RANGE_MPEG;
}

void AddHdrSideData(AVStream* stream, TTestHdr hdr) {
    if (hdr != TTestHdr::Pq) return;
    auto* mastering = reinterpret_cast<AVMasteringDisplayMetadata*>(FF.av_stream_new_side_data(
        stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, sizeof(AVMasteringDisplayMetadata)));
    auto* light = reinterpret_cast<AVContentLightMetadata*>(FF.av_stream_new_side_data(
        stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, sizeof(AVContentLightMetadata)));
    if (!mastering || !light) return;
    *mastering = kHdrMastering;
    *light = kHdrLightLevel;
}

std::vector<std::pair<std::string, std::string>> HdrEncoderOptions(TTestHdr hdr) {
    if (hdr != TTestHdr::Pq) return {};
    const AVMasteringDisplayMetadata& m = kHdrMastering;
    // x265 lists green, blue, red.
    const std::string display = FormatText(
        "G(%d,%d)B(%d,%d)R(%d,%d)WP(%d,%d)L(%lld,%lld)", Chroma(m.display_primaries[1][0]),
        Chroma(m.display_primaries[1][1]), Chroma(m.display_primaries[2][0]),
        Chroma(m.display_primaries[2][1]), Chroma(m.display_primaries[0][0]),
        Chroma(m.display_primaries[0][1]), Chroma(m.white_point[0]), Chroma(m.white_point[1]),
        Light(m.max_luminance), Light(m.min_luminance));
    return {{"x265-params", FormatText("hdr10=1:master-display=%s:max-cll=%u,%u", display.c_str(),
                                       kHdrLightLevel.MaxCLL, kHdrLightLevel.MaxFALL)}};
}
