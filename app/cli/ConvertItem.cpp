#include "ConvertItem.h"

#include <limits>

#include "BlackBars.h"
#include "CliContext.h"
#include "CliText.h"
#include "ConversionSettings.h"
#include "FFDecode.h"
#include "LoudnessChoice.h"
#include "ParamChoices.h"
#include "SourceTracks.h"
#include "SubtitleBurnPlan.h"
#include "TextFormat.h"
#include "VideoRate.h"

namespace {

// The trim of --start/--end; an open end runs to the end of the source.
bool ApplyTrim(TMediaInfo& info, const TConvertRequest& request, int64_t duration,
               std::string& error) {
    // Without either option no trim is attached and the whole source is converted.
    if (!request.Start && !request.End) return true;
    const int64_t start = request.Start.value_or(0);
    int64_t end =
        request.End.value_or(duration >= 0 ? duration : std::numeric_limits<int64_t>::max() / 2);
    if (duration >= 0 && start >= duration) {
        error = Say("--start lies beyond the end of the source", "--start 超出了源文件的结尾");
        return false;
    }
    info.Duration = std::make_unique<TDurationEft>();
    info.Duration->Applied = true;
    info.Duration->StartTime = start;
    // Stored as a length, not an end: start 10 and end 60 give 50. A missing start counts as 0.
    info.Duration->Length = end - start;
    return true;
}

void ApplyAdjustments(TMediaInfo& info, const TConvertRequest& request) {
    if (!request.FrameSize.empty()) info.OutFrameSize = request.FrameSize;
    if (!request.VideoBitrate.empty()) info.OutVideoBitrate = request.VideoBitrate;
    if (request.VideoQuality) ChooseVideoQuality(info, *request.VideoQuality);
    if (request.Crf) ChooseConstantQuality(info, std::to_string(*request.Crf));
    if (request.TargetSize) ChooseTargetSize(info, *request.TargetSize);
    if (!request.AudioBitrate.empty()) info.OutAudioBitrate = request.AudioBitrate;
    if (request.VolumePercent) info.VolumePercent = *request.VolumePercent;
    if (request.LoudnessTarget) info.LoudnessTarget = *request.LoudnessTarget;
    info.AudioTracks = request.AudioTracks;
    info.SubtitleTracks = request.SubtitleTracks;
    info.BurnSubtitles = request.BurnSubtitles;
    if (request.Crop) {
        info.Crop = std::make_unique<TCropEft>();
        info.Crop->Applied = true;
        info.Crop->LeftPercent = request.Crop->Left;
        info.Crop->TopPercent = request.Crop->Top;
        info.Crop->RightPercent = request.Crop->Right;
        info.Crop->BottomPercent = request.Crop->Bottom;
    }
}

// --crop auto: the source's black bars, or no crop where it has none.
bool ApplyBlackBars(TMediaInfo& info, const std::string& file, std::string& error) {
    TBlackBars bars;
    if (!FindBlackBars(file, bars, error)) {
        error = FormatText(Say("--crop auto: %s", "--crop auto: %s"), error.c_str());
        return false;
    }
    const TCropMargins margins = BarMargins(bars);
    info.Crop->Applied = bars.Left || bars.Top || bars.Right || bars.Bottom;
    info.Crop->LeftPercent = margins.Left;
    info.Crop->TopPercent = margins.Top;
    info.Crop->RightPercent = margins.Right;
    info.Crop->BottomPercent = margins.Bottom;
    return true;
}

}  // namespace

std::string CrfRefusal(const TProfile& profile, int crf) {
    std::string encoder;
    for (const auto& video : profile.VideoCodecs)
        if (video->Name == profile.DefaultVideoCodec) encoder = video->Codec;
    const auto scale = QualityScaleOf(encoder);
    if (!scale)
        return FormatText(Say("--crf: profile %s encodes with %s, which has no constant-quality "
                              "mode; use --vbitrate",
                              "--crf: 配置 %s 的编码器 %s 没有恒定质量模式; 请用 --vbitrate"),
                          profile.UniqueId.c_str(), encoder.empty() ? "-" : encoder.c_str());
    if (crf > scale->Highest)
        return FormatText(
            Say("--crf: the %s encoder takes 0 to %d", "--crf: %s 编码器的取值为 0 到 %d"),
            encoder.c_str(), scale->Highest);
    return "";
}

TProbeVerdict ProbeItem(const std::string& file, TConvertItem& item, std::string& error) {
    TFFDecoder& probe = *item.Probe;
    if (!LoadProbe(probe, file, error)) return TProbeVerdict::Unreadable;
    TMediaInfo& info = *item.Info;
    AttachSource(
        info, {probe.FileName(), probe.FileInfoText(), probe.FileStreamInfo().Duration,
               probe.VideoStreamCount(), SourceTracksOf(probe.FormatContext()), probe.FileSize()});
    if (IsMatroskaSource(info.InfoText)) return TProbeVerdict::Accepted;
    error = NotMatroskaText(file);
    return TProbeVerdict::NotMatroska;
}

bool PrepareProbedItem(const TProfile& profile, const TConvertRequest& request, TConvertItem& item,
                       std::string& error) {
    const std::string file = item.Probe->FileName();
    const int64_t duration = item.Probe->FileStreamInfo().Duration;
    TMediaInfo& info = *item.Info;
    TItemChoices choices;
    ApplyProfile(info, choices, profile, duration);
    ApplyAdjustments(info, request);
    if (request.Crop && request.Crop->BlackBars && !ApplyBlackBars(info, file, error)) {
        error = file + ": " + error;
        return false;
    }
    if (!ApplyTrim(info, request, duration, error)) {
        error = file + ": " + error;
        return false;
    }
    const TTrackPlan plan = PlanItemTracks(info, error);
    if (!error.empty()) {
        error = file + ": " + error;
        return false;
    }
    if (const std::string burn = BurnCopyConflictText(info); !burn.empty()) {
        error = file + ": " + burn;
        return false;
    }
    if (const std::string copied = LoudnessCopyText(info);
        info.LoudnessTarget != 0 && !copied.empty()) {
        error = file + ": --loudness: " + copied;
        return false;
    }
    item.Notices = plan.Notices;
    item.CopyConflict = CopyConflictText(info);
    if (!item.CopyConflict.empty() && !ChineseLanguage())
        item.CopyConflict =
            "a watermark, a crop or a new picture size needs the video re-encoded, which a copy "
            "profile does not do: choose a profile that re-encodes.";
    UpdateSizeEstimate(info, choices, duration);  // "default" bitrates given on the command line
    // A size that cannot be watched is said before anything is converted.
    if (const std::string refusal = TargetSizeRefusal(info); !refusal.empty()) {
        error = file + ": --target-size: " + refusal;
        return false;
    }
    item.Input = BuildInputOptions(info);
    item.Output = BuildOutputOptions(info, request.OutputFolder);
    return true;
}

bool PrepareItem(const std::string& file, const TProfile& profile, const TConvertRequest& request,
                 TConvertItem& item, std::string& error) {
    return ProbeItem(file, item, error) == TProbeVerdict::Accepted &&
           PrepareProbedItem(profile, request, item, error);
}
