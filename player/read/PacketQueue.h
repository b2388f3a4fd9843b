#pragma once
// A queue of demultiplexed packets between the read thread and one decoder. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "FFHandles.h"

// The marker that tells a decoder to forget its state after a seek. Its data pointer is
// the only thing compared.
const AVPacket* FlushMarker();
bool IsFlushMarker(const AVPacket* packet);

class TPacketQueue {
  public:
    TPacketQueue() = default;
    TPacketQueue(const TPacketQueue&) = delete;
    TPacketQueue& operator=(const TPacketQueue&) = delete;
    ~TPacketQueue() { Flush(); }

    // Takes over the packet's contents, leaving it empty; the flush marker is queued as it
    // is. -1 when there is no memory for it.
    int Put(AVPacket* packet);
    int PutFlushMarker();
    // 1 with a packet moved into `packet`, 0 when empty and not blocking, -1 when aborted.
    int Get(AVPacket* packet, bool block);
    void Flush();
    void Abort();
    // Lets a new playback use the queue again.
    void Start();

    bool Aborted() const;
    int Count() const;
    int64_t Size() const;  // bytes, each packet counting 72 bytes more than its data

  private:
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<AVPacket*> packets_;
    int64_t size_ = 0;
    bool aborted_ = false;
};
