#include "TrackSummary.h"

#include <algorithm>

#include "ContainerRules.h"
#include "ConversionSettings.h"
#include "TextFormat.h"
#include "TrackUse.h"
#include "UiLanguage.h"

namespace {

// The streams of one kind that the row's plan writes; the choices alone without a profile.
int WrittenCount(const TMediaInfo& item, const TTrackPlan* plan, TTrackKind kind) {
    if (plan)
        return int(
            std::count_if(plan->Streams.begin(), plan->Streams.end(),
                          [&](const TPlannedStream& stream) { return stream.Kind == kind; }));
    return int(std::count_if(item.Tracks.begin(), item.Tracks.end(), [&](const TSourceTrack& t) {
        return t.Kind == kind && TrackUseOf(item, t) == TTrackUse::Keep;
    }));
}

const TPlannedStream* PlannedOf(const TTrackPlan& plan, const TSourceTrack& track) {
    const auto found =
        std::find_if(plan.Streams.begin(), plan.Streams.end(),
                     [&](const TPlannedStream& stream) { return stream.Source == track.Index; });
    return found == plan.Streams.end() ? nullptr : &*found;
}

std::string SubtitleNote(const TMediaInfo& item, const TSourceTrack& track, TTrackUse use) {
    const char* ext = item.OutputExt.c_str();
    if (use == TTrackUse::Burn)
        return item.VideoEncoder == "copy"
                   ? Say("burning in needs the video re-encoded, which this copy profile does "
                         "not do: choose a profile that re-encodes",
                         "烧录字幕需要重新编码视频, 复制视频的配置做不到: 请选择重新编码的配置")
                   : std::string();
    if (use != TTrackUse::Keep) return {};
    switch (SubtitleRuleOf(item.OutputExt)) {
        case TSubtitleRule::Keep:
            return {};
        case TSubtitleRule::TextOnly:
            if (track.Text) return {};
            return FormatText(Say(".%s holds no picture subtitles: burn in or drop",
                                  ".%s 不能容纳图形字幕: 请烧录或不保留"),
                              ext);
        case TSubtitleRule::None:
            break;
    }
    return FormatText(
        Say(".%s holds no subtitles: burn in or drop", ".%s 不能容纳字幕: 请烧录或不保留"), ext);
}

std::string AudioNote(const TMediaInfo& item, const TSourceTrack& track, const TTrackPlan& plan) {
    const TPlannedStream* planned = PlannedOf(plan, track);
    if (!planned)
        return FormatText(Say(".%s holds one audio track: this one is left out",
                              ".%s 只能容纳一条音轨: 这条不会写入"),
                          item.OutputExt.c_str());
    if (planned->Converted && item.AudioEncoder == "copy")
        return FormatText(
            Say(".%s cannot hold %s as it is: it is converted", ".%s 无法直接容纳 %s: 将重新编码"),
            item.OutputExt.c_str(), track.Codec.c_str());
    return {};
}

}  // namespace

std::string TrackSummaryText(const TMediaInfo& item) {
    if (item.Tracks.empty()) return {};
    std::string error;
    const TTrackPlan plan = item.Profile ? PlanItemTracks(item, error) : TTrackPlan{};
    if (!error.empty()) return error;
    const TTrackPlan* planned = item.Profile ? &plan : nullptr;
    std::vector<std::string> parts;
    parts.push_back(
        FormatText(Say("%d audio", "%d 音轨"), WrittenCount(item, planned, TTrackKind::Audio)));
    if (const int subtitles = WrittenCount(item, planned, TTrackKind::Subtitle))
        parts.push_back(FormatText(Say("%d subtitles", "%d 字幕"), subtitles));
    if (BurnedSubtitleStream(item) >= 0) parts.push_back(Say("1 subtitle burned in", "1 字幕烧录"));
    if (!item.KeepChapters) parts.push_back(Say("no chapters", "无章节"));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " · ") + part;
    return text;
}

std::string SubtitleFormatName(const TSourceTrack& track) {
    static const std::pair<const char*, const char*> kNames[] = {{"ass", "ASS"},
                                                                 {"ssa", "SSA"},
                                                                 {"subrip", "SRT"},
                                                                 {"webvtt", "WebVTT"},
                                                                 {"mov_text", "TX3G"},
                                                                 {"hdmv_pgs_subtitle", "PGS"},
                                                                 {"dvd_subtitle", "VobSub"},
                                                                 {"dvb_subtitle", "DVB"}};
    for (const auto& [codec, name] : kNames)
        if (track.Codec == codec) return name;
    return track.Codec;
}

std::string TrackNoteText(const TMediaInfo& item, const TSourceTrack& track) {
    if (!item.Profile) return {};
    const TTrackUse use = TrackUseOf(item, track);
    if (track.Kind == TTrackKind::Subtitle) return SubtitleNote(item, track, use);
    if (track.Kind != TTrackKind::Audio || use != TTrackUse::Keep) return {};
    if (item.Profile->AudioCodecs.empty())
        return Say("this profile writes no sound", "这个方案不输出声音");
    std::string error;
    const TTrackPlan plan = PlanItemTracks(item, error);
    return error.empty() ? AudioNote(item, track, plan) : std::string();
}
