#include "ConvertItem.h"

#include <limits>

#include "ConversionSettings.h"
#include "FFDecode.h"
#include "SourceTracks.h"

namespace {

// The trim of --start/--end; an open end runs to the end of the source.
bool ApplyTrim(TMediaInfo& info, const TConvertRequest& request, int64_t duration,
               std::string& error) {
    if (!request.Start && !request.End) return true;
    const int64_t start = request.Start.value_or(0);
    int64_t end = request.End.value_or(duration >= 0 ? duration
                                                      : std::numeric_limits<int64_t>::max() / 2);
    if (duration >= 0 && start >= duration) {
        error = "--start lies beyond the end of the source";
        return false;
    }
    info.Duration = std::make_unique<TDurationEft>();
    info.Duration->Applied = true;
    info.Duration->StartTime = start;
    info.Duration->Length = end - start;
    return true;
}

void ApplyAdjustments(TMediaInfo& info, const TConvertRequest& request) {
    if (!request.FrameSize.empty()) info.OutFrameSize = request.FrameSize;
    if (!request.VideoBitrate.empty()) info.OutVideoBitrate = request.VideoBitrate;
    if (!request.AudioBitrate.empty()) info.OutAudioBitrate = request.AudioBitrate;
    if (request.VolumePercent) info.VolumePercent = *request.VolumePercent;
    info.AudioTracks = request.AudioTracks;
    info.SubtitleTracks = request.SubtitleTracks;
    if (request.Crop) {
        info.Crop = std::make_unique<TCropEft>();
        info.Crop->Applied = true;
        info.Crop->LeftPercent = request.Crop->Left;
        info.Crop->TopPercent = request.Crop->Top;
        info.Crop->RightPercent = request.Crop->Right;
        info.Crop->BottomPercent = request.Crop->Bottom;
    }
}

}  // namespace

bool PrepareItem(const std::string& file, const TProfile& profile,
                 const TConvertRequest& request, TConvertItem& item, std::string& error) {
    TFFDecoder probe;
    if (!probe.LoadFile(file)) {
        error.clear();  // the probe reports its own failure
        return false;
    }
    const int64_t duration = probe.FileStreamInfo().Duration;
    TMediaInfo& info = *item.Info;
    AttachSource(info, {probe.FileName(), probe.FileInfoText(), duration, probe.VideoStreamCount(),
                        SourceTracksOf(probe.FormatContext()), probe.FileSize()});
    if (!IsMatroskaSource(info.InfoText)) {
        error = NotMatroskaText(file);
        return false;
    }
    TItemChoices choices;
    ApplyProfile(info, choices, profile, duration);
    ApplyAdjustments(info, request);
    if (!ApplyTrim(info, request, duration, error)) return false;
    const TTrackPlan plan = PlanItemTracks(info, error);
    if (!error.empty()) {
        error = file + ": " + error;
        return false;
    }
    item.Notices = plan.Notices;
    item.CopyConflict = CopyConflictText(info);
    UpdateSizeEstimate(info, choices, duration);  // "default" bitrates given on the command line
    item.Input = BuildInputOptions(info);
    item.Output = BuildOutputOptions(info, request.OutputFolder);
    return true;
}
