#include "TestMediaVariants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TestPattern.h"

namespace {

int EvenAbove(int value) {
    return (value + 1) & ~1;
}

// Sizes are rounded up to even for 4:2:0, so 641 becomes 642 and Draw scales back to the real
// size. A null result makes Draw return false.
TFramePtr PatternFrame(int width, int height) {
    TFramePtr frame(FF.av_frame_alloc());
    if (!frame) return frame;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = EvenAbove(width);
    frame->height = EvenAbove(height);
    if (FF.av_frame_get_buffer(frame.get(), 0) < 0) frame.reset();
    return frame;
}

// The end is not part of the hole, so the sample SkipAudioHole moves to is outside it.
bool InHole(const std::pair<double, double>& hole, int64_t sample, int rate) {
    return sample >= std::llround(hole.first * rate) &&
           sample < std::llround((hole.first + hole.second) * rate);
}

}  // namespace

TVideoTiming::TVideoTiming(const TTestMediaSpec& spec) {
    if (spec.RateSections.empty()) {
        TimeBase = av_inv_q(spec.FrameRate);
        Frames = End = std::llround(spec.Duration * av_q2d(spec.FrameRate));
        return;
    }
    // Milliseconds hold every section's frame times exactly for rates that divide 1000.
    TimeBase = {1, 1000};
    double sectionStart = 0;
    for (const auto& [rate, seconds] : spec.RateSections) {
        const int64_t count = std::llround(seconds * av_q2d(rate));
        for (int64_t n = 0; n < count; ++n)
            Times.push_back(std::llround((sectionStart + double(n) / av_q2d(rate)) * 1000));
        // Advances by whole frames, not by the seconds asked for: 0.5 s at 25 frames a second
        // round to 13 frames, and the next section starts at 0.52 s.
        sectionStart += double(count) / av_q2d(rate);
    }
    Frames = int64_t(Times.size());
    End = std::llround(sectionStart * 1000);
}

int64_t TVideoTiming::Pts(int64_t frame) const {
    if (Times.empty()) return frame;
    // Past the last picture the time is the end of the video, which still lets Run compare this
    // stream with the others.
    return frame < Frames ? Times[size_t(frame)] : End;
}

TPictureMaker::TPictureMaker(const TTestMediaSpec& spec) : interlaced_(spec.Interlaced) {
    for (TFramePtr& pattern : pattern_) pattern = PatternFrame(spec.Width, spec.Height);
}

bool TPictureMaker::Draw(AVFrame* frame, int index) {
    if (!pattern_[0] || !pattern_[1]) return false;
    AVFrame* top = pattern_[0].get();
    DrawPatternFrame(top, index);
    if (interlaced_) {
        // Every other line shows the next moment, as a camera's second field does.
        AVFrame* bottom = pattern_[1].get();
        DrawPatternFrame(bottom, index + 1);
        for (int plane = 0; plane < 3; ++plane) {
            const int lines = plane == 0 ? top->height : top->height / 2;
            for (int y = 1; y < lines; y += 2)
                std::memcpy(top->data[plane] + y * top->linesize[plane],
                            bottom->data[plane] + y * bottom->linesize[plane],
                            size_t(top->linesize[plane]));
        }
        frame->interlaced_frame = 1;
        frame->top_field_first = 1;
    }
    scaler_.reset(FF.sws_getCachedContext(
        scaler_.release(), top->width, top->height, AV_PIX_FMT_YUV420P, frame->width, frame->height,
        AVPixelFormat(frame->format), SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler_) return false;
    FF.sws_scale(scaler_.get(), top->data, top->linesize, 0, top->height, frame->data,
                 frame->linesize);
    return true;
}

int64_t FirstAudioSample(const TTestMediaSpec& spec) {
    return SkipAudioHole(spec, std::llround(spec.AudioStart * spec.SampleRate));
}

// Expects a sample outside the holes, as SkipAudioHole leaves it; the result is the nearest hole
// start from there on, or `total` when none comes sooner.
int64_t NextAudioHole(const TTestMediaSpec& spec, int64_t sample, int64_t total) {
    int64_t next = total;
    for (const auto& hole : spec.AudioHoles) {
        const int64_t start = std::llround(hole.first * spec.SampleRate);
        if (start >= sample) next = std::min(next, start);
    }
    return next;
}

// One pass in list order: touching holes (1, 1) and (2, 1) take a sample at 1 s to 3 s in one
// call, given that they are listed in rising order.
int64_t SkipAudioHole(const TTestMediaSpec& spec, int64_t sample) {
    for (const auto& hole : spec.AudioHoles)
        if (InHole(hole, sample, spec.SampleRate))
            sample = std::llround((hole.first + hole.second) * spec.SampleRate);
    return sample;
}

void MuteAudio(const TTestMediaSpec& spec, AVFrame* frame, int64_t firstSample) {
    const int64_t end = firstSample + frame->nb_samples;
    for (const auto& [at, length] : spec.AudioMutes) {
        const int64_t from = std::max<int64_t>(firstSample, std::llround(at * spec.SampleRate));
        const int64_t to = std::min<int64_t>(end, std::llround((at + length) * spec.SampleRate));
        if (from < to)
            FF.av_samples_set_silence(frame->extended_data, int(from - firstSample), int(to - from),
                                      frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
    }
}
