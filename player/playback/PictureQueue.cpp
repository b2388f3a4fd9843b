// The picture queue between the video decode thread and the display, the display surface and
// its layout, and the snapshot.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DisplayLayout.h"
#include "PlayLoopEvents.h"
#include "Playback.h"
#include "PreviewPlayer.h"

namespace {

void CopyPlane(uint8_t* target, int targetLinesize, const uint8_t* source, int sourceLinesize,
               int width, int height) {
    for (int row = 0; row < height; ++row)
        std::memcpy(target + size_t(row) * targetLinesize, source + size_t(row) * sourceLinesize,
                    size_t(width));
}

}  // namespace

bool TPlayback::QueuePicture(AVFrame* picture, double pts, int64_t position) {
    if (pts != 0)
        videoClock_ = pts;
    else
        pts = videoClock_;
    videoClock_ = videoClock_ + frameDuration_ * (1 + picture->repeat_pict * 0.5);

    std::unique_lock lock(pictureLock_);
    if (pictureCount_ >= 2 && !refreshPending_)
        skipFactor_ = std::max(float(skipFactor_) * 0.95f, 0.95f);
    pictureChanged_.wait(lock, [&] { return pictureCount_ < 2 || videoQueue_.Aborted(); });
    if (videoQueue_.Aborted()) return false;
    TVideoPicture& slot = pictures_[pictureWrite_];
    const int width = EvenDown(picture->width), height = EvenDown(picture->height);
    if (!slot.Overlay || slot.Width != width || slot.Height != height) {
        slot.Allocated = false;
        wantedWidth_ = width;
        wantedHeight_ = height;
        lock.unlock();
        player_.loopEvents_->Push(lcAllocate);
        lock.lock();
        pictureChanged_.wait(lock, [&] { return slot.Allocated || videoQueue_.Aborted(); });
        if (videoQueue_.Aborted()) return false;
    }
    if (!slot.Overlay) return true;  // no surface: this picture is skipped
    lock.unlock();

    // The slot is the decoder's until it is counted in.
    slot.SampleAspect = picture->sample_aspect_ratio;
    {
        std::lock_guard overlayLock(slot.Overlay->Lock());
        for (int plane = 0; plane < 3; ++plane)
            CopyPlane(slot.Overlay->Plane(plane), slot.Overlay->Linesize(plane),
                      picture->data[plane], picture->linesize[plane], plane ? width / 2 : width,
                      plane ? height / 2 : height);
        RunVideoHook(*slot.Overlay, picture, pts);
    }
    slot.PTS = pts;
    slot.Position = position;
    lock.lock();
    pictureWrite_ = (pictureWrite_ + 1) % 2;
    slot.TargetTime = ComputeTargetTime(pts);
    ++pictureCount_;
    lock.unlock();
    pictureChanged_.notify_all();  // the refresh may be due sooner
    return true;
}

void TPlayback::AllocatePicture() {
    OpenDisplaySurface(false);
    {
        std::lock_guard lock(pictureLock_);
        TVideoPicture& slot = pictures_[pictureWrite_];
        slot.Width = wantedWidth_;
        slot.Height = wantedHeight_;
        slot.Overlay.reset();
        if (surfaceOpen_ && slot.Width > 0 && slot.Height > 0)
            slot.Overlay = std::make_unique<TOverlay>(slot.Width, slot.Height);
        slot.Allocated = true;
    }
    pictureChanged_.notify_all();
}

bool TPlayback::OpenDisplaySurface(bool forced) {
    int width = 640, height = 480;
    if (player_.screenWidth_ > 0) {
        width = player_.screenWidth_;
        height = player_.screenHeight_;
    } else if (wantedWidth_ > 0) {
        width = wantedWidth_;
        height = wantedHeight_;
    }
    if (!forced && surfaceOpen_ && width == displayWidth_ && height == displayHeight_) return true;
    surfaceOpen_ = player_.display_ && player_.display_->OpenSurface(width, height);
    if (!surfaceOpen_) {
        player_.ReportError("SDL: could not set video mode.", false);
        return false;
    }
    displayWidth_ = width;
    displayHeight_ = height;
    return true;
}

void TPlayback::SetDisplaySize(int width, int height) {
    surfaceOpen_ = player_.display_ && player_.display_->OpenSurface(width, height);
    displayWidth_ = width;
    displayHeight_ = height;
}

void TPlayback::Display() {
    if (!player_.display_ || (!surfaceOpen_ && !OpenDisplaySurface(false))) return;
    if (HasAudio() && visualisation_ != 0)
        audio_.DrawWaveForm(*player_.display_, displayWidth_, displayHeight_);
    else if (HasVideo())
        ShowPicture();
}

int TPlayback::CurrentSlot() {
    std::lock_guard lock(pictureLock_);
    // The picture next in line; with none queued, the one on screen.
    return pictureCount_ > 0 || lastShown_ < 0 ? pictureRead_ : int(lastShown_);
}

void TPlayback::ShowPicture() {
    const int slot = CurrentSlot();
    TVideoPicture& picture = pictures_[slot];
    if (!picture.Overlay) return;
    const AVRational sar = picture.SampleAspect;
    const double aspect =
        DisplayAspect(player_.aspectRatio_, displayWidth_, displayHeight_,
                      sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 0, picture.Width, picture.Height);
    const TDisplayRect rect = PictureLayout(aspect, displayWidth_, displayHeight_);
    std::lock_guard overlayLock(picture.Overlay->Lock());
    TYUVPicture shown = picture.Overlay->Picture();
    if (HasSubtitles())
        shown.Subtitles =
            subtitles_.BlendDue(*picture.Overlay, picture.PTS, rect.Width, rect.Height);
    player_.display_->ShowPicture(shown, rect);
    player_.display_->Update(rect);
    if (HasAudio()) shownDrift_ = audio_.Clock() - picture.PTS;
    lastShown_ = slot;
}

int64_t TPlayback::Snapshot(TFrameBitmap& converter) {
    const int slot = CurrentSlot();
    std::lock_guard lock(pictureLock_);
    TVideoPicture& picture = pictures_[slot];
    const int64_t pts = std::llround(picture.PTS * 1e6) - input_.StartTime();
    if (!picture.Overlay) return pts;
    std::lock_guard overlayLock(picture.Overlay->Lock());
    uint8_t* const planes[4] = {picture.Overlay->Plane(0), picture.Overlay->Plane(1),
                                picture.Overlay->Plane(2), nullptr};
    const int linesizes[4] = {picture.Overlay->Linesize(0), picture.Overlay->Linesize(1),
                              picture.Overlay->Linesize(2), 0};
    if (!converter.PictureToBitmap(planes, linesizes, AV_PIX_FMT_YUV420P, picture.Height,
                                   picture.Width))
        converter.Bitmap().SetSize(0, 0, converter.Bitmap().PixelDepth);
    return pts;
}
