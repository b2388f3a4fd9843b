#pragma once
// The subtitle decode thread of one playback and its queue of four: subtitles wait here until
// the picture they belong to is shown; graphic ones are blended into it, the words of text
// ones go to the display with it.

#include <condition_variable>
#include <mutex>
#include <string>

#include "FFHandles.h"
#include "PacketQueue.h"
#include "SDLThread.h"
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

    // Play thread: blends the subtitle due at `pts` into the overlay and returns its words,
    // and drops those that are over at `now` (seconds).
    std::string BlendDue(TOverlay& overlay, double pts);
    void Expire(double now);

  private:
    void Thread();

    const TPlayback& playback_;
    TCodecContextPtr codec_;
    AVStream* stream_ = nullptr;
    TPacketQueue queue_;
    TSDLThread thread_;

    TSubPicture subtitles_[4];
    int read_ = 0, write_ = 0, count_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
};
