#include "Playback.h"

#include "FFLog.h"
#include "ManualResetEvent.h"
#include "PlayLoopEvents.h"
#include "PreviewPlayer.h"

TPlayback::TPlayback(TPreviewPlayer& player, std::string fileName, bool openPaused)
    : player_(player), fileName_(std::move(fileName)) {
    if (openPaused) {
        paused_ = true;
        openingPictures_ = 1;
    }
}

TPlayback::~TPlayback() {
    Close();
}

bool TPlayback::Start() {
    if (!readThread_.Start("read", [this] { ReadThread(); })) {
        player_.ReportError("SDL_CreateThread() failed.", true);
        return false;
    }
    while (openStatus_ == 0) PollServingMainThread(10);
    if (openStatus_ != 1) {
        while (openStatus_ == -1) PollServingMainThread(10);
        readThread_.Join();
        return false;
    }
    if (!HasVideo() && player_.display_) visualisation_ = 1;
    refreshThread_.Start("refresh", [this] {
        while (!abortRequest_) {
            if (!refreshPending_.exchange(true)) player_.loopEvents_->Push(lcRefresh);
            WaitForRefresh();
        }
    });
    return true;
}

void TPlayback::Close() {
    abortRequest_ = true;
    readThread_.Join();
    refreshThread_.Join();
    std::lock_guard lock(pictureLock_);
    for (TVideoPicture& picture : pictures_) picture.Overlay.reset();
}

int TPlayback::VideoWidth() const {
    return videoCodec_ ? videoCodec_->width : -1;
}
int TPlayback::VideoHeight() const {
    return videoCodec_ ? videoCodec_->height : -1;
}

void TPlayback::RequestSeek(int64_t position, int64_t relative, int flags) {
    if (seekRequest_) return;
    player_.seeking_ = true;
    frameWhilePaused_ = bool(paused_);
    seekPosition_ = position;
    seekRelative_ = relative;
    seekFlags_ = flags & 15;
    player_.seekDone_.Reset();
    seekRequest_ = true;
}
