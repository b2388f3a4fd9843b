#include "video/VideoColour.h"

#include <cmath>
#include <cstring>

#include "TextFormat.h"

namespace {

constexpr double kReferenceWhite = 100;  // nits of the linear light 1.0
constexpr double kDefaultPeak = 1000;    // nits, of a source that states none, and of HLG

bool Hdr(AVColorTransferCharacteristic transfer) {
    return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

bool FullRangeFormat(AVPixelFormat format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
           format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
           format == AV_PIX_FMT_YUVJ411P;
}

double PeakNits(const AVCodecContext& source, const TSourceLight& light) {
    if (source.color_trc == AVCOL_TRC_ARIB_STD_B67) return kDefaultPeak;
    if (light.LightLevel && light.LightLevel->MaxCLL > 0) return light.LightLevel->MaxCLL;
    if (light.Mastering && light.Mastering->has_luminance &&
        av_q2d(light.Mastering->max_luminance) > 0)
        return av_q2d(light.Mastering->max_luminance);
    return kDefaultPeak;
}

// Adds `more` to a dictionary-valued private option of the encoder ("x265-params" ...).
void AppendParameters(AVCodecContext& encoder, const char* option, const std::string& more) {
    if (!encoder.priv_data || !FF.av_opt_find(encoder.priv_data, option, nullptr, 0, 0)) return;
    uint8_t* before = nullptr;
    FF.av_opt_get(encoder.priv_data, option, 0, &before);
    const std::string joined =
        before && *before ? reinterpret_cast<char*>(before) + std::string(":") + more : more;
    FF.av_free(before);
    FF.av_opt_set(encoder.priv_data, option, joined.c_str(), 0);
}

// x265 lists green, blue, red, in units of 0.00002 and 0.0001 nits.
std::string X265Parameters(const TSourceLight& light) {
    std::string text;
    if (const auto& m = light.Mastering; m && m->has_primaries && m->has_luminance) {
        const auto chroma = [](AVRational value) { return std::lround(av_q2d(value) * 50000); };
        const auto nits = [](AVRational value) { return std::llround(av_q2d(value) * 10000); };
        text = FormatText("master-display=G(%ld,%ld)B(%ld,%ld)R(%ld,%ld)WP(%ld,%ld)L(%lld,%lld)",
                          chroma(m->display_primaries[1][0]), chroma(m->display_primaries[1][1]),
                          chroma(m->display_primaries[2][0]), chroma(m->display_primaries[2][1]),
                          chroma(m->display_primaries[0][0]), chroma(m->display_primaries[0][1]),
                          chroma(m->white_point[0]), chroma(m->white_point[1]),
                          nits(m->max_luminance), nits(m->min_luminance));
    }
    if (light.LightLevel)
        text += FormatText("%smax-cll=%u,%u", text.empty() ? "" : ":", light.LightLevel->MaxCLL,
                           light.LightLevel->MaxFALL);
    return text.empty() ? text : "hdr10=1:" + text;
}

// SVT-AV1 takes the same in plain numbers.
std::string SvtAv1Parameters(const TSourceLight& light) {
    std::string text;
    if (const auto& m = light.Mastering; m && m->has_primaries && m->has_luminance)
        text = FormatText(
            "mastering-display=G(%.4f,%.4f)B(%.4f,%.4f)R(%.4f,%.4f)WP(%.4f,%.4f)"
            "L(%.4f,%.4f)",
            av_q2d(m->display_primaries[1][0]), av_q2d(m->display_primaries[1][1]),
            av_q2d(m->display_primaries[2][0]), av_q2d(m->display_primaries[2][1]),
            av_q2d(m->display_primaries[0][0]), av_q2d(m->display_primaries[0][1]),
            av_q2d(m->white_point[0]), av_q2d(m->white_point[1]), av_q2d(m->max_luminance),
            av_q2d(m->min_luminance));
    if (light.LightLevel)
        text += FormatText("%scontent-light=%u,%u", text.empty() ? "" : ":",
                           light.LightLevel->MaxCLL, light.LightLevel->MaxFALL);
    return text;
}

template <typename T>
void AddSideData(AVStream& stream, AVPacketSideDataType type, const std::optional<T>& value) {
    if (!value || FF.av_stream_get_side_data(&stream, type, nullptr)) return;
    if (uint8_t* data = FF.av_stream_new_side_data(&stream, type, sizeof(T)))
        std::memcpy(data, &*value, sizeof(T));
}

}  // namespace

TSourceLight SourceLightOf(const AVStream* stream) {
    TSourceLight light;
    size_t size = 0;
    if (const uint8_t* data =
            FF.av_stream_get_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &size);
        data && size >= sizeof(AVMasteringDisplayMetadata))
        light.Mastering = *reinterpret_cast<const AVMasteringDisplayMetadata*>(data);
    if (const uint8_t* data =
            FF.av_stream_get_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &size);
        data && size >= sizeof(AVContentLightMetadata))
        light.LightLevel = *reinterpret_cast<const AVContentLightMetadata*>(data);
    return light;
}

bool ToneMapped(const AVCodecContext& source, AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(format);
    return Hdr(source.color_trc) && descriptor && descriptor->comp[0].depth <= 8;
}

std::string ToneMappingFilters(const AVCodecContext& source, const TSourceLight& light,
                               AVPixelFormat format) {
    // The source's tags as the setup read them (from the bitstream or the container); the
    // decoder tags its pictures alike, and the later steps follow the tags of the earlier.
    const char* transfer = source.color_trc == AVCOL_TRC_SMPTE2084 ? "smpte2084" : "arib-std-b67";
    const char* range = source.color_range == AVCOL_RANGE_JPEG ? "pc" : "tv";
    const char* matrix = source.colorspace == AVCOL_SPC_BT2020_CL ? "2020_cl" : "2020_ncl";
    return FormatText(
        "zscale=tin=%s:pin=2020:min=%s:rin=%s:t=linear:npl=%g,format=gbrpf32le,zscale=p=709,"
        "tonemap=tonemap=hable:desat=0:peak=%g,zscale=t=709:m=709:r=tv,format=%s",
        transfer, matrix, range, kReferenceWhite, PeakNits(source, light) / kReferenceWhite,
        FF.av_get_pix_fmt_name(format));
}

void TagEncoderColours(const AVCodecContext& source, bool toneMapped, AVCodecContext& encoder) {
    if (toneMapped) {
        encoder.color_primaries = AVCOL_PRI_BT709;
        encoder.color_trc = AVCOL_TRC_BT709;
        encoder.colorspace = AVCOL_SPC_BT709;
        encoder.color_range = AVCOL_RANGE_MPEG;
        return;
    }
    encoder.color_primaries = source.color_primaries;
    encoder.color_trc = source.color_trc;
    // RGB sources reach YUV encoders through the scaler's BT.601 matrix.
    encoder.colorspace =
        source.colorspace == AVCOL_SPC_RGB ? AVCOL_SPC_SMPTE170M : source.colorspace;
    encoder.color_range = source.color_range;
    if (FullRangeFormat(encoder.pix_fmt))
        encoder.color_range = AVCOL_RANGE_JPEG;
    else if (FullRangeFormat(source.pix_fmt))
        encoder.color_range = AVCOL_RANGE_MPEG;
    encoder.chroma_sample_location = source.chroma_sample_location;
}

void KeepSourceLight(const TSourceLight& light, AVCodecContext& encoder, AVStream& stream) {
    AddSideData(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, light.Mastering);
    AddSideData(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, light.LightLevel);
    if (!encoder.codec) return;
    const std::string name = encoder.codec->name;
    if (name == "libx265") {
        if (const std::string more = X265Parameters(light); !more.empty())
            AppendParameters(encoder, "x265-params", more);
    } else if (name == "libsvtav1") {
        if (const std::string more = SvtAv1Parameters(light); !more.empty())
            AppendParameters(encoder, "svtav1-params", more);
    }
}
