// The clocks (seconds), with audio as master, the time each picture is due, and pausing.

#include <algorithm>
#include <cmath>

#include "Playback.h"
#include "PreviewPlayer.h"

namespace {
// The part of an offset below one frame that the next picture's delay takes back.
constexpr double kSteering = 0.25;
}  // namespace

double TPlayback::Now() {
    return FF.av_gettime_relative() / 1e6;
}

double TPlayback::VideoClock() const {
    if (paused_) return videoCurrentPTS_;
    if (videoDrift_ != 0) return Now() + videoDrift_;
    return input_.StartTime() / 1e6;
}

double TPlayback::MasterClock() const {
    return HasAudio() ? audio_.Clock() : VideoClock();
}

double TPlayback::ComputeTargetTime(double pts) {
    // The first picture after a flush is due when it is ready, not when the flush was:
    // opening or seeking the decoder would otherwise make it late and drop it.
    if (lastFramePTS_ == kNoFramePTS) frameTimer_ = std::max(double(frameTimer_), Now());
    double delay = pts - lastFramePTS_;
    if (delay <= 0 || delay >= 10)
        delay = lastFrameDelay_;
    else
        lastFrameDelay_ = delay;
    lastFramePTS_ = pts;
    if (HasAudio()) {
        // The picture against the sound that will be heard when it is due: the pictures queued
        // before it are not on screen yet, and after a flush nothing is.
        const double due = frameTimer_ + delay;
        const double diff = pts - (MasterClock() + (due - Now()));
        const double threshold = std::max(0.01, delay);
        if (std::fabs(diff) < 10) {
            if (diff <= -threshold)
                delay = 0;
            else if (diff >= threshold)
                delay = 2 * delay;
            else  // steered gently, so that a small offset never grows into a dropped picture
                delay = std::max(0.0, delay + kSteering * diff);
        }
    }
    frameTimer_ = frameTimer_ + delay;
    return frameTimer_;
}

void TPlayback::PauseToggle() {
    if (!player_.seekDone_.WaitFor(std::chrono::milliseconds(250))) player_.seekDone_.Set();
    if (paused_) {
        frameTimer_ = frameTimer_ + Now() + videoDrift_ - videoCurrentPTS_;
        if (readPauseResult_ != AVERROR(ENOSYS)) videoCurrentPTS_ = videoDrift_ + Now();
        videoDrift_ = videoCurrentPTS_ - Now();
        paused_ = false;
    } else {
        if (HasVideo() && !player_.frameShown_.WaitFor(std::chrono::milliseconds(250)))
            player_.frameShown_.Set();
        paused_ = true;
    }
}
