#pragma once
// The subtitle decode thread of one playback. Picture subtitles wait in a queue of four until
// the picture they belong to is shown, and are blended into it; text cues go to the same
// renderer a conversion burns them in with, which lays them out for the display at the size
// the picture is shown.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "FFHandles.h"
#include "PacketQueue.h"
#include "SDLThread.h"
#include "SubtitleLayer.h"
#include "TextSubtitleRenderer.h"
#include "VideoPicture.h"

class TPlayback;

class TSubtitleDecoder {
  public:
    explicit TSubtitleDecoder(const TPlayback& playback) : playback_(playback) {}
    TSubtitleDecoder(const TSubtitleDecoder&) = delete;
    TSubtitleDecoder& operator=(const TSubtitleDecoder&) = delete;

    // Read thread. Takes the opened decoder of `stream` and starts the decode thread.
    void Open(TCodecContextPtr codec, AVStream* stream);
    // Ends the decode thread and releases the decoder and what is queued.
    void Close();

    TPacketQueue& Queue() { return queue_; }
    const TPacketQueue& Queue() const { return queue_; }

    // Play thread: blends the picture subtitle due at `pts` (seconds) into the overlay and
    // returns the text on screen then, laid out for a picture shown width x height (null when
    // none is); drops the picture subtitles that are over at `now`.
    const TSubtitleLayer* BlendDue(TOverlay& overlay, double pts, int width, int height);
    void Expire(double now);

  private:
    void Thread();
    const TSubtitleLayer* TextDue(const TOverlay& overlay, double pts, int width, int height);

    const TPlayback& playback_;
    TCodecContextPtr codec_;
    AVStream* stream_ = nullptr;
    TPacketQueue queue_;
    TSDLThread thread_;

    TSubPicture subtitles_[4];
    int read_ = 0, write_ = 0, count_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;

    std::mutex textLock_;  // guards the renderer, used by the decode and the play thread
    std::unique_ptr<TTextSubtitleRenderer> text_;  // for a text stream
    TSubtitleLayer layer_;                         // play thread
    int layerWidth_ = 0, layerHeight_ = 0;
};
