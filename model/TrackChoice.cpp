#include "TrackChoice.h"

#include <algorithm>
#include <charconv>

#include "ContainerRules.h"
#include "TextFormat.h"
#include "UiLanguage.h"

namespace {

const char* KindWords(TTrackKind kind) {
    return kind == TTrackKind::Audio ? Say("an audio", "音频") : Say("a subtitle", "字幕");
}

std::vector<const TSourceTrack*> TracksOf(const std::vector<TSourceTrack>& tracks,
                                          TTrackKind kind) {
    std::vector<const TSourceTrack*> found;
    for (const TSourceTrack& track : tracks)
        if (track.Kind == kind) found.push_back(&track);
    return found;
}

// The tracks of one kind that the selection names, in its order.
std::vector<const TSourceTrack*> Selected(const std::vector<TSourceTrack>& tracks, TTrackKind kind,
                                          const TTrackSelection& selection, std::string& error) {
    std::vector<const TSourceTrack*> all = TracksOf(tracks, kind);
    switch (selection.Mode) {
        case TTrackSelection::All:
            return all;
        case TTrackSelection::First:
            if (all.size() > 1) all.erase(all.begin() + 1, all.end());
            return all;
        case TTrackSelection::None:
            return {};
        case TTrackSelection::Listed:
            break;
    }
    std::vector<const TSourceTrack*> listed;
    for (const int number : selection.Numbers) {
        const auto track = std::find_if(all.begin(), all.end(),
                                        [&](const TSourceTrack* t) { return t->Index == number; });
        if (track == all.end()) {
            error = FormatText(
                Say("stream #%d is not %s track of the source", "流 #%d 不是源文件的%s轨"), number,
                KindWords(kind));
            return {};
        }
        if (std::find(listed.begin(), listed.end(), *track) == listed.end())
            listed.push_back(*track);
    }
    return listed;
}

// The library's choice among the tracks, or else the first.
const TSourceTrack* BestOf(const std::vector<const TSourceTrack*>& tracks) {
    for (const TSourceTrack* track : tracks)
        if (track->Best) return track;
    return tracks.empty() ? nullptr : tracks.front();
}

// Styled text whose look only Matroska keeps whole.
bool IsStyledText(const TSourceTrack& track) {
    return track.Codec == "ass" || track.Codec == "ssa";
}

void PlanSubtitles(const std::vector<const TSourceTrack*>& subtitles, const std::string& ext,
                   TTrackPlan& plan) {
    if (subtitles.empty()) return;
    const TSubtitleRule rule = SubtitleRuleOf(ext);
    if (rule == TSubtitleRule::None) {
        plan.Notices.push_back(
            FormatText(Say(".%s holds no subtitles: %zu subtitle track(s) left out",
                           ".%s 无法容纳字幕: 略去 %zu 条字幕轨"),
                       ext.c_str(), subtitles.size()));
        return;
    }
    for (const TSourceTrack* track : subtitles) {
        if (rule == TSubtitleRule::Keep) {
            plan.Streams.push_back({track->Index, TTrackKind::Subtitle, false, "copy"});
            continue;
        }
        if (!track->Text) {
            plan.Notices.push_back(FormatText(
                Say("subtitle stream #%d (%s) is not text, which .%s cannot hold: left out",
                    "字幕流 #%d (%s) 为图像字幕, .%s 无法容纳: 已略去"),
                track->Index, track->Codec.c_str(), ext.c_str()));
            continue;
        }
        const char* encoder = TextSubtitleEncoderOf(ext);
        if (IsStyledText(*track))
            plan.Notices.push_back(FormatText(
                Say("subtitle stream #%d (%s) becomes %s in .%s: its text is kept, its styles, "
                    "positions and effects are lost",
                    "字幕流 #%d (%s) 转为 %s 写入 .%s: 文字保留, 样式、位置和特效将丢失"),
                track->Index, track->Codec.c_str(), encoder, ext.c_str()));
        plan.Streams.push_back({track->Index, TTrackKind::Subtitle, false, encoder});
    }
}

// Why a conversion would write no stream: an audio profile on a source without sound, or
// every track left out.
std::string NothingToWriteText(const std::vector<TSourceTrack>& tracks,
                               const TTrackRequest& request) {
    if (request.Audio && !request.Video) {
        if (TracksOf(tracks, TTrackKind::Audio).empty())
            return Say(
                "the source has no sound for this audio profile: choose a profile that "
                "converts video",
                "源文件没有声音, 无法用音频配置转换: 请选择一个转换视频的配置");
        return Say("no audio track is chosen for this audio profile: choose at least one",
                   "音频配置需要声音, 但没有选择任何音轨: 请至少选择一条");
    }
    return Say(
        "the source has no video or sound that this profile converts: choose another "
        "profile",
        "源文件没有这个配置可转换的视频或声音: 请选择其他配置");
}

}  // namespace

std::optional<TTrackSelection> ParseTrackSelection(const std::string& text, bool allowFirst,
                                                   bool allowNone) {
    if (text == "all") return TTrackSelection{};
    if (text == "first" && allowFirst) return TTrackSelection{TTrackSelection::First, {}};
    if (text == "none" && allowNone) return TTrackSelection{TTrackSelection::None, {}};
    TTrackSelection listed{TTrackSelection::Listed, {}};
    const char* at = text.data();
    const char* end = at + text.size();
    // Each round needs a number at the cursor, so an empty text, "1,", "1,,2" and a number too
    // large for int are refused. "0,3" gives 0 and 3.
    while (true) {
        int number = -1;
        const auto [next, ec] = std::from_chars(at, end, number);
        if (ec != std::errc() || number < 0) return std::nullopt;
        listed.Numbers.push_back(number);
        if (next == end) return listed;
        if (*next != ',') return std::nullopt;
        at = next + 1;
    }
}

TTrackPlan PlanTracks(const std::vector<TSourceTrack>& tracks, const TTrackRequest& request,
                      std::string& error) {
    TTrackPlan plan;
    const std::string& ext = request.OutputExt;
    const auto copyRefused = [&](bool copy, const TSourceTrack& track) {
        return copy && !TakesCopyOf(ext, track.Kind, track.Codec);
    };
    if (request.Video)
        if (const TSourceTrack* video = BestOf(TracksOf(tracks, TTrackKind::Video))) {
            // Fast repackaging that re-encoded the picture would be neither fast nor faithful.
            if (copyRefused(request.CopyVideo, *video)) {
                error = FormatText(Say("the video is %s, which .%s cannot hold: choose remux-mkv, "
                                       "which copies every codec, or a profile that re-encodes",
                                       "视频编码为 %s, .%s 无法容纳: 请选择可复制任何编码的 "
                                       "remux-mkv, 或一个重新编码的配置"),
                                   video->Codec.c_str(), ext.c_str());
                return {};
            }
            plan.Streams.push_back({video->Index, TTrackKind::Video, false, {}});
        }
    if (request.Audio) {
        std::vector<const TSourceTrack*> audio =
            Selected(tracks, TTrackKind::Audio, request.AudioTracks, error);
        if (!error.empty()) return {};
        if (HoldsOneAudioTrack(ext) && audio.size() > 1) {
            const TSourceTrack* one =
                request.AudioTracks.Mode == TTrackSelection::All ? BestOf(audio) : audio.front();
            audio.assign(1, one);
        }
        for (const TSourceTrack* track : audio)
            plan.Streams.push_back(
                {track->Index, TTrackKind::Audio, copyRefused(request.CopyAudio, *track), {}});
    }
    const auto subtitles = Selected(tracks, TTrackKind::Subtitle, request.SubtitleTracks, error);
    if (!error.empty()) return {};
    PlanSubtitles(subtitles, ext, plan);
    if (plan.Streams.empty() && !tracks.empty()) {
        error = NothingToWriteText(tracks, request);
        return {};
    }
    plan.Attachments = HoldsAttachments(ext) && !TracksOf(tracks, TTrackKind::Attachment).empty();
    return plan;
}
