#pragma once
// Feeding one opened encoder and passing its packets on: the send/receive exchange shared by
// the audio and video output paths. The encoder works on a thread of its own, so that
// decoding and the encoding of every stream go on at once: Send hands a frame over through
// a short queue and returns; the packets reach the sink on the encoder's thread, in the order
// the encoder gives them. The caller's thread is the one that sends; a failure on the
// encoder's thread is raised there by the next Send or Wait.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "FFHandles.h"

// Receives each encoded packet in the stream's time base with the stream index set; it
// writes the packet (through the stream's bitstream filters) and may take its data. Called
// on the encoder's thread.
using TPacketSink = std::function<void(AVPacket* packet)>;

class TEncoderFeed {
  public:
    // `failure` is the message raised when the encoder refuses; `frameDuration` is the
    // duration, in the encoder's time base, given to packets that come with data but
    // without a duration (MP4 drops the last frame of a stream whose packets carry none);
    // 0 leaves them as they are. A video frame's sample aspect, when it has one, becomes the
    // encoder's before the frame is sent.
    TEncoderFeed(AVCodecContext* encoder, AVStream* stream, TPacketSink sink, const char* failure,
                 int64_t frameDuration);
    TEncoderFeed(const TEncoderFeed&) = delete;
    TEncoderFeed& operator=(const TEncoderFeed&) = delete;
    // Drops the frames not yet encoded and ends the thread once the one being encoded is.
    ~TEncoderFeed();

    // Queues the frame (a reference to it), waiting while the queue is full. Null, at the end
    // of the input, drains the encoder and returns once every packet is passed on.
    void Send(const AVFrame* frame);
    // Returns once every frame sent is encoded and its packets are passed on.
    void Wait();

  private:
    void Run();
    void Encode(const AVFrame* frame);
    bool Full() const;

    AVCodecContext* encoder_;
    AVStream* stream_;  // its time base is final only once the header is written
    TPacketSink sink_;
    const char* failure_;
    int64_t frameDuration_;
    TPacketPtr packet_;  // used on the encoder's thread

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<TFramePtr> queue_;  // a null entry ends the input
    size_t queuedBytes_ = 0;
    bool busy_ = false;     // the thread encodes a frame taken from the queue
    bool closing_ = false;  // the thread is to end
    bool failed_ = false;   // error_ holds why; nothing more is encoded
    std::string error_;
    std::thread thread_;
};
