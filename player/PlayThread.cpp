// The play thread: handles the player's SDL events (refresh, picture allocation, display
// changes, quit) one at a time under the player lock, and the caller's wait for its end.

#include <chrono>
#include <exception>

#include "FFDecode.h"
#include "FFLog.h"
#include "MainThread.h"
#include "PlayLoopEvents.h"
#include "Playback.h"
#include "PreviewPlayer.h"
#include "SDLThread.h"

void TPreviewPlayer::PlayThread() {
    SetState(psPlay);
    try {
        for (;;) {
            TPlayLoopEvent event;
            const bool got = loopEvents_->Wait(event, 100);
            std::lock_guard lock(playerLock_);
            if (!playback_) break;
            if (!got) continue;
            if (event.Code == lcQuit) {
                TearDown();
                break;
            }
            HandleLoopEvent(event);
        }
    } catch (const std::exception& error) {
        GetLogger().Log(this, llFatal, std::string("PlayThread Exception: ") + error.what());
        std::lock_guard lock(playerLock_);
        TearDown();
    }
    SetState(psStop);
    playThreadDone_.Set();
}

void TPreviewPlayer::HandleLoopEvent(const TPlayLoopEvent& event) {
    TPlayback& playback = *playback_;
    switch (event.Code) {
        case lcResize:
            screenWidth_ = event.Width;
            screenHeight_ = event.Height;
            playback.SetDisplaySize(event.Width, event.Height);
            if (playback.Paused()) playback.RefreshVideo(false);
            break;
        case lcAllocate:
            playback.AllocatePicture();
            break;
        case lcRelayout:
            playback.OpenDisplaySurface(true);
            playback.Display();
            break;
        case lcRefresh:
            playback.RefreshVideo(true);
            playback.ClearRefreshPending();
            break;
        default:
            break;
    }
}

// The player lock is held.
void TPreviewPlayer::TearDown() {
    if (!playback_) return;
    if (display_) display_->SetListener(nullptr);
    decoder_->AttachFormatContext(nullptr);
    playback_->Close();
    current_ = nullptr;
    playback_.reset();
    ResetFileState();
}

void TPreviewPlayer::ResetFileState() {
    position_ = -1;
    seekDone_.Set();
    frameShown_.Set();
    seeking_ = false;
}

void TPreviewPlayer::DisplayResized(int width, int height) {
    if (current_) loopEvents_->Push(lcResize, width, height);
}

void TPreviewPlayer::Stop(bool wait) {
    if (TPlayback* playback = current_) {
        if (playback->Paused()) playback->PauseToggle();
        loopEvents_->Push(lcQuit);
        if (wait) WaitForPlayThread();
    }
    if (!wait) return;
    // The play thread ends soon after its playback is gone; it never waits for this thread.
    WaitServingMainThread(playThreadDone_);
    playThread_->Join();
    StopSDL();
    display_ = nullptr;
}

void TPreviewPlayer::WaitForPlayThread() {
    using namespace std::chrono_literals;
    for (int retries = 1;;) {
        if (playThreadDone_.WaitFor(std::chrono::milliseconds(100))) return;
        ProcessPendingMessages();
        if (!current_) return;
        std::unique_lock lock(playerLock_, std::defer_lock);
        if (!lock.try_lock_for(100ms)) continue;
        if (!playback_) return;
        ++retries;
        // A read that does not return is abandoned sooner: the interrupt callback ends it.
        if (retries <= 10 || (retries <= 20 && !playback_->ReadingPacket())) {
            loopEvents_->Push(lcQuit);
            continue;
        }
        TearDown();
        return;
    }
}
