#include "PreviewPlayer.h"

#include <algorithm>
#include <cmath>

#include "FFDecode.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "MainThread.h"
#include "PlayLoopEvents.h"
#include "Playback.h"
#include "PlayerEvents.h"
#include "SDLApi.h"
#include "SDLThread.h"
#include "TextFormat.h"

namespace {

const char* AudioDriverName(TAudioDriver driver) {
    switch (driver) {
        case adPulseAudio:
            return "pulseaudio";
        case adPipeWire:
            return "pipewire";
        case adALSA:
            return "alsa";
        case adDummy:
            return "dummy";
        default:
            return nullptr;
    }
}

}  // namespace

TPreviewPlayer::TPreviewPlayer()
    : TFFBaseComponent("2.5"),
      decoder_(std::make_unique<TFFDecoder>()),
      events_(std::make_unique<TPlayerEventRing>()),
      loopEvents_(std::make_unique<TPlayLoopEvents>()),
      playThread_(std::make_unique<TSDLThread>()),
      eventThread_(std::make_unique<TSDLThread>()) {}

TPreviewPlayer::~TPreviewPlayer() {
    onPosition_ = nullptr;
    onState_ = nullptr;
    onAudioHook_ = nullptr;
    onVideoHook_ = nullptr;
    Stop(true);
    eventThreadTerminated_ = true;
    WaitServingMainThread(eventThreadDone_);
    eventThread_->Join();
}

bool TPreviewPlayer::LoadAVLib(const std::string& libraryFolder, std::string& error) {
    TFFLoader& loader = FFLoader();
    if (loader.AreLibrariesLoaded(PlayerLibraries)) return true;
    loader.SetLibraryPath(libraryFolder);
    if (loader.LoadLibraries(PlayerLibraries)) return true;
    error = loader.LastError();
    return false;
}

bool TPreviewPlayer::AVLibLoaded() {
    return FFLoader().AreLibrariesLoaded(PlayerLibraries);
}

bool TPreviewPlayer::Playing() const {
    return current_ != nullptr;
}

void TPreviewPlayer::ReportError(const std::string& text, bool keep) {
    GetLogger().Log(this, llError, text);
    if (keep) lastErrMsg_ = text;
}

void TPreviewPlayer::SetAspectRatio(float value) {
    if (value == aspectRatio_) return;
    aspectRatio_ = value;
    if (current_) loopEvents_->Push(lcRelayout);
}

void TPreviewPlayer::SetAudioVolume(int value) {
    audioVolume_ = std::clamp(value, 0, SDL_MIX_MAXVOLUME);
}

bool TPreviewPlayer::StartSDL() {
    if (sdlStarted_) return true;
    // The host owns the process's signals.
    SDLApi.SDL_setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (SDLApi.SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0 ||
        !loopEvents_->Register()) {
        ReportError(
            FormatText("Could not initialize SDL with ScreenHandle(%u): %s",
                       unsigned(reinterpret_cast<uintptr_t>(display_)), SDLApi.SDL_GetError()),
            true);
        SDLApi.SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
        return false;
    }
    // Nobody takes the device hot-plug events.
    SDLApi.SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDLApi.SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    sdlStarted_ = true;
    return true;
}

void TPreviewPlayer::StopSDL() {
    if (!sdlStarted_) return;
    loopEvents_->Discard();
    SDLApi.SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

bool TPreviewPlayer::Open(const std::string& fileName, TPlayerDisplay* display, bool openPaused) {
    if (!AVLibLoaded()) {
        ReportError("libav or libsdl not loaded.", true);
        return false;
    }
    Stop(true);
    if (const char* driver = AudioDriverName(audioDriver_))
        SDLApi.SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    display_ = disableDisplay_ ? nullptr : display;
    if (!StartSDL()) return false;
    openDisableVideo_ = disableVideo_ || display_ == nullptr;
    auto playback = std::make_unique<TPlayback>(*this, fileName, openPaused);
    if (!playback->Start()) {
        playback.reset();
        ResetFileState();
        StopSDL();
        display_ = nullptr;
        return false;
    }
    fileName_ = fileName;
    {
        std::lock_guard lock(playerLock_);
        playback_ = std::move(playback);
        current_ = playback_.get();
    }
    decoder_->AttachFormatContext(playback_->Input().Format());
    if (display_) display_->SetListener(this);
    if (triggerEventInMainThread_)
        RunInMainThread([this] { DoFileOpen(); });
    else
        DoFileOpen();

    eventThreadTerminated_ = true;
    WaitServingMainThread(eventThreadDone_);
    eventThread_->Join();
    eventThreadTerminated_ = false;
    eventThreadDone_.Reset();
    eventThread_->Start("player events", [this] { EventThread(); });
    playThreadDone_.Reset();
    playThread_->Start("play", [this] { PlayThread(); });
    return true;
}

void TPreviewPlayer::DoFileOpen() {
    snapshotConverter_.InitFrameBitmap(24);
    hookConverter_.InitFrameBitmap(24);
    TPlayback* playback = current_;
    if (playback && onFileOpen_) {
        int width = screenWidth_, height = screenHeight_;
        const bool video = playback->HasVideo() && playback->VideoWidth() > 0;
        onFileOpen_(this, playback->Input().IsImage2() ? 0 : playback->Input().Duration(),
                    video ? playback->VideoWidth() : -1, video ? playback->VideoHeight() : -1,
                    width, height);
        screenWidth_ = width;
        screenHeight_ = height;
    }
    if (display_ && (screenWidth_ == 0 || screenHeight_ == 0)) {
        int width = 0, height = 0;
        display_->ClientSize(width, height);
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

void TPreviewPlayer::TogglePause() {
    TPlayback* playback = current_;
    if (!playback) return;
    playback->PauseToggle();
    SetState(playback->Paused() ? psPause : psResume);
}

void TPreviewPlayer::Seek(int flags, bool wait, int64_t position) {
    TPlayback* playback = current_;
    if (!playback) return;
    if (flags & AVSEEK_FLAG_BYTE) {
        playback->RequestSeek(position, 0, flags);
    } else {
        // A file without a duration cannot be limited.
        if (playback->Input().Duration() >= 0)
            position = std::min(position, playback->Input().Duration());
        const int64_t relative = position <= 0 ? 1 : 0;
        playback->RequestSeek(position + playback->Input().StartTime(), relative, flags);
    }
    if (!wait) return;
    WaitServingMainThread(seekDone_);
    if (playback->HasVideo()) WaitServingMainThread(frameShown_);
}

const TBitmap& TPreviewPlayer::CurrentFrame() {
    int64_t ignored;
    return CurrentFrame(ignored);
}

const TBitmap& TPreviewPlayer::CurrentFrame(int64_t& pts) {
    TBitmap& bitmap = snapshotConverter_.Bitmap();
    TPlayback* playback = current_;
    pts = -1;
    if (!playback || !playback->HasVideo()) {
        bitmap.SetSize(0, 0, bitmap.PixelDepth);
        return bitmap;
    }
    bitmap.SetSize(playback->VideoWidth(), playback->VideoHeight(), bitmap.PixelDepth);
    pts = playback->Snapshot(snapshotConverter_);
    return snapshotConverter_.Bitmap();
}

TPlaybackFigures TPreviewPlayer::PlaybackFigures() const {
    TPlayback* playback = current_;
    return playback ? playback->Figures() : TPlaybackFigures{};
}

void TPreviewPlayer::SetState(TPlayState state) {
    playState_ = state;
    if (onState_)
        events_->Push({ekState, state, 0});
    else if (state == psStop)
        events_->Push({ekQuit, state, 0});
}

void TPreviewPlayer::PushPosition(int64_t pts) {
    if (onPosition_) events_->Push({ekPosition, psPlay, pts});
}

void TPreviewPlayer::EventThread() {
    auto deliver = [this](const std::function<void()>& call) {
        if (triggerEventInMainThread_)
            RunInMainThread(call);
        else
            call();
    };
    while (!eventThreadTerminated_) {
        const TPlayerEvent event = events_->Pop();
        if (event.Kind == ekPosition) {
            deliver([&] {
                if (onPosition_) onPosition_(this, event.PTS);
            });
        } else if (event.Kind == ekState) {
            deliver([&] {
                if (onState_) onState_(this, event.State);
            });
            if (event.State == psStop) break;
        } else if (event.Kind == ekQuit) {
            break;
        } else {
            events_->WaitForEvents(100);
        }
    }
    eventThreadDone_.Set();
}
