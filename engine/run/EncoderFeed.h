#pragma once
// Feeding one opened encoder and passing its packets on: the send/receive exchange shared by
// the audio and video output paths. Used on the job's worker thread.

#include <functional>

#include "FFHandles.h"

// Receives each encoded packet in the stream's time base with the stream index set; it
// writes the packet (through the stream's bitstream filters) and may take its data.
using TPacketSink = std::function<void(AVPacket* packet)>;

class TEncoderFeed {
public:
    // `failure` is the message raised when the encoder refuses; `frameDuration` is the
    // duration, in the encoder's time base, given to packets that come with data but
    // without a duration (MP4 drops the last frame of a stream whose packets carry none);
    // 0 leaves them as they are.
    TEncoderFeed(AVCodecContext* encoder, AVStream* stream, TPacketSink sink,
                 const char* failure, int64_t frameDuration);

    // Sends a frame, or null at the end of the input, and passes on every packet the
    // encoder has ready.
    void Send(const AVFrame* frame);

private:
    AVCodecContext* encoder_;
    AVStream* stream_;  // its time base is final only once the header is written
    TPacketSink sink_;
    const char* failure_;
    int64_t frameDuration_;
    TPacketPtr packet_;
};
