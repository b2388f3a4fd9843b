#include "watch/WatchRules.h"

#include "CliText.h"
#include "FFApi.h"
#include "TextFormat.h"
#include "ValueText.h"

namespace {

// The codec name of the source's first video track; empty without one.
std::string SourceVideoCodec(const TMediaInfo& info) {
    for (const TSourceTrack& track : info.Tracks)
        if (track.Kind == TTrackKind::Video) return track.Codec;
    return "";
}

// The codec name `encoder` writes; the encoder's own name for an unknown one.
std::string EncodedCodec(const std::string& encoder) {
    const AVCodec* codec = FF.avcodec_find_encoder_by_name(encoder.c_str());
    return codec ? FF.avcodec_get_name(codec->id) : encoder;
}

}  // namespace

std::string SizeRefusal(const TWatchRequest& request, const TFileStamp& stamp) {
    if (stamp.Size >= request.MinSize) return "";
    return FormatText(Say("smaller than --min-size (%lld bytes)", "小于 --min-size (%lld 字节)"),
                      (long long)stamp.Size);
}

std::string HeightRefusal(const TWatchRequest& request, const TConvertItem& item) {
    if (request.MinHeight <= 0) return "";
    const auto size = ParseFrameSize(item.Info->SourceFrameSize);
    if (size && size->Height >= request.MinHeight) return "";
    return FormatText(Say("picture lower than --min-height (%s)", "画面低于 --min-height (%s)"),
                      size ? item.Info->SourceFrameSize.c_str() : Say("no video", "没有视频"));
}

std::string MatchRefusal(const TWatchRequest& request, const TConvertItem& item) {
    if (!request.SkipMatching) return "";
    const std::string source = SourceVideoCodec(*item.Info);
    const std::string& encoder = item.Output.VideoCodec;
    if (source.empty() || encoder.empty()) return "";
    if (encoder != "copy" && EncodedCodec(encoder) != source) return "";
    const auto from = ParseFrameSize(item.Info->SourceFrameSize);
    const auto to = ParseFrameSize(item.Output.FrameSize);
    if (from && to && (from->Width != to->Width || from->Height != to->Height)) return "";
    return FormatText(
        Say("its video is already %s %s (--skip-matching)", "其视频已是 %s %s (--skip-matching)"),
        source.c_str(), item.Info->SourceFrameSize.c_str());
}
