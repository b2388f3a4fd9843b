#pragma once
// One open file being played: the read thread that fills the packet queues, the video decode
// thread, the clocks, the picture queue and the refresh that shows the picture that is due.
// The input file, the audio output and the subtitles are stages of their own. Owned by the
// player from a successful open to the tear-down; its member functions are spread over
// files by concern.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "AudioOutput.h"
#include "FFHandles.h"
#include "InputFile.h"
#include "PacketQueue.h"
#include "SDLThread.h"
#include "SubtitleDecoder.h"
#include "VideoPicture.h"

struct TPlaybackFigures;

class TPreviewPlayer;

class TPlayback {
  public:
    TPlayback(TPreviewPlayer& player, std::string fileName, bool openPaused);
    TPlayback(const TPlayback&) = delete;
    TPlayback& operator=(const TPlayback&) = delete;
    ~TPlayback();

    // Starts the read thread and waits until the file is open (true) or has failed (false,
    // with the reason in the player's LastErrMsg).
    bool Start();
    // Ends every thread and releases the file.
    void Close();

    void PauseToggle();
    bool Paused() const { return paused_; }
    // Ignored while another seek is pending.
    void RequestSeek(int64_t position, int64_t relative, int flags);
    bool SeekPending() const { return seekRequest_; }

    // Play thread.
    void RefreshVideo(bool dequeue);
    void ClearRefreshPending() { refreshPending_ = false; }
    void AllocatePicture();
    bool OpenDisplaySurface(bool forced);
    void Display();
    void SetDisplaySize(int width, int height);

    // The read slot's picture as the player's snapshot; -1 without a video stream.
    int64_t Snapshot(class TFrameBitmap& converter);
    void UpdatePosition();

    bool HasVideo() const { return videoIndex_ >= 0; }
    bool HasAudio() const { return audioIndex_ >= 0; }
    bool HasSubtitles() const { return subtitleIndex_ >= 0; }
    bool ReadingPacket() const { return reading_; }
    const TInputFile& Input() const { return input_; }
    int VideoWidth() const;
    int VideoHeight() const;
    int VisualisationMode() const { return visualisation_; }
    bool FrameWhilePaused() const { return frameWhilePaused_; }
    TPlaybackFigures Figures() const;

  private:
    // Read thread (ReadThread.cpp).
    void ReadThread();
    void HandleSeek();
    bool QueuesFull() const;
    void ReadCleanup();

    // Stream components (StreamComponents.cpp).
    bool OpenStream(int index);
    void CloseStream(int index);

    // Clocks (PlaybackClocks.cpp), in seconds.
    static double Now();
    double VideoClock() const;
    double MasterClock() const;
    double ComputeTargetTime(double pts);

    // Video decode thread (VideoDecoder.cpp).
    void VideoThread();
    bool BuildFilterGraph(TFilterGraphPtr& graph, AVFilterContext*& source, AVFilterContext*& sink);
    bool FeedFilterGraph(AVFilterContext* source, AVFrame* decoded, AVPacket* packet);
    void FlushVideoDecoder();

    // Refresh thread (Refresh.cpp): sleeps until the next refresh is due.
    void WaitForRefresh();

    // Picture queue (PictureQueue.cpp).
    bool QueuePicture(AVFrame* picture, double pts, int64_t position);
    int CurrentSlot();
    void ShowPicture();
    void DropFrontPicture();

    // The host's hook on pictures (PlayerHooks.cpp), on the video thread.
    void RunVideoHook(TOverlay& overlay, AVFrame* picture, double pts);

    TPreviewPlayer& player_;
    const std::string fileName_;
    TInputFile input_;

    int audioIndex_ = -1, videoIndex_ = -1, subtitleIndex_ = -1;
    AVStream* videoStream_ = nullptr;
    TCodecContextPtr videoCodec_;
    TPacketQueue videoQueue_;
    TSDLThread readThread_, refreshThread_, videoThread_;

    std::atomic<bool> abortRequest_{false};
    std::atomic<bool> paused_{false};
    bool lastPaused_ = false;  // read thread
    std::atomic<bool> seekRequest_{false};
    std::atomic<int64_t> seekPosition_{0};
    std::atomic<int64_t> seekRelative_{0};
    std::atomic<int> seekFlags_{0};
    std::atomic<int> readPauseResult_{0};
    std::atomic<int> openStatus_{0};  // 0 pending, 1 open, -1 failed and cleaning up, -2 clean
    std::atomic<bool> refreshPending_{false};
    std::atomic<bool> endReported_{false};
    std::atomic<bool> drained_{false};
    std::atomic<bool> endSignalled_{false};
    std::atomic<bool> reading_{false};
    std::atomic<bool> frameWhilePaused_{false};
    std::atomic<bool> seekDone_{false};
    std::atomic<bool> flushed_{false};
    std::atomic<int> openingPictures_{0};

    // Clocks in seconds; the audio clock is the audio output's.
    std::atomic<double> videoClock_{0};
    std::atomic<double> videoCurrentPTS_{0};
    std::atomic<double> videoDrift_{0};
    std::atomic<int64_t> videoCurrentPosition_{-1};
    std::atomic<double> frameTimer_{0};
    static constexpr double kNoFramePTS = std::numeric_limits<double>::lowest();
    double lastFramePTS_ = kNoFramePTS;
    double lastFrameDelay_ = 0;
    std::atomic<double> skipFactor_{1};
    double skipIndex_ = 0;
    double frameDuration_ = 0.04;
    bool videoDraining_ = false;  // the decoder was sent the end of its input

    // For the benchmarks: pictures dropped unseen, pictures the decoder skipped, and the
    // audio clock minus the time of the picture last shown.
    std::atomic<int> droppedPictures_{0};
    std::atomic<int> skippedPictures_{0};
    std::atomic<double> shownDrift_{0};

    // Picture queue.
    TVideoPicture pictures_[2];
    int pictureRead_ = 0, pictureWrite_ = 0, pictureCount_ = 0;
    std::atomic<int> lastShown_{-1};          // the slot on screen
    int wantedWidth_ = 0, wantedHeight_ = 0;  // the filter output, for the next allocation
    std::mutex pictureLock_;
    std::condition_variable pictureChanged_;

    TSubtitleDecoder subtitles_{*this};

    TAudioOutput audio_{player_, *this};

    // Display, play thread.
    int visualisation_ = 0;  // 0 none, 1 wave form
    int displayWidth_ = 0, displayHeight_ = 0;
    bool surfaceOpen_ = false;

    std::mutex positionLock_;  // UpdatePosition runs on the play and the video thread
    bool positionReported_ = false;
    int64_t lastReported_ = 0;
};
