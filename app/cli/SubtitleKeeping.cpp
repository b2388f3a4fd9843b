#include "SubtitleKeeping.h"

#include <map>

#include "CliText.h"
#include "ContainerRules.h"
#include "TextFormat.h"

namespace {

// What burning in asks of the profile: a video choice that re-encodes.
std::string BurnText(const TProfile& profile) {
    bool reencodes = false, byDefault = false;
    for (const auto& video : profile.VideoCodecs)
        if (video->Codec != "copy") {
            reencodes = true;
            byDefault = byDefault || video->Name == profile.DefaultVideoCodec;
        }
    if (byDefault) return Say("one track can be burned in", "可烧录一条字幕轨");
    if (reencodes)
        return Say("one track can be burned in with a video choice that re-encodes",
                   "选择重新编码的视频时可烧录一条字幕轨");
    return Say("burning in needs a profile that re-encodes the video",
               "烧录字幕需要重新编码视频的配置");
}

std::string TrackList(const std::vector<const TSourceTrack*>& tracks) {
    std::string text;
    for (const TSourceTrack* track : tracks)
        text += (text.empty() ? "#" : ", #") + std::to_string(track->Index) + " " + track->Codec;
    return text;
}

}  // namespace

std::string SubtitleKeepingText(const TProfile& profile) {
    if (profile.VideoCodecs.empty()) return Say("none", "无");
    const std::string burn = BurnText(profile);
    switch (SubtitleRuleOf(profile.DefaultExt)) {
        case TSubtitleRule::Keep:
            return Say("every format as it is (SRT, ASS/SSA, PGS, VobSub, DVB); ",
                       "所有格式原样保留 (SRT, ASS/SSA, PGS, VobSub, DVB); ") +
                   burn;
        case TSubtitleRule::TextOnly:
            return FormatText(Say("text (SRT, ASS/SSA) as %s; pictures (PGS, VobSub, DVB) "
                                  "are dropped unless burned in; ",
                                  "文本字幕 (SRT, ASS/SSA) 转为 %s; 图形字幕 (PGS, VobSub, "
                                  "DVB) 除非烧录否则舍弃; "),
                              TextSubtitleEncoderOf(profile.DefaultExt)) +
                   burn;
        case TSubtitleRule::None:
            return Say("none kept; ", "不保留字幕; ") + burn;
    }
    return {};
}

std::string TrackKeepingText(const std::vector<TSourceTrack>& tracks, const TGeneral& catalog) {
    std::vector<const TSourceTrack*> subtitles;
    for (const TSourceTrack& track : tracks)
        if (track.Kind == TTrackKind::Subtitle) subtitles.push_back(&track);
    if (subtitles.empty()) return {};
    // ".mkv .mp4 ..." by rule, and by the text format the container turns text into
    std::map<std::pair<TSubtitleRule, std::string>, std::string> containers;
    for (const auto& [name, category] : catalog.CategoryIndex())
        for (const auto& profile : category->Profiles) {
            if (profile->VideoCodecs.empty()) continue;
            const TSubtitleRule rule = SubtitleRuleOf(profile->DefaultExt);
            std::string& list = containers[{rule, rule == TSubtitleRule::TextOnly
                                                      ? TextSubtitleEncoderOf(profile->DefaultExt)
                                                      : ""}];
            const std::string ext = "." + profile->DefaultExt;
            if ((list + " ").find(ext + " ") == std::string::npos)
                list += (list.empty() ? "" : " ") + ext;
        }
    std::string text = Say("Subtitles by output container:\n", "各输出容器的字幕:\n");
    for (const auto& [kind, list] : containers) {
        const auto& [rule, textFormat] = kind;
        std::vector<const TSourceTrack*> kept, burnOnly;
        for (const TSourceTrack* track : subtitles)
            (rule == TSubtitleRule::Keep || (rule == TSubtitleRule::TextOnly && track->Text)
                 ? kept
                 : burnOnly)
                .push_back(track);
        std::string line = "  " + list + ":";
        if (!kept.empty())
            line +=
                (rule == TSubtitleRule::Keep
                     ? Say(" kept: ", " 保留: ")
                     : FormatText(Say(" kept as %s: ", " 转为 %s 保留: "), textFormat.c_str())) +
                TrackList(kept);
        if (!burnOnly.empty())
            line += std::string(kept.empty() ? " " : "; ") +
                    Say("burn in or drop: ", "烧录或舍弃: ") + TrackList(burnOnly);
        text += line + "\n";
    }
    return text;
}
