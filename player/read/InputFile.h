#pragma once
// The file one playback reads: opened and probed on the read thread, closed there by the
// read thread's clean-up. What it says about itself is fixed once it is open.

#include <atomic>
#include <cstdint>
#include <string>

#include "FFApi.h"

class TInputFile {
  public:
    TInputFile() = default;
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // Opens and probes `fileName`; a raw picture input is read at frameWidth x frameHeight
    // when both are given. Reading stops soon after `abort` becomes true. False with the
    // reason in `error`.
    bool Open(const std::string& fileName, int frameWidth, int frameHeight,
              const std::atomic<bool>& abort, std::string& error);
    // The streams to play, by media type (-1 for none); every other stream is discarded.
    // `subtitle`: a stream number, or the player's kBestSubtitles or kNoSubtitles.
    void ChooseStreams(bool video, bool audio, int subtitle, int chosen[AVMEDIA_TYPE_NB]);
    void Close();

    AVFormatContext* Format() const { return format_; }
    int64_t StartTime() const { return startTime_; }  // microseconds
    int64_t Duration() const { return duration_; }    // microseconds, -1 when unknown
    bool IsImage2() const { return isImage2_; }

  private:
    static int InterruptCallback(void* abort);

    AVFormatContext* format_ = nullptr;
    bool isImage2_ = false;
    int64_t startTime_ = 0;
    int64_t duration_ = -1;
};
