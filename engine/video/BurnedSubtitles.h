#pragma once
// The subtitle track burned into one encoded video stream: its decoded cues, shifted with the
// job's start time, drawn onto each picture just before the output hook, so the watermark
// lies above them. Only the cues flagged forced are kept when asked. Used on the job's worker
// thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "FFHandles.h"
#include "video/SubtitleCues.h"
#include "video/TextSubtitles.h"

struct TBurnedSubtitlesSource {
    const AVCodecContext* Decoder = nullptr;  // opened
    std::vector<TAttachedFont> Fonts;         // the source's attached fonts
    int64_t StartTime = 0;                    // microseconds of the input where the output starts
    bool ForcedCuesOnly = false;
};

class TBurnedSubtitles {
  public:
    // Raises FFmpegException when the subtitles' renderer cannot start.
    TBurnedSubtitles(const TBurnedSubtitlesSource& source, const TBurnPlacement& placement,
                     const void* sender);

    // A decoded subtitle of the packet at `pts` lasting `duration` (microseconds of the
    // input; 0: unknown).
    void Add(const AVSubtitle& subtitle, int64_t pts, int64_t duration);
    // The picture with the subtitles on screen at `time` (microseconds of the output) drawn
    // on a copy; the picture itself when none are, or when its format cannot take them.
    // Valid until the next call.
    const AVFrame* Draw(const AVFrame* picture, int64_t time);

  private:
    int64_t startTime_;
    bool forcedCuesOnly_;
    const void* sender_;
    std::unique_ptr<TSubtitleCues> cues_;
    // The pictures drawn on, reused once the encoder has let go of them: a new picture of
    // this size each time costs more than the drawing.
    AVFrame* FreePicture(const AVFrame* like);
    std::vector<TFramePtr> pictures_;
    bool formatWarned_ = false;
};
