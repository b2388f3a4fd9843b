#include "SubtitleBurnPlan.h"

#include <algorithm>
#include <charconv>

#include "TextFormat.h"
#include "UiLanguage.h"

std::optional<TSubtitleBurn> ParseSubtitleBurn(const std::string& text) {
    if (text == "forced") return TSubtitleBurn{TSubtitleBurn::ForcedTrack, -1};
    int number = -1;
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || next != end || number < 0) return std::nullopt;
    return TSubtitleBurn{TSubtitleBurn::OneTrack, number};
}

TBurnPlan PlanSubtitleBurn(const std::vector<TSourceTrack>& tracks, const TSubtitleBurn& burn,
                           std::string& error) {
    const auto subtitle = [](const TSourceTrack& track) {
        return track.Kind == TTrackKind::Subtitle;
    };
    switch (burn.Mode) {
        case TSubtitleBurn::None:
            return {};
        case TSubtitleBurn::OneTrack: {
            const auto track = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) {
                return subtitle(t) && t.Index == burn.Track;
            });
            if (track != tracks.end()) return {&*track, false};
            error = FormatText(Say("stream #%d is not a subtitle track of the source: it "
                                   "cannot be burned in",
                                   "流 #%d 不是源文件的字幕轨: 无法烧录"),
                               burn.Track);
            return {};
        }
        case TSubtitleBurn::ForcedTrack:
            break;
    }
    for (const TSourceTrack& track : tracks)
        if (subtitle(track) && track.Forced) return {&track, false};
    for (const TSourceTrack& track : tracks)
        if (subtitle(track) && !track.Text) return {&track, true};
    return {};
}

TTrackSelection WithoutBurnedTrack(const TTrackSelection& selection,
                                   const std::vector<TSourceTrack>& tracks, const TBurnPlan& burn) {
    if (!burn.Track || selection.Mode == TTrackSelection::None) return selection;
    TTrackSelection kept{TTrackSelection::Listed, {}};
    if (selection.Mode == TTrackSelection::Listed) {
        kept.Numbers = selection.Numbers;
    } else {
        for (const TSourceTrack& track : tracks)
            if (track.Kind == TTrackKind::Subtitle) {
                kept.Numbers.push_back(track.Index);
                if (selection.Mode == TTrackSelection::First) break;
            }
    }
    std::erase(kept.Numbers, burn.Track->Index);
    if (kept.Numbers.empty()) kept.Mode = TTrackSelection::None;
    return kept;
}

std::string BurnCopyConflictText(const TMediaInfo& item) {
    std::string error;
    if (item.VideoEncoder != "copy" ||
        !PlanSubtitleBurn(item.Tracks, item.BurnSubtitles, error).Track)
        return {};
    return Say(
        "burning subtitles in re-encodes the video, which a profile that copies it "
        "cannot do: choose a profile that re-encodes",
        "烧录字幕要重新编码视频, 复制视频的配置无法做到: 请选择一个重新编码的配置.");
}

void ApplySubtitleBurn(const TMediaInfo& item, TOutputOptions& out) {
    // Copy profiles get them as well, so that the engine refuses them rather than drop them.
    if (out.DisableVideo) return;
    std::string error;
    const TBurnPlan burn = PlanSubtitleBurn(item.Tracks, item.BurnSubtitles, error);
    if (!burn.Track) return;
    out.ExtOptions += "burn_subtitles=0." + std::to_string(burn.Track->Index) + "\n";
    if (burn.ForcedCuesOnly) out.ExtOptions += "burn_forced_cues=1\n";
}
