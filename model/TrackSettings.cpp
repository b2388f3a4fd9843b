#include "TrackSettings.h"

#include <algorithm>

#include "ConversionSettings.h"
#include "SubtitleBurnPlan.h"
#include "TextFormat.h"
#include "UiLanguage.h"
#include "ValueText.h"

namespace {

constexpr const char* kCopy = "copy";

// The choice that converts what a copy profile cannot copy: its first re-encoding one.
template <typename Choice>
const Choice* FallbackOf(const std::vector<std::unique_ptr<Choice>>& choices) {
    for (const auto& choice : choices)
        if (choice->Codec != kCopy) return choice.get();
    return nullptr;
}

std::string Line(const std::string& name, const std::string& value) {
    return name + "=" + value + "\n";
}

// Copied streams ignore the record's settings of their kind, so those are the fallback's.
void UseFallbackSettings(const TMediaInfo& item, TOutputOptions& out) {
    if (!item.Profile) return;
    if (item.AudioEncoder == kCopy)
        if (const TAudioCodec* audio = FallbackOf(item.Profile->AudioCodecs)) {
            out.AudioChannels = NumberOr(audio->Channels, 2);
            out.AudioSampleRate = NumberOr(audio->SampleRate, 44100);
            out.AudioBitrate = BitrateNumber(audio->Bitrate, 128) * 1000;
        }
    if (item.VideoEncoder == kCopy)
        if (const TVideoCodec* video = FallbackOf(item.Profile->VideoCodecs))
            out.VideoBitrate = BitrateNumber(video->Bitrate, 2000) * 1000;
}

std::string EncoderOf(const TMediaInfo& item, const TPlannedStream& stream,
                      const std::string& chosen) {
    if (!stream.Converted || !item.Profile) return chosen;
    if (const TAudioCodec* audio = FallbackOf(item.Profile->AudioCodecs)) return audio->Codec;
    return {};  // the container's default encoder
}

const TSourceTrack* TrackOf(const TMediaInfo& item, int index) {
    const auto found =
        std::find_if(item.Tracks.begin(), item.Tracks.end(),
                     [&](const TSourceTrack& track) { return track.Index == index; });
    return found == item.Tracks.end() ? nullptr : &*found;
}

// Kilobits a second that carry sound of this many channels well in AAC and the like.
int ConvertedAudioKbps(int channels) {
    return channels >= 6 ? 384 : channels >= 3 ? 256 : 128;
}

// The channels of the widest sound track a copy profile converts; 0 when it converts none.
int WidestConvertedAudio(const TMediaInfo& item, const TTrackPlan& plan) {
    int widest = 0;
    for (const TPlannedStream& stream : plan.Streams)
        if (stream.Kind == TTrackKind::Audio && stream.Converted) {
            const TSourceTrack* track = TrackOf(item, stream.Source);
            widest = std::max({widest, 1, track ? track->Channels : 0});
        }
    return widest;
}

}  // namespace

bool IsCopyProfile(const TMediaInfo& item) {
    // The second test covers audio-only profiles; re-encoded video with copied audio does not
    // count.
    return item.VideoEncoder == kCopy ||
           (item.Profile && item.Profile->VideoCodecs.empty() && item.AudioEncoder == kCopy);
}

std::string CopyConflictText(const TMediaInfo& item) {
    if (item.VideoEncoder != kCopy) return {};
    if (std::string burn = BurnCopyConflictText(item); !burn.empty()) return burn;
    const bool sized = item.OutFrameSize != kIgnoreValue && !item.OutFrameSize.empty() &&
                       item.OutFrameSize != item.SourceFrameSize;
    if (!(item.Watermark && item.Watermark->Applied) && !(item.Crop && item.Crop->Applied) &&
        !sized)
        return {};
    return "水印、裁剪和改变画面尺寸都要重新编码视频, 复制视频的配置无法做到: "
           "请选择一个重新编码的配置.";
}

TTrackPlan PlanItemTracks(const TMediaInfo& item, std::string& error) {
    TTrackRequest request;
    request.OutputExt = item.OutputExt;
    if (item.Profile) {
        request.Video = !item.Profile->VideoCodecs.empty();
        request.Audio = !item.Profile->AudioCodecs.empty();
    }
    request.CopyVideo = item.VideoEncoder == kCopy;
    request.CopyAudio = item.AudioEncoder == kCopy;
    request.AudioTracks = item.AudioTracks;
    const TBurnPlan burn = PlanSubtitleBurn(item.Tracks, item.BurnSubtitles, error);
    if (!error.empty()) return {};
    request.SubtitleTracks = WithoutBurnedTrack(item.SubtitleTracks, item.Tracks, burn);
    TTrackPlan plan = PlanTracks(item.Tracks, request, error);
    if (item.BurnSubtitles.Mode == TSubtitleBurn::ForcedTrack && !burn.Track)
        plan.Notices.push_back(
            Say("no subtitle track is flagged forced and none has pictures "
                "with forced cues: nothing is burned in",
                "没有标为强制的字幕轨, 也没有带强制字幕的图形字幕: 不烧录字幕"));
    const int widest = WidestConvertedAudio(item, plan);
    const TAudioCodec* fallback = item.Profile ? FallbackOf(item.Profile->AudioCodecs) : nullptr;
    for (const TPlannedStream& stream : plan.Streams)
        if (stream.Kind == TTrackKind::Audio && stream.Converted) {
            const TSourceTrack* track = TrackOf(item, stream.Source);
            plan.Notices.push_back(FormatText(
                Say("audio stream #%d is %s, which .%s cannot hold: converted to %s at %d kb/s",
                    "音频流 #%d 为 %s, .%s 无法容纳: 转换为 %s, 码率 %d kb/s"),
                stream.Source, track ? track->Codec.c_str() : "?", item.OutputExt.c_str(),
                fallback ? fallback->Name.c_str() : "?", ConvertedAudioKbps(widest)));
        }
    return plan;
}

void ApplyTrackPlan(const TMediaInfo& item, TOutputOptions& out) {
    UseFallbackSettings(item, out);
    if (!item.KeepChapters) out.ExtOptions += Line("copy_chapters", "0");
    std::string error;
    const TTrackPlan plan = PlanItemTracks(item, error);
    if (item.Tracks.empty() || !error.empty()) return;
    // Sound that the container cannot hold keeps its channels, at a bitrate fit for them.
    if (const int widest = WidestConvertedAudio(item, plan)) {
        out.AudioChannels = 0;
        out.AudioBitrate = ConvertedAudioKbps(widest) * 1000;
    }

    // The engine makes the first video and audio streams itself and the others from the
    // option lines, in line order: the maps list the plan's streams in that same order.
    std::string maps, added;
    const std::string audioCodec = out.AudioCodec;
    bool firstAudio = true;
    for (const TPlannedStream& stream : plan.Streams) {
        maps += Line("map", "0." + std::to_string(stream.Source));
        switch (stream.Kind) {
            case TTrackKind::Video:
                out.VideoCodec = EncoderOf(item, stream, out.VideoCodec);
                break;
            case TTrackKind::Audio:
                if (firstAudio) {
                    out.AudioCodec = EncoderOf(item, stream, audioCodec);
                    firstAudio = false;
                    break;
                }
                added += Line("acodec", EncoderOf(item, stream, audioCodec)) + Line("newaudio", "");
                break;
            default:
                added += Line("scodec", stream.SubtitleEncoder) + Line("newsubtitle", "");
        }
    }
    out.DisableSubtitle = true;               // every subtitle stream is an added one
    if (firstAudio) out.DisableAudio = true;  // no track kept, so no stream of the profile's
    maps += Line("map_meta_data", "0:0");
    if (plan.Attachments) maps += Line("copy_attachments", "1");
    out.ExtOptions += maps + added;
    ApplySubtitleBurn(item, out);
}
