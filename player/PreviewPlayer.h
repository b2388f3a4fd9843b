#pragma once
// The preview player: plays one media file at a time into a host display, with sound through
// SDL's audio device. Open, Stop, TogglePause, Seek and CurrentFrame are called from one
// thread (the main thread); OnFileOpen, OnPosition and OnState arrive there too when
// TriggerEventInMainThread is set. OnVideoHook and OnAudioHook run on the player's workers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "FFBaseComponent.h"
#include "FrameBitmap.h"
#include "ManualResetEvent.h"
#include "PlayState.h"
#include "PlayerDisplay.h"

class TAudioOutput;
class TPlayback;
class TPlayerEventRing;
class TPlayLoopEvents;
class TSDLThread;
struct TPlayLoopEvent;

// How playback went so far, for measuring it.
struct TPlaybackFigures {
    int DroppedPictures = 0;     // decoded but dropped unseen by the display
    int SkippedPictures = 0;     // not decoded to the end, as the display fell behind
    double AudioMinusShown = 0;  // seconds: the audio clock minus the time of the picture shown
    double AudioClock = 0;       // seconds, the time of the sound being heard
};

// SDL's audio drivers; adDefault leaves the choice (and SDL_AUDIODRIVER) as it is.
enum TAudioDriver { adDefault, adPulseAudio, adPipeWire, adALSA, adDummy };

using TFileOpenEvent = std::function<void(void* sender, int64_t duration, int frameWidth,
                                          int frameHeight, int& screenWidth, int& screenHeight)>;
using TPositionEvent = std::function<void(void* sender, int64_t pts)>;
using TPlayStateEvent = std::function<void(void* sender, TPlayState state)>;
// The picture as a 24-bit bitmap; keep `update` true to show what the handler drew.
using TPlayerVideoHookEvent =
    std::function<void(void* sender, TBitmap& bitmap, int64_t pts, bool& update)>;
using TPlayerAudioHookEvent = std::function<void(void* sender, int64_t pts, uint8_t* samples,
                                                 int size, int sampleRate, int channels)>;

class TPreviewPlayer : public TFFBaseComponent, private TDisplayListener {
  public:
    TPreviewPlayer();
    TPreviewPlayer(const TPreviewPlayer&) = delete;
    TPreviewPlayer& operator=(const TPreviewPlayer&) = delete;
    ~TPreviewPlayer() override;

    static bool LoadAVLib(const std::string& libraryFolder, std::string& error);
    static bool AVLibLoaded();

    // Stops what plays, then plays `fileName` into `display` (none: sound only).
    bool Open(const std::string& fileName, TPlayerDisplay* display, bool openPaused = false);
    // With `wait`, returns once playback has ended, serving the main thread meanwhile.
    void Stop(bool wait);
    void TogglePause();
    // Microseconds from the file's start (a byte position with flag 2).
    void Seek(int flags, bool wait, int64_t position);
    // The picture at the read side of the picture queue, 24 bits; 0 x 0 without video.
    const TBitmap& CurrentFrame();
    const TBitmap& CurrentFrame(int64_t& pts);

    // Properties.
    float AspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(float value);
    TAudioDriver AudioDriver() const { return audioDriver_; }
    void SetAudioDriver(TAudioDriver value) { audioDriver_ = value; }
    int AudioVolume() const { return audioVolume_; }
    void SetAudioVolume(int value);  // 0..128
    bool DisableAudio() const { return disableAudio_; }
    void SetDisableAudio(bool value) { disableAudio_ = value; }
    bool DisableVideo() const { return disableVideo_; }
    void SetDisableVideo(bool value) { disableVideo_ = value; }
    bool DisableDisplay() const { return disableDisplay_; }
    void SetDisableDisplay(bool value) { disableDisplay_ = value; }
    bool Mute() const { return mute_; }
    void SetMute(bool value) { mute_ = value; }
    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int value) { frameWidth_ = value; }
    int FrameHeight() const { return frameHeight_; }
    void SetFrameHeight(int value) { frameHeight_ = value; }
    int ScreenWidth() const { return screenWidth_; }
    void SetScreenWidth(int value) { screenWidth_ = value; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenHeight(int value) { screenHeight_ = value; }
    bool TriggerEventInMainThread() const { return triggerEventInMainThread_; }
    void SetTriggerEventInMainThread(bool value) { triggerEventInMainThread_ = value; }
    bool VideoHook() const { return videoHook_; }
    void SetVideoHook(bool value) { videoHook_ = value; }
    // The subtitle stream drawn over the picture from the next Open: a stream number, or
    // kBestSubtitles (the library's choice) or kNoSubtitles.
    static constexpr int kBestSubtitles = -1, kNoSubtitles = -2;
    int SubtitleStream() const { return subtitleStream_; }
    void SetSubtitleStream(int value) { subtitleStream_ = value; }
    bool AudioHook() const { return audioHook_; }
    void SetAudioHook(bool value) { audioHook_ = value; }

    // Events; set them while nothing plays.
    void SetOnFileOpen(TFileOpenEvent handler) { onFileOpen_ = std::move(handler); }
    void SetOnPosition(TPositionEvent handler) { onPosition_ = std::move(handler); }
    void SetOnState(TPlayStateEvent handler) { onState_ = std::move(handler); }
    void SetOnVideoHook(TPlayerVideoHookEvent handler) { onVideoHook_ = std::move(handler); }
    void SetOnAudioHook(TPlayerAudioHookEvent handler) { onAudioHook_ = std::move(handler); }

    // State.
    const std::string& LastErrMsg() const { return lastErrMsg_; }
    TPlayState PlayState() const { return playState_; }
    bool Seeking() const { return seeking_; }
    int64_t Position() const { return position_; }  // microseconds, -1 when none
    const std::string& FileName() const { return fileName_; }
    bool Playing() const;
    TPlaybackFigures PlaybackFigures() const;
    // Describes the open file (its information text); detached when nothing plays.
    class TFFDecoder& Decoder() {
        return *decoder_;
    }

  private:
    friend class TAudioOutput;
    friend class TPlayback;

    // TDisplayListener, from the host's thread.
    void DisplayResized(int width, int height) override;

    void ReportError(const std::string& text, bool keep);
    void SetState(TPlayState state);
    void PushPosition(int64_t pts);
    bool StartSDL();
    void StopSDL();
    void DoFileOpen();
    void EventThread();
    void PlayThread();
    void HandleLoopEvent(const TPlayLoopEvent& event);
    void TearDown();
    void ResetFileState();
    void WaitForPlayThread();
    bool AllowsDisplay() const { return display_ != nullptr && !disableDisplay_; }

    std::atomic<float> aspectRatio_{0};
    TAudioDriver audioDriver_ = adDefault;
    std::atomic<int> audioVolume_{128};
    bool disableAudio_ = false;
    bool disableVideo_ = false;
    bool disableDisplay_ = false;
    std::atomic<bool> mute_{false};
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::atomic<int> screenWidth_{0};
    std::atomic<int> screenHeight_{0};
    bool triggerEventInMainThread_ = true;
    bool videoHook_ = false;
    bool audioHook_ = false;
    int subtitleStream_ = kBestSubtitles;

    TFileOpenEvent onFileOpen_;
    TPositionEvent onPosition_;
    TPlayStateEvent onState_;
    TPlayerVideoHookEvent onVideoHook_;
    TPlayerAudioHookEvent onAudioHook_;

    std::string lastErrMsg_;
    std::atomic<TPlayState> playState_{psStop};
    std::atomic<bool> seeking_{false};
    std::atomic<int64_t> position_{-1};
    std::string fileName_;
    bool openDisableVideo_ = false;  // DisableVideo as the current playback was opened

    TPlayerDisplay* display_ = nullptr;
    std::unique_ptr<class TFFDecoder> decoder_;
    TFrameBitmap snapshotConverter_{24};
    TFrameBitmap hookConverter_{24};

    std::timed_mutex playerLock_;  // held while the play thread handles one event
    std::unique_ptr<TPlayback> playback_;
    std::atomic<TPlayback*> current_{nullptr};  // playback_, for other threads' questions
    TManualResetEvent seekDone_{true};
    TManualResetEvent frameShown_{true};
    TManualResetEvent playThreadDone_{true};
    // The threads and their event queues, behind pointers so that this header stays free of
    // the player's private headers.
    std::unique_ptr<TPlayerEventRing> events_;
    std::unique_ptr<TPlayLoopEvents> loopEvents_;
    std::unique_ptr<TSDLThread> playThread_;
    std::unique_ptr<TSDLThread> eventThread_;
    std::atomic<bool> eventThreadTerminated_{false};
    TManualResetEvent eventThreadDone_{true};
    bool sdlStarted_ = false;
};
