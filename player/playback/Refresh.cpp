// The refresh: when the refresh thread asks for the next one, and on the play thread which
// picture is due, which are dropped, and the position and end of playback reported to the caller.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Playback.h"
#include "PreviewPlayer.h"

void TPlayback::WaitForRefresh() {
    const double period = HasAudio() && visualisation_ != 0 ? 0.02 : 0.005;
    std::unique_lock lock(pictureLock_);
    const int count = pictureCount_, read = pictureRead_;
    double wait = period;
    // Woken when the front picture is due rather than at the next round, which could show it
    // up to a period late; and when the queue changes, since the due time may then be earlier.
    if (HasVideo() && count > 0) {
        const double untilDue = pictures_[read].TargetTime - Now();
        if (untilDue > 0) wait = std::min(wait, untilDue);
    }
    pictureChanged_.wait_for(lock, std::chrono::duration<double>(wait), [&] {
        return abortRequest_ || pictureCount_ != count || pictureRead_ != read;
    });
}

void TPlayback::DropFrontPicture() {
    {
        std::lock_guard lock(pictureLock_);
        pictureRead_ = (pictureRead_ + 1) % 2;
        --pictureCount_;
    }
    pictureChanged_.notify_all();
}

void TPlayback::RefreshVideo(bool dequeue) {
    if (HasVideo()) {
        bool dropped = false;
        for (;;) {
            int count;
            double target, nextTarget = 0;
            {
                std::lock_guard lock(pictureLock_);
                count = pictureCount_;
                target = pictures_[pictureRead_].TargetTime;
                if (count > 1) nextTarget = pictures_[(pictureRead_ + 1) % 2].TargetTime;
            }
            if (count == 0) {
                if (!dequeue) Display();
                break;
            }
            const double now = Now();
            if (now < target) return;
            const TVideoPicture& front = pictures_[pictureRead_];
            videoCurrentPTS_ = front.PTS;
            videoDrift_ = front.PTS - now;
            videoCurrentPosition_ = front.Position;
            // The decoder's clock is the time of the picture after the last one queued.
            if (count < 2) nextTarget = target + videoClock_ - front.PTS;
            if (now > nextTarget || seekDone_) {
                skipFactor_ = skipFactor_ * 1.05f;
                if (count > 1 || now > nextTarget + 0.5 || seekDone_) {
                    ++droppedPictures_;
                    DropFrontPicture();
                    dropped = true;
                    continue;
                }
            }
            if (HasSubtitles()) subtitles_.Expire(videoCurrentPTS_);
            ShowPicture();
            if (dequeue) DropFrontPicture();
            break;
        }
        if (!dropped) UpdatePosition();
    } else if (HasAudio()) {
        Display();
        UpdatePosition();
    }
}

void TPlayback::UpdatePosition() {
    if (input_.IsImage2()) return;
    int64_t position;
    if (HasVideo()) {
        position = std::llround(VideoClock() * 1e6) - input_.StartTime();
    } else if (HasAudio()) {
        position = std::llround(audio_.Clock() * 1e6) - input_.StartTime();
        if (audio_.Duration() > 0 && position >= audio_.Duration() && position < input_.Duration())
            position = input_.Duration();
    } else {
        return;
    }
    player_.position_ = position;
    {
        std::lock_guard lock(positionLock_);
        int64_t report = position;
        if (input_.Duration() > 0 && position >= input_.Duration()) {
            report = input_.Duration();
            if (lastReported_ != input_.Duration()) lastReported_ = 0;
        }
        if (!positionReported_ || std::llabs(report - lastReported_) > 10000) {
            positionReported_ = true;
            lastReported_ = report;
            player_.PushPosition(report);
        }
    }
    if (!endSignalled_ && drained_) {
        if (HasVideo()) endSignalled_ = true;
        player_.SetState(psEnd);
    }
}

TPlaybackFigures TPlayback::Figures() const {
    return {droppedPictures_, skippedPictures_, shownDrift_, HasAudio() ? audio_.Clock() : 0};
}
