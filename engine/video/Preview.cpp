#include "video/Preview.h"

#include <mutex>
#include <thread>

#include "FFLog.h"
#include "MainThread.h"

namespace {

std::mutex& PreviewLock() {
    static std::mutex lock;
    return lock;
}

// Apart from the preview lock because ShowFrame takes it on the main thread while the worker holds
// the preview lock; a shared one would deadlock there.
std::mutex gFactoryLock;
TPreviewWindowFactory gFactory;

// The main thread takes the lock while serving hand-offs: a worker that holds it may be
// waiting for the main thread to paint.
std::unique_lock<std::mutex> LockPreview() {
    std::unique_lock lock(PreviewLock(), std::defer_lock);
    if (!IsMainThread()) {
        lock.lock();
        return lock;
    }
    while (!lock.try_lock()) {
        ProcessPendingMessages();
        std::this_thread::yield();
    }
    return lock;
}

}  // namespace

void SetPreviewWindowFactory(TPreviewWindowFactory factory) {
    std::lock_guard lock(gFactoryLock);
    gFactory = std::move(factory);
}

TPreviewer::~TPreviewer() {
    if (window_) RunInMainThread([this] { window_.reset(); });
}

bool TPreviewer::ShowFrame(const TBitmap& bitmap, int frameNumber, int64_t pts) {
    bitmap_ = bitmap;
    frameNumber_ = frameNumber;
    pts_ = pts;
    // Nothing resets closed_, so a new window needs a new TPreviewer, which Show makes once the
    // window flag is set again.
    if (closed_) return false;
    RunInMainThread([this] {
        if (!window_) {
            std::lock_guard lock(gFactoryLock);
            if (gFactory) window_ = gFactory();
        }
        // A missing factory, or one that returns null, counts as a closed window.
        closed_ = !window_ || !window_->Paint(bitmap_, pts_);
    });
    return !closed_;
}

void TPreview::SetFlags(int flags) {
    const auto lock = LockPreview();
    flags_ = flags;
    // Makes Convert ignore holdsPicture in the next Show, so a bitmap left from before the change
    // is not reused.
    changed_ = true;
    if (!(flags & kPreviewWindowFlag)) previewer_.reset();
}

void TPreview::Release() {
    const auto lock = LockPreview();
    previewer_.reset();
}

bool TPreview::Convert(const AVFrame* picture, TFrameBitmap& bitmap, bool holdsPicture) {
    if (holdsPicture && !changed_) return true;
    if (bitmap.PictureToBitmap(picture->data, picture->linesize, AVPixelFormat(picture->format),
                               picture->height, picture->width))
        return true;
    GetLogger().Log(sender_, llError, "Cannot initialize the toRGB conversion context");
    return false;
}

void TPreview::Show(const AVFrame* picture, int64_t pts, int frameNumber, TFrameBitmap& bitmap,
                    bool holdsPicture) {
    const auto lock = LockPreview();
    // Worked on as a copy and stored at the end; the lock keeps SetFlags from changing flags_ in
    // between.
    int flags = flags_;
    const int64_t now = FF.av_gettime_relative();
    // last_ starts at INT64_MIN / 2, so the first picture is due and the subtraction cannot
    // overflow. With pictures every 40 ms, one shown at 0 is followed by the one at 120 ms.
    const bool due = now - last_ > kPreviewInterval;
    // The handler goes first: with both flags set and a handler installed, the window is not
    // served.
    if ((flags & kPreviewBitmapFlag) && BitmapHandler) {
        if (due) {
            last_ = now;
            if (Convert(picture, bitmap, holdsPicture))
                BitmapHandler(bitmap.Bitmap(), pts, frameNumber);
            else
                flags &= ~kPreviewBitmapFlag;
        }
    } else if ((flags & kPreviewWindowFlag) && due) {
        last_ = now;
        if (!Convert(picture, bitmap, holdsPicture)) {
            flags &= ~kPreviewWindowFlag;
        } else {
            if (!previewer_) previewer_ = std::make_unique<TPreviewer>();
            if (!previewer_->ShowFrame(bitmap.Bitmap(), frameNumber, pts))
                flags &= ~kPreviewWindowFlag;
        }
        if (!(flags & kPreviewWindowFlag)) previewer_.reset();
    }
    flags_ = flags;
    changed_ = false;
}
