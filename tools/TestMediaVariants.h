#pragma once
// The less tidy sources among the generated media: pictures in other pixel formats and odd
// sizes, interlaced pictures, variable frame rates, and audio that starts late or has holes.

#include <cstdint>
#include <vector>

#include "FFHandles.h"
#include "TestMedia.h"

// When the pictures of video frames are shown, in the encoder's time base.
struct TVideoTiming {
    AVRational TimeBase{1, 25};
    int64_t Frames = 0;
    std::vector<int64_t> Times;  // per frame with variable rates; empty: frame n at n
    int64_t End = 0;             // where the last frame ends

    explicit TVideoTiming(const TTestMediaSpec& spec);
    int64_t Pts(int64_t frame) const;
};

// Draws the pattern of frame n into an encoder picture of any size and pixel format; an
// interlaced picture takes its bottom field from the next frame.
class TPictureMaker {
  public:
    explicit TPictureMaker(const TTestMediaSpec& spec);
    // False when the picture cannot be converted to the frame's format.
    bool Draw(AVFrame* frame, int index);

  private:
    bool interlaced_;
    TFramePtr pattern_[2];  // 8-bit 4:2:0 at the even size above the frame's
    TScalerPtr scaler_;
};

// Audio sample positions: where the sound starts, and where it next stops for a hole.
int64_t FirstAudioSample(const TTestMediaSpec& spec);
// The first sample at or after `sample` that lies in a hole, or `total` when none does.
int64_t NextAudioHole(const TTestMediaSpec& spec, int64_t sample, int64_t total);
// `sample` moved past the hole it stands in.
int64_t SkipAudioHole(const TTestMediaSpec& spec, int64_t sample);
// Silences the samples of the frame, which starts at `firstSample`, that lie in a mute.
void MuteAudio(const TTestMediaSpec& spec, AVFrame* frame, int64_t firstSample);
